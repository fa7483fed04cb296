// kelvo-convert when something is wrong: a failed, refused or interrupted
// run leaves every existing file byte for byte as it was and no temporary
// file behind; a good run replaces the output only at its end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EmfBuilder.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// Every entry of a folder, with what a run must not change: the bytes of
// files (of huge ones their size and time of change), the target of links,
// the mode of everything.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    struct stat st {};
    ::lstat(path.c_str(), &st);
    std::string value = "mode " + std::to_string(st.st_mode) + ": ";
    if (S_ISLNK(st.st_mode))
      value += "link to " + fs::read_symlink(entry.path()).string();
    else if (S_ISREG(st.st_mode) && st.st_size > (64 << 20))
      value += std::to_string(st.st_size) + " bytes changed at " + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec);
    else if (S_ISREG(st.st_mode))
      value += test::ReadFileBytes(path);
    entries[entry.path().filename().string()] = value;
  }
  return entries;
}

struct TRun {
  int ExitCode = -1;  // -1 when ended by a signal
  int Signal = 0;
  std::string Output;
  long MaxRssKb = 0;
};

// Runs kelvo-convert with the arguments; FileSizeLimit (bytes) as ulimit -f
// would set it; Poll runs in the parent while the child runs, and may kill it.
TRun Convert(const std::vector<std::string>& args, rlim_t fileSizeLimit = RLIM_INFINITY,
             const std::function<void(pid_t)>& poll = {}) {
  TRun run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::dup2(fds[1], 2);
    ::close(fds[0]);
    ::close(fds[1]);
    if (fileSizeLimit != RLIM_INFINITY) {
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<std::string> copy = args;
    copy.insert(copy.begin(), KELVO_CONVERT);
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(KELVO_CONVERT, argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  if (poll) poll(pid);
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) run.Output.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  run.MaxRssKb = usage.ru_maxrss;
  if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
  return run;
}

// A folder with an input metafile and an earlier output.
struct TFolder {
  TFolder() : input(dir.File("in.emf")), output(dir.File("out.pdf")) {
    const auto emf = test::EmfBuilder().Rectangle({10, 10, 90, 90}).Ellipse({0, 0, 50, 50}).Build();
    test::WriteFileBytes(input, std::string(emf.begin(), emf.end()));
    test::WriteFileBytes(output, "the previous output, which a failed run keeps");
  }
  ~TFolder() {
    for (const auto& entry : fs::directory_iterator(dir.Path())) ::chmod(entry.path().c_str(), 0755);
  }

  // A metafile with many shapes, whose conversion takes a while and makes a
  // file of several megabytes.
  std::string LargeInput() const {
    test::EmfBuilder b;
    for (int i = 0; i < 60000; ++i) b.Rectangle({i % 90, i % 70, i % 90 + 10, i % 70 + 20});
    const auto emf = b.Build();
    const std::string path = dir.File("large.emf");
    test::WriteFileBytes(path, std::string(emf.begin(), emf.end()));
    return path;
  }

  test::TempDir dir;
  std::string input, output;
};

class ConvertFailureTest : public ::testing::Test, public TFolder {};

TEST(ConvertRefusalTest, RefusedRunsLeaveEveryFileAsItWas) {
  struct TCase {
    const char* Name;
    std::function<std::vector<std::string>(TFolder&)> Prepare;
    const char* Message;
  };
  const TCase cases[] = {
      {"read-only output",
       [](TFolder& t) {
         ::chmod(t.output.c_str(), 0444);
         return std::vector<std::string>{t.output, t.input};
       },
       "Cannot create file \""},
      {"a folder as the output",
       [](TFolder& t) {
         fs::create_directory(t.dir.File("folder.pdf"));
         return std::vector<std::string>{t.dir.File("folder.pdf"), t.input};
       },
       "Is a directory"},
      {"the input as the output", [](TFolder& t) { return std::vector<std::string>{t.input, t.input}; },
       "is the input"},
      {"a hard link of the input as the output",
       [](TFolder& t) {
         fs::create_hard_link(t.input, t.dir.File("same.pdf"));
         return std::vector<std::string>{t.dir.File("same.pdf"), t.output, t.input};
       },
       "is the input"},
      {"a symbolic link to the input as the output",
       [](TFolder& t) {
         fs::create_symlink(t.input, t.dir.File("link.pdf"));
         return std::vector<std::string>{t.dir.File("link.pdf"), t.input};
       },
       "is the input"},
      {"a missing input", [](TFolder& t) { return std::vector<std::string>{t.output, t.input, t.dir.File("none.emf")}; },
       "Cannot open file \""},
      {"a folder as the input",
       [](TFolder& t) {
         fs::create_directory(t.dir.File("inputs"));
         return std::vector<std::string>{"--memory", t.output, t.dir.File("inputs")};
       },
       "Is a directory"},
      {"an input that is no metafile",
       [](TFolder& t) {
         test::WriteFileBytes(t.dir.File("junk.emf"), "not a metafile at all, just text long enough for a header");
         return std::vector<std::string>{t.output, t.input, t.dir.File("junk.emf")};
       },
       "Metafile is not valid"},
      {"a file too large for a memory block, not read",
       [](TFolder& t) {
         const std::string big = t.dir.File("big.emf");
         std::filesystem::copy_file(t.input, big);
         fs::resize_file(big, 3ull << 30);  // sparse: 3 GiB that take no room
         return std::vector<std::string>{"--memory", t.output, big};
       },
       "too large"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFolder folder;
    const std::vector<std::string> args = c.Prepare(folder);
    const auto before = Snapshot(folder.dir.Path());
    const TRun run = Convert(args);
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find(c.Message), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.rfind("kelvo-convert: ", 0), 0u) << run.Output;
    EXPECT_LT(run.MaxRssKb, 200 * 1024) << "nothing large is read";
    EXPECT_EQ(Snapshot(folder.dir.Path()), before);
  }
}

// ulimit -f as a full disk: the run is ended by SIGXFSZ while it writes; its
// temporary file goes, and the output keeps its previous bytes.
TEST_F(ConvertFailureTest, FileSizeLimitEndsTheRunWithoutTouchingTheOutput) {
  const std::string large = LargeInput();
  const auto before = Snapshot(dir.Path());
  const TRun run = Convert({output, large}, 64 * 1024);
  EXPECT_EQ(run.Signal, SIGXFSZ) << run.ExitCode << " " << run.Output;
  EXPECT_EQ(Snapshot(dir.Path()), before);
}

// Interrupted while it works: the temporary file is removed on SIGINT and
// SIGTERM, and the output was never touched.
TEST_F(ConvertFailureTest, InterruptedRunsRemoveTheirTemporaryFile) {
  const std::string large = LargeInput();
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const auto before = Snapshot(dir.Path());
    bool sawTemporary = false;
    const TRun run = Convert({output, large, large, large}, RLIM_INFINITY, [&](pid_t pid) {
      // Wait for the temporary file, then interrupt.
      for (int i = 0; i < 10000 && !sawTemporary; ++i) {
        for (const auto& entry : fs::directory_iterator(dir.Path()))
          if (entry.path().filename().string().find(".kelvo-") != std::string::npos) sawTemporary = true;
        if (!sawTemporary) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ::kill(pid, signal);
    });
    EXPECT_TRUE(sawTemporary);
    EXPECT_EQ(run.Signal, signal) << run.ExitCode << " " << run.Output;
    EXPECT_EQ(Snapshot(dir.Path()), before);
  }
}

// A full device as the output: written in place (there is nothing to
// replace), the failure reported, and the device left where it is.
TEST_F(ConvertFailureTest, FullDeviceIsReportedAndKept) {
  if (!test::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  const std::string link = dir.File("full.pdf");
  ASSERT_EQ(::symlink("/dev/full", link.c_str()), 0);
  const auto before = Snapshot(dir.Path());
  const TRun run = Convert({link, input});
  EXPECT_EQ(run.ExitCode, 1) << run.Output;
  EXPECT_NE(run.Output.find("Stream write error"), std::string::npos) << run.Output;
  EXPECT_EQ(Snapshot(dir.Path()), before);
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A good run replaces the output at its end: the new file keeps the mode of
// the one it replaces, a link stays a link to the new file, and no
// temporary file is left.
TEST_F(ConvertFailureTest, GoodRunReplacesTheOutputAtItsEnd) {
  ::chmod(output.c_str(), 0640);
  const std::string link = dir.File("link.pdf");
  ASSERT_EQ(::symlink("out.pdf", link.c_str()), 0);
  for (const bool memory : {false, true}) {
    std::vector<std::string> args = {link, input, input};
    if (memory) args.insert(args.begin(), "--memory");
    const TRun run = Convert(args);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Output, "");
    EXPECT_TRUE(test::QpdfCheck(output));
    EXPECT_TRUE(fs::is_symlink(link));
    struct stat st {};
    ASSERT_EQ(::stat(output.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    const auto entries = Snapshot(dir.Path());
    EXPECT_EQ(entries.size(), 3u) << "in.emf, out.pdf and link.pdf only";
  }
}

}  // namespace
}  // namespace kelvo
