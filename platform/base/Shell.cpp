#include "platform/base/Shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace kelvo {

void ShellOpen(const std::string& fileName) {
  // The viewer must outlive us and must not become our zombie: an
  // intermediate child starts it and exits, so init adopts it.
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    ::setsid();
    std::string program = "xdg-open";
    std::string arg = fileName;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t viewer = 0;
    const int rc = ::posix_spawnp(&viewer, "xdg-open", nullptr, nullptr, argv, environ);
    ::_exit(rc == 0 ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace kelvo
