// Every metafile of the corpus of real files (KELVO_CORPUS_DIR) is
// translated without an exception. Files that are not metafiles are
// refused by the container when loaded; that is the container's business,
// and such files are only counted here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "metafile/TEMWParser.h"
#include "platform/base/Exception.h"
#include "tests/metafile/TranslatorFixture.h"
#include "tests/support/Corpus.h"

namespace kelvo {
namespace {

using test::CorpusMetafiles;

class TranslatorCorpusTest : public test::TranslatorFixture {};

TEST_F(TranslatorCorpusTest, EveryCorpusFileTranslates) {
  const char* dirName = std::getenv("KELVO_CORPUS_DIR");
  if (dirName == nullptr || !std::filesystem::is_directory(dirName)) {
    GTEST_SKIP() << "no corpus: KELVO_CORPUS_DIR does not name a folder";
  }
  const std::vector<std::filesystem::path> files = CorpusMetafiles(dirName);
  ASSERT_FALSE(files.empty()) << "no .emf or .wmf file under " << dirName;
  int translated = 0;
  int refused = 0;
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    TMetafile metafile;
    try {
      metafile.LoadFromFile(file.string());
    } catch (const Exception&) {
      ++refused;
      continue;
    }
    doc.NewPage();  // a page of its own
    EXPECT_NO_THROW({
      TEMWParser parser(page());
      parser.LoadMetafile(metafile);
      parser.Execute();
    });
    ++translated;
  }
  std::cout << "[ corpus   ] " << translated << " translated, " << refused << " refused by the container\n";
  EXPECT_GT(translated, 0);
}

}  // namespace
}  // namespace kelvo
