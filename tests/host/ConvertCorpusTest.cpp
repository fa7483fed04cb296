// kelvo-convert over every real metafile of the corpus: each one becomes a
// PDF that qpdf accepts, or is refused with a loader message and no file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/Corpus.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

bool IsRefusal(const std::string& output) {
  for (const char* message : {"Metafile is not valid", "Stream read error"})
    if (output.find(message) != std::string::npos) return true;
  return false;
}

TEST(ConvertCorpusTest, EveryFileConvertsOrIsRefusedCleanly) {
  const std::string corpus = test::CorpusFolder();
  if (corpus.empty()) GTEST_SKIP() << "corpus folder not found: set KELVO_CORPUS_DIR";
  test::TempDir dir;
  int converted = 0, refused = 0;
  for (const auto& file : test::CorpusMetafiles(corpus)) {
    const std::string input = file.string();
    const std::string output = dir.File("out.pdf");
    for (const bool memory : {false, true}) {
      std::filesystem::remove(output);
      std::vector<std::string> argv = {KELVO_CONVERT};
      if (memory) argv.push_back("--memory");
      argv.push_back(output);
      argv.push_back(input);
      const test::CommandResult r = test::RunCommand(argv);
      if (r.ExitCode == 0) {
        EXPECT_TRUE(r.Output.empty()) << input << ": " << r.Output;
        EXPECT_TRUE(test::QpdfCheck(output)) << input;
        if (!memory) ++converted;
      } else {
        EXPECT_EQ(r.ExitCode, 1) << input << ": " << r.Output;
        EXPECT_TRUE(IsRefusal(r.Output)) << input << ": " << r.Output;
        EXPECT_FALSE(test::FileExists(output)) << input;
        if (!memory) ++refused;
      }
    }
  }
  EXPECT_GT(converted, 50);
  std::printf("corpus: %d converted, %d refused\n", converted, refused);
}

}  // namespace
}  // namespace kelvo
