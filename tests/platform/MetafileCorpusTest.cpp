#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/EmfDump.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "tests/support/Corpus.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles(const fs::path& root) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool KnownRefusal(const std::string& message) {
  return message == "Metafile is not valid" || message == "Stream read error" ||
         message.rfind("Cannot open file \"", 0) == 0;
}

// Every record of a recording lies inside it and every transform it
// writes is finite.
void CheckRecording(const TMetafile& page) {
  std::size_t offset = 0;
  page.EnumRecords([&](const TEmfRecord& r) {
    EXPECT_GE(r.Size(), 8u);
    EXPECT_EQ(r.Size() % 4, 0u);
    offset += r.Size();
    if (r.Type() == EMR_SETWORLDTRANSFORM) {
      const XFORM x = r.Xform(8);
      for (float v : {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}) EXPECT_TRUE(std::isfinite(v));
    }
    return true;
  });
  EXPECT_EQ(offset, page.Data().size());
  EXPECT_EQ(page.Header().nBytes, page.Data().size());
}

// Each file either loads, by name and from memory alike, and plays onto a
// page, or is refused with one of the loader's messages.
TEST(MetafileCorpusTest, EveryFileLoadsOrIsRefusedCleanly) {
  const std::string dir = test::CorpusFolder();
  if (dir.empty()) GTEST_SKIP() << "corpus folder not found (KELVO_CORPUS_DIR): corpus test skipped";
  int loaded = 0;
  int refused = 0;
  for (const fs::path& path : CorpusFiles(dir)) {
    SCOPED_TRACE(path.string());
    const auto start = std::chrono::steady_clock::now();
    const std::string bytes = test::ReadFileBytes(path.string());
    TMetafile fromFile;
    std::string message;
    try {
      fromFile.LoadFromFile(path.string());
    } catch (const Exception& e) {
      message = e.Message();
    }
    TMetafile fromMemory;
    std::string memoryMessage;
    try {
      TMemoryStream stream;
      stream.SetPointer(bytes.data(), bytes.size());
      fromMemory.LoadFromStream(stream);
    } catch (const Exception& e) {
      memoryMessage = e.Message();
    }
    if (!message.empty()) {
      EXPECT_TRUE(KnownRefusal(message)) << message;
      EXPECT_EQ(memoryMessage, message);
      ++refused;
      continue;
    }
    ++loaded;
    EXPECT_EQ(memoryMessage, "");
    EXPECT_EQ(fromFile.Data(), fromMemory.Data());
    // Bounded by the input: a conversion may widen records, never more.
    EXPECT_LE(fromFile.Data().size(), std::max<std::size_t>(16u << 20, 64 * bytes.size()));

    TMetafile page;
    page.SetWidth(794);
    page.SetHeight(1123);
    {
      TMetafileCanvas canvas(page, nullptr);
      canvas.Draw(0, 0, fromFile);
      canvas.Draw(0, 0, fromMemory);
    }
    CheckRecording(page);
    EXPECT_FALSE(DumpEmf(page).empty());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 20.0);
  }
  std::printf("corpus: %d files loaded, %d refused\n", loaded, refused);
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace kelvo
