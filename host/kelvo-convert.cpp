// kelvo-convert: turns metafiles into a PDF file, one page per input, through
// the library's exported functions only, as any host would.
//
// A failed or interrupted run leaves every existing file as it was: the
// inputs are checked before anything is written, the document is written
// to a temporary file beside the output, and that file replaces the output
// only once the document is complete. The only file this program ever
// removes is its own temporary file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "include/kelvo.h"

namespace {

const char kUsage[] =
    "usage: kelvo-convert [--size CODE] [--landscape] [--custom WIDTH HEIGHT] [--memory] OUTPUT.pdf INPUT...\n"
    "  Each INPUT (an enhanced metafile or a placeable Windows metafile) becomes one page.\n"
    "  --size CODE            paper size code 1 to 19 for every page (2 is A4, the default)\n"
    "  --landscape            landscape orientation\n"
    "  --custom WIDTH HEIGHT  custom page size in points\n"
    "  --memory               hand each file in as a memory block instead of by name\n";

// A memory block handed to PrintPageM has a 32-bit signed size.
constexpr off_t kMaxMemoryBlock = INT32_MAX;

struct TOptions {
  bool SetPage = false;
  bool Memory = false;
  long Size = 2;
  long Width = 0;
  long Height = 0;
  int Orientation = 0;
  std::string Output;
  std::vector<std::string> Inputs;
};

// A refusal or failure with the message to print.
struct TFailure {
  std::string Message;
};

std::string CannotOpen(const std::string& name, int error) {
  return "Cannot open file \"" + name + "\". " + std::strerror(error);
}

std::string CannotCreate(const std::string& name, int error) {
  return "Cannot create file \"" + name + "\". " + std::strerror(error);
}

// ---- The temporary file, removed on the signals that end a run.

// A file-size limit ends the run like an interruption: the partial
// temporary file goes, the output stays as it was.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};

char g_temporary[PATH_MAX + 1];
volatile std::sig_atomic_t g_haveTemporary = 0;

void RemoveTemporaryAndDie(int signal) {
  if (g_haveTemporary) ::unlink(g_temporary);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void RemoveTemporaryOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryAndDie;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndingSignals) sigaction(signal, &action, nullptr);
}

void ForgetTemporary(bool remove) {
  if (!g_haveTemporary) return;
  g_haveTemporary = 0;
  if (remove) ::unlink(g_temporary);
}

// ---- Arguments

bool ParseInt(const char* text, long min, long max, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && value >= min && value <= max;
}

// 0: go on; -1: the usage was asked for and printed; otherwise the exit
// code of a command line that is not understood.
int ParseArguments(int argc, char** argv, TOptions& o) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (arg == "--size") {
      if (i + 1 >= argc || !ParseInt(argv[++i], 1, 19, o.Size)) throw TFailure{"--size takes a code from 1 to 19"};
      o.SetPage = true;
    } else if (arg == "--landscape") {
      o.Orientation = 1;
      o.SetPage = true;
    } else if (arg == "--custom") {
      if (i + 2 >= argc || !ParseInt(argv[i + 1], 1, 1000000, o.Width) || !ParseInt(argv[i + 2], 1, 1000000, o.Height))
        throw TFailure{"--custom takes a width and a height in points"};
      i += 2;
      o.Size = 0;
      o.SetPage = true;
    } else if (arg == "--memory") {
      o.Memory = true;
    } else if (arg.size() > 1 && arg[0] == '-' && files.empty()) {
      std::fputs(kUsage, stderr);
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  o.Output = files[0];
  o.Inputs.assign(files.begin() + 1, files.end());
  return 0;
}

// ---- Inputs and output, checked before anything is written

struct TInput {
  std::string Name;
  struct stat Stat {};
};

std::vector<TInput> CheckInputs(const TOptions& o) {
  std::vector<TInput> inputs;
  for (const std::string& name : o.Inputs) {
    TInput input{name};
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw TFailure{CannotOpen(name, errno)};
    const int rc = ::fstat(fd, &input.Stat);
    const int error = errno;
    ::close(fd);
    if (rc != 0) throw TFailure{CannotOpen(name, error)};
    if (S_ISDIR(input.Stat.st_mode)) throw TFailure{CannotOpen(name, EISDIR)};
    if (!S_ISREG(input.Stat.st_mode)) throw TFailure{name + " is not a regular file"};
    if (o.Memory && input.Stat.st_size > kMaxMemoryBlock)
      throw TFailure{name + " is too large to hand in as a memory block (more than 2147483647 bytes)"};
    inputs.push_back(input);
  }
  return inputs;
}

// Where the document goes. A regular file (or no file yet) is replaced
// through a temporary file in its folder; a device or a pipe is written
// directly, as there is nothing to replace.
struct TTarget {
  std::string Path;     // the file that receives the document (a link's target)
  bool Exists = false;
  bool Direct = false;  // written in place
  mode_t Mode = 0666;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

TTarget CheckOutput(const std::string& output, const std::vector<TInput>& inputs) {
  TTarget target{output};
  struct stat st {};
  if (::lstat(output.c_str(), &st) != 0) {
    if (errno != ENOENT) throw TFailure{CannotCreate(output, errno)};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    target.Mode = 0666 & ~mask;
    return target;
  }
  if (S_ISLNK(st.st_mode)) {
    // Replace what the link points at, and keep the link.
    char* resolved = ::realpath(output.c_str(), nullptr);
    if (resolved == nullptr) throw TFailure{output + " is a link to a missing file"};
    target.Path = resolved;
    std::free(resolved);
    if (::stat(target.Path.c_str(), &st) != 0) throw TFailure{CannotCreate(output, errno)};
  }
  target.Exists = true;
  if (S_ISDIR(st.st_mode)) throw TFailure{CannotCreate(output, EISDIR)};
  for (const TInput& input : inputs)
    if (input.Stat.st_dev == st.st_dev && input.Stat.st_ino == st.st_ino)
      throw TFailure{"the output " + output + " is the input " + input.Name};
  if (!S_ISREG(st.st_mode)) {
    target.Direct = true;
    return target;
  }
  // A file without write permission stays as it is, also for a user whom
  // the system would let write it.
  if (::access(target.Path.c_str(), W_OK) != 0) throw TFailure{CannotCreate(output, errno)};
  if ((st.st_mode & 0222) == 0) throw TFailure{CannotCreate(output, EACCES)};
  target.Mode = st.st_mode & 07777;
  return target;
}

// Creates the temporary file beside the target; returns its name.
std::string CreateTemporary(const TTarget& target, const std::string& output) {
  std::string name = target.Path;
  const std::size_t slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string pattern = FolderOf(target.Path) + "/." + base + ".kelvo-XXXXXX";
  if (pattern.size() > PATH_MAX) throw TFailure{CannotCreate(output, ENAMETOOLONG)};
  std::snprintf(g_temporary, sizeof g_temporary, "%s", pattern.c_str());
  // No signal between creating the file and knowing that it is there.
  sigset_t handled, previous;
  sigemptyset(&handled);
  for (int signal : kEndingSignals) sigaddset(&handled, signal);
  sigprocmask(SIG_BLOCK, &handled, &previous);
  const int fd = ::mkstemp(g_temporary);
  const int error = errno;
  if (fd >= 0) g_haveTemporary = 1;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  // The folder must take a new file: the output is replaced, never written
  // in place.
  if (fd < 0) throw TFailure{CannotCreate(pattern, error)};
  ::fchmod(fd, target.Mode);
  ::close(fd);
  return g_temporary;
}

// ---- The conversion

std::vector<char> ReadWhole(const TInput& input) {
  const int fd = ::open(input.Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TFailure{CannotOpen(input.Name, errno)};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxMemoryBlock) {
    ::close(fd);
    throw TFailure{input.Name + " changed while it was read"};
  }
  // No more than the size checked: a file that grows meanwhile is read as
  // it was.
  std::vector<char> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throw TFailure{"cannot read " + input.Name + ": " + std::strerror(error)};
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

void Check(int32_t rc) {
  if (rc != 0) throw TFailure{kelvo_last_error()};
}

// Finish: on a failure, end the document anyway, into a file that is then
// removed; otherwise it is left unended, so that a device or pipe receives
// no more than the header.
void Convert(const TOptions& o, const std::vector<TInput>& inputs, const std::string& file, bool finish) {
  Check(BeginDoc(file.c_str()));
  try {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      if (i > 0) Check(NewPage());
      if (o.SetPage)
        Check(SetPage(static_cast<uint8_t>(o.Size), static_cast<uint8_t>(o.Orientation), static_cast<int32_t>(o.Width),
                      static_cast<int32_t>(o.Height)));
      if (o.Memory) {
        const std::vector<char> bytes = ReadWhole(inputs[i]);
        Check(PrintPageM(bytes.data(), static_cast<int32_t>(bytes.size())));
      } else {
        Check(PrintPageF(inputs[i].Name.c_str()));
      }
    }
  } catch (...) {
    if (finish) EndDoc();
    throw;
  }
  Check(EndDoc());
}

// The document on disk before it replaces the output, so that a crash just
// after the rename cannot leave an empty file in its place.
void Sync(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int Run(int argc, char** argv) {
  TOptions o;
  if (const int rc = ParseArguments(argc, argv, o); rc != 0) return rc < 0 ? 0 : rc;
  const std::vector<TInput> inputs = CheckInputs(o);
  const TTarget target = CheckOutput(o.Output, inputs);
  if (target.Direct) {
    Convert(o, inputs, target.Path, false);
    return 0;
  }
  RemoveTemporaryOnSignals();
  const std::string temporary = CreateTemporary(target, o.Output);
  try {
    Convert(o, inputs, temporary, true);
  } catch (...) {
    ForgetTemporary(true);
    throw;
  }
  Sync(temporary);
  if (::rename(temporary.c_str(), target.Path.c_str()) != 0) {
    const int error = errno;
    ForgetTemporary(true);
    throw TFailure{CannotCreate(o.Output, error)};
  }
  ForgetTemporary(false);
  return 0;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "kelvo-convert: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const TFailure& failure) {
    return Fail(failure.Message);
  } catch (const std::bad_alloc&) {
    ForgetTemporary(true);
    return Fail("out of memory");
  } catch (const std::exception& e) {
    ForgetTemporary(true);
    return Fail(e.what());
  } catch (...) {
    ForgetTemporary(true);
    return Fail("unexpected failure");
  }
}
