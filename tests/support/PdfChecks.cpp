#include "tests/support/PdfChecks.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/support/TempDir.h"

extern char** environ;

namespace kelvo::test {

CommandResult RunCommand(const std::vector<std::string>& argv) {
  CommandResult result;
  int fds[2];
  if (::pipe(fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  std::vector<std::string> copy = argv;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    result.Output = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    return result;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.Output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

::testing::AssertionResult QpdfCheck(const std::string& pdfPath) {
  const CommandResult r = RunCommand({"qpdf", "--check", pdfPath});
  if (r.ExitCode != 0 || r.Output.find("WARNING") != std::string::npos ||
      r.Output.find("No syntax or stream encoding errors found") == std::string::npos)
    return ::testing::AssertionFailure() << "qpdf --check " << pdfPath << " (exit " << r.ExitCode << "):\n"
                                         << r.Output;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RenderPages(const std::string& pdfPath, const std::string& folder,
                                       const std::string& prefix, int dpi) {
  const CommandResult r =
      RunCommand({"pdftoppm", "-r", std::to_string(dpi), "-png", pdfPath, folder + "/" + prefix});
  if (r.ExitCode != 0 || !r.Output.empty())
    return ::testing::AssertionFailure() << "pdftoppm " << pdfPath << " (exit " << r.ExitCode << "):\n" << r.Output;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult CheckPdf(const std::string& pdfPath) {
  auto q = QpdfCheck(pdfPath);
  if (!q) return q;
  TempDir pngs;
  return RenderPages(pdfPath, pngs.Path());
}

}  // namespace kelvo::test
