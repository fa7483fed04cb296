#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "host/HostState.h"
#include "include/kelvo.h"
#include "platform/gdi/TMetafile.h"
#include "tests/core/DocumentFixture.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/EmfBuilder.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/TempDir.h"
#include "tests/support/WmfBuilder.h"

namespace kelvo {
namespace {

std::string MediaBoxOf(const std::string& path, int pageNumber = 2) {
  const auto pdf = test::PdfInspector::FromFile(path);
  const auto* page = pdf.Object(pageNumber);
  if (page == nullptr) return "no page";
  const auto at = page->Text.find("/MediaBox ");
  return page->Text.substr(at + 10, page->Text.find("\r\n", at) - at - 10);
}

class HostTest : public ::testing::Test {
protected:
  void TearDown() override {
    if (host::CurrentDocument() != nullptr) EndDoc();
  }
  test::TempDir dir;
};

TEST_F(HostTest, BeginAndEndGiveACompleteFileAndNoDocument) {
  const std::string path = dir.File("a.pdf");
  ASSERT_EQ(BeginDoc(path.c_str()), 0) << kelvo_last_error();
  EXPECT_NE(host::CurrentDocument(), nullptr);
  ASSERT_EQ(EndDoc(), 0) << kelvo_last_error();
  EXPECT_EQ(host::CurrentDocument(), nullptr);
  EXPECT_STREQ(kelvo_last_error(), "");
  EXPECT_TRUE(test::CheckPdf(path));
  EXPECT_EQ(MediaBoxOf(path), "[0 0 595 842]");
}

TEST_F(HostTest, SetPageSizes) {
  struct Case {
    uint8_t size, orientation;
    int32_t width, height;
    const char* mediaBox;
  };
  const Case cases[] = {
      {2, 0, 0, 0, "[0 0 595 842]"},
      {0, 0, 300, 400, "[0 0 300 400]"},
      {0, 1, 300, 400, "[0 0 400 300]"},
      {3, 1, 0, 0, "[0 0 1190 842]"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File("size.pdf");
    ASSERT_EQ(BeginDoc(path.c_str()), 0);
    ASSERT_EQ(SetPage(c.size, c.orientation, c.width, c.height), 0) << kelvo_last_error();
    ASSERT_EQ(EndDoc(), 0);
    EXPECT_EQ(MediaBoxOf(path), c.mediaBox) << int(c.size) << " " << int(c.orientation);
  }
}

TEST_F(HostTest, CallsWithoutADocumentFailWithTheMessage) {
  for (auto call : {+[] { return EndDoc(); }, +[] { return NewPage(); }, +[] { return PrintPageF("x.emf"); },
                    +[] { return PrintPageM("abc", 3); }, +[] { return SetPage(2, 0, 0, 0); }}) {
    EXPECT_NE(call(), 0);
    EXPECT_STREQ(kelvo_last_error(), "Generation PDF file not activated");
  }
  EXPECT_EQ(SetParameters(1, 2, 3, 4), 0);
}

TEST_F(HostTest, FailedBeginDocLeavesAnIdleDocument) {
  const std::string path = dir.File("missing/a.pdf");
  EXPECT_NE(BeginDoc(path.c_str()), 0);
  EXPECT_EQ(std::string(kelvo_last_error()), "Cannot create file \"" + path + "\". No such file or directory");
  ASSERT_NE(host::CurrentDocument(), nullptr);
  EXPECT_NE(NewPage(), 0);
  EXPECT_STREQ(kelvo_last_error(), "Generation PDF file not activated");
  EXPECT_NE(EndDoc(), 0);
  EXPECT_NE(host::CurrentDocument(), nullptr) << "a failed EndDoc keeps the document";
  EXPECT_NE(BeginDoc(nullptr), 0) << "a null name is an empty name, not a crash";
}

TEST_F(HostTest, MissingMetafileFailsAndLeavesThePageAsItWas) {
  ASSERT_EQ(BeginDoc(dir.File("m.pdf").c_str()), 0);
  const std::string missing = dir.File("none.emf");
  EXPECT_NE(PrintPageF(missing.c_str()), 0);
  EXPECT_EQ(std::string(kelvo_last_error()), "Cannot open file \"" + missing + "\". No such file or directory");
  EXPECT_FALSE(host::CurrentDocument()->CurrentPage()->CanvasHandedOut());
  EXPECT_EQ(SetPage(0, 0, 200, 100), 0);
  EXPECT_EQ(host::CurrentDocument()->CurrentPage()->Recording()->Width(), 267) << "the recording still follows the size";
}

TEST_F(HostTest, BadMemoryBlocksAreRefusedNotRead) {
  ASSERT_EQ(BeginDoc(dir.File("b.pdf").c_str()), 0);
  const char small[] = {1, 0, 0, 0};
  for (int32_t size : {0, -1, -100000, 4}) {
    EXPECT_NE(PrintPageM(small, size), 0) << size;
    const std::string message = kelvo_last_error();
    EXPECT_TRUE(message == "Stream read error" || message == "Metafile is not valid") << size << ": " << message;
  }
  EXPECT_NE(PrintPageM(nullptr, 1000), 0);
  EXPECT_EQ(EndDoc(), 0);
}

TEST_F(HostTest, SetParametersChangesNothingAndDocumentsAreIndependent) {
  test::FixedClock clock;
  const std::string path = dir.File("p.pdf");
  ASSERT_EQ(BeginDoc(path.c_str()), 0);
  ASSERT_EQ(EndDoc(), 0);
  const std::string plain = test::ReadFileBytes(path);
  ASSERT_EQ(BeginDoc(path.c_str()), 0);
  EXPECT_EQ(SetParameters(-7, 99, 1e300, -0.5), 0);
  ASSERT_EQ(NewPage(), 0);
  ASSERT_EQ(EndDoc(), 0);
  const std::string twoPages = test::ReadFileBytes(path);
  ASSERT_EQ(BeginDoc(path.c_str()), 0);
  ASSERT_EQ(SetParameters(1, 2, 3, 4), 0);
  ASSERT_EQ(EndDoc(), 0);
  EXPECT_EQ(test::ReadFileBytes(path), plain) << "neither SetParameters nor the earlier document changed anything";
  EXPECT_NE(twoPages, plain);
}

TEST_F(HostTest, BeginDocWhileOpenAbandonsTheEarlierFile) {
  const std::string first = dir.File("first.pdf"), second = dir.File("second.pdf");
  ASSERT_EQ(BeginDoc(first.c_str()), 0);
  ASSERT_TRUE(test::FileExists(first));
  ASSERT_EQ(BeginDoc(second.c_str()), 0);
  EXPECT_FALSE(test::FileExists(first)) << "not left half written";
  ASSERT_EQ(EndDoc(), 0);
  EXPECT_TRUE(test::CheckPdf(second));
}

// Two threads driving the exports at once: every call runs whole, so the
// process survives (under the sanitizers: without a report), each call
// either completes or fails with one of the engine's messages, and every
// file left behind is complete.
TEST_F(HostTest, ConcurrentCallsAreSerialised) {
  const auto emf = test::EmfBuilder().Rectangle({10, 10, 90, 90}).Ellipse({0, 0, 50, 50}).Build();
  const std::set<std::string> expected = {"", "Generation PDF file not activated"};
  std::atomic<int> unexpected{0};
  auto work = [&](const std::string& path) {
    for (int i = 0; i < 40; ++i) {
      const int32_t results[] = {BeginDoc(path.c_str()), PrintPageM(emf.data(), static_cast<int32_t>(emf.size())),
                                 NewPage(), SetPage(3, 1, 0, 0), PrintPageM(emf.data(), static_cast<int32_t>(emf.size())),
                                 EndDoc()};
      for (int32_t r : results)
        if (r != 0 && expected.count(kelvo_last_error()) == 0) ++unexpected;
    }
  };
  const std::string first = dir.File("first.pdf"), second = dir.File("second.pdf");
  std::thread a(work, first), b(work, second);
  a.join();
  b.join();
  EXPECT_EQ(unexpected.load(), 0);
  if (host::CurrentDocument() != nullptr) EndDoc();
  for (const std::string& path : {first, second})
    if (test::FileExists(path)) {
      EXPECT_TRUE(test::QpdfCheck(path)) << path;
    }
}

std::string AsString(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(HostTest, PlaceableMetafileByMemoryGivesTheFileOfTheSameMetafileByName) {
  const std::string wmf = AsString(test::WmfBuilder(0, 0, 2000, 1000, 1000)
                                       .SetWindowOrg(0, 0)
                                       .SetWindowExt(2000, 1000)
                                       .Rectangle(100, 100, 1900, 900)
                                       .Ellipse(200, 200, 800, 800)
                                       .Build());
  const std::string source = dir.File("drawing.wmf");
  test::WriteFileBytes(source, wmf);
  test::FixedClock clock;
  const std::string path = dir.File("out.pdf");
  ASSERT_EQ(BeginDoc(path.c_str()), 0);
  ASSERT_EQ(PrintPageF(source.c_str()), 0) << kelvo_last_error();
  ASSERT_EQ(EndDoc(), 0) << kelvo_last_error();
  const std::string byName = test::ReadFileBytes(path);
  ASSERT_EQ(BeginDoc(path.c_str()), 0);
  ASSERT_EQ(PrintPageM(wmf.data(), static_cast<int32_t>(wmf.size())), 0) << kelvo_last_error();
  ASSERT_EQ(EndDoc(), 0) << kelvo_last_error();
  EXPECT_EQ(test::ReadFileBytes(path), byName);
  EXPECT_TRUE(test::CheckPdf(path));
}

TEST_F(HostTest, SetPageAfterDrawingChangesThePageButNotItsRecording) {
  const auto emf = test::EmfBuilder().Rectangle({10, 10, 90, 90}).Build();
  const std::string path = dir.File("s.pdf");
  ASSERT_EQ(BeginDoc(path.c_str()), 0);
  ASSERT_EQ(PrintPageM(emf.data(), static_cast<int32_t>(emf.size())), 0) << kelvo_last_error();
  TPDFPage& page = *host::CurrentDocument()->CurrentPage();
  EXPECT_TRUE(page.CanvasHandedOut());
  ASSERT_EQ(SetPage(0, 1, 300, 400), 0) << kelvo_last_error();
  EXPECT_EQ(page.Recording()->Width(), 793);
  EXPECT_EQ(page.Recording()->Height(), 1123);
  ASSERT_EQ(PrintPageM(emf.data(), static_cast<int32_t>(emf.size())), 0) << "a second metafile on the same page";
  ASSERT_EQ(EndDoc(), 0) << kelvo_last_error();
  EXPECT_EQ(MediaBoxOf(path), "[0 0 400 300]");
  EXPECT_TRUE(test::CheckPdf(path));
}

}  // namespace
}  // namespace kelvo
