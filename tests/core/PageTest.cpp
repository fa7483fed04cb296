#include <gtest/gtest.h>

#include "core/TPDFDocument.h"
#include "core/TPDFException.h"
#include "core/TPDFPage.h"
#include "core/TRecordingTranslator.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "platform/gdi/TMetafile.h"
#include "tests/core/DocumentFixture.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::MessageOf;

class PageTest : public ::testing::Test {
protected:
  void SetUp() override {
    doc.SetFileName(dir.File("p.pdf"));
    doc.BeginDoc();
  }
  void TearDown() override {
    if (doc.Generating()) doc.Abort();
  }
  TPDFPage& page() { return *doc.CurrentPage(); }

  test::TempDir dir;
  TPDFDocument doc;
};

TEST_F(PageTest, DefaultsAndRecordingSize) {
  EXPECT_EQ(page().Width(), 595);
  EXPECT_EQ(page().Height(), 842);
  EXPECT_EQ(page().PaperSize(), 2);
  EXPECT_EQ(page().PageID(), 2);
  EXPECT_EQ(page().SaveDepth(), 1);
  EXPECT_EQ(page().Content().Text(), "q\r\n");
  ASSERT_NE(page().Recording(), nullptr);
  EXPECT_EQ(page().Recording()->Width(), 793);   // 595 points at 96 pixels per inch
  EXPECT_EQ(page().Recording()->Height(), 1123);
  EXPECT_EQ(MessageOf([&] { page().CreateCanvas(); }), "Canvas for this page already created");
}

TEST_F(PageTest, SizeCodesAndOrientation) {
  struct Case {
    TPaperSize code;
    TPaperOrientation orientation;
    int width, height;
  };
  const Case cases[] = {
      {1, orPortrait, 612, 792}, {3, orLandscape, 1190, 842}, {8, orPortrait, 728, 1031},
      {12, orPortrait, 728, 1031}, {19, orLandscape, 747, 324}, {14, orPortrait, 323, 459},
  };
  for (const auto& c : cases) {
    page().SetOrientation(c.orientation);
    page().SetSize(c.code);
    EXPECT_EQ(page().Width(), c.width) << int(c.code);
    EXPECT_EQ(page().Height(), c.height) << int(c.code);
    EXPECT_EQ(page().PaperSize(), c.code);
  }
  page().SetOrientation(orPortrait);
  page().SetSize(2);
  page().SetOrientation(7);
  EXPECT_EQ(page().Width(), 595) << "other orientation values swap nothing";
  page().SetOrientation(orLandscape);
  page().SetSize(0);
  EXPECT_EQ(page().Width(), 842) << "code 0 keeps the size and re-applies the orientation";
  page().SetSize(40);
  EXPECT_EQ(page().PaperSize(), 40);
  EXPECT_EQ(page().Height(), 595);
}

TEST_F(PageTest, RecordingFollowsTheSizeUntilTheCanvasIsHandedOut) {
  page().SetSize(3);
  EXPECT_EQ(page().Recording()->Width(), 1123);
  EXPECT_EQ(page().Recording()->Height(), 1587);
  page().SetWidth(300);
  EXPECT_EQ(page().Recording()->Width(), 400);
  EXPECT_EQ(page().PaperSize(), 0);
  doc.GetCanvas();
  page().SetHeight(100);
  EXPECT_EQ(page().Height(), 100);
  EXPECT_EQ(page().Recording()->Height(), 1587) << "the handed-out recording keeps its size";
}

TEST(PageSizingTest, WidthInDeviceUnitsRoundsHalfToEven) {
  test::TempDir dir;
  TPDFDocument doc;
  doc.SetResolution(144);
  doc.SetFileName(dir.File("r.pdf"));
  doc.BeginDoc();
  TPDFPage& p = *doc.CurrentPage();
  p.SetWidth(1190);
  EXPECT_EQ(p.Width(), 595);
  EXPECT_EQ(p.PaperSize(), 2) << "same width: nothing changes";
  p.SetWidth(1191);
  EXPECT_EQ(p.Width(), 596);
  EXPECT_EQ(p.PaperSize(), 0);
  p.SetWidth(1189);
  EXPECT_EQ(p.Width(), 594);
  doc.Abort();
}

TEST_F(PageTest, PageInProgressLocksTheSize) {
  page().ToPageX(0);
  ASSERT_TRUE(page().PageInProgress());
  for (auto op : {+[](TPDFPage& p) { p.SetSize(1); }, +[](TPDFPage& p) { p.SetWidth(10); },
                  +[](TPDFPage& p) { p.SetHeight(10); }, +[](TPDFPage& p) { p.SetOrientation(orLandscape); }})
    EXPECT_EQ(MessageOf([&] { op(page()); }), "Page in progress");
  EXPECT_EQ(page().Width(), 595);
}

TEST_F(PageTest, SaveDepthNeverFallsBelowOne) {
  page().GStateRestore();
  EXPECT_EQ(page().Content().Text(), "q\r\n");
  page().GStateSave();
  page().BeginText();
  page().GStateRestore();
  EXPECT_EQ(page().Content().Text(), "q\r\nq\r\nBT\r\nET\r\nQ\r\n");
  EXPECT_EQ(page().SaveDepth(), 1);
}

TEST_F(PageTest, EmptyRecordingLeavesTheContentAsItWas) {
  page().AppendLine("1 0 0 RG");
  page().CloseCanvas();
  EXPECT_EQ(page().Recording(), nullptr);
  EXPECT_EQ(page().Content().Text(), "q\r\n1 0 0 RG\r\n");
  page().CloseCanvas();  // again: nothing happens
  EXPECT_EQ(page().Content().Text(), "q\r\n1 0 0 RG\r\n");
}

// A translator that reports a fixed size and writes fixed lines.
class FixedTranslator : public TRecordingTranslator {
public:
  FixedTranslator(TPoint size, std::vector<std::string> lines, bool opensText = false, bool fails = false)
      : size_(size), lines_(std::move(lines)), opensText_(opensText), fails_(fails) {}

  std::unique_ptr<TRecordingTranslation> Prepare(TPDFPage& page, const TMetafile& recording) const override {
    EXPECT_EQ(&recording, page.Recording());
    return std::make_unique<Translation>(*this, page);
  }

private:
  class Translation : public TRecordingTranslation {
  public:
    Translation(const FixedTranslator& t, TPDFPage& page) : t_(t), page_(page) {}
    TPoint Size() const override { return t_.size_; }
    void Execute() override {
      for (const std::string& line : t_.lines_) page_.AppendLine(line);
      if (t_.opensText_) page_.BeginText();
      if (t_.fails_) throw TPDFException("injected");
    }

  private:
    const FixedTranslator& t_;
    TPDFPage& page_;
  };

  TPoint size_;
  std::vector<std::string> lines_;
  bool opensText_;
  bool fails_;
};

TEST_F(PageTest, TranslatedLinesStandBeforeTheEarlierOnes) {
  const FixedTranslator translator({10, 10}, {"L1", "L2"}, true);
  doc.SetTranslator(&translator);
  page().AppendLine("1 0 0 RG");
  page().BeginText();
  page().CloseCanvas();
  EXPECT_EQ(page().Content().Text(), "L1\r\nL2\r\nBT\r\nET\r\n\r\nq\r\n1 0 0 RG\r\nBT\r\nET\r\n")
      << "text is ended before and after the translation";
  EXPECT_EQ(page().Recording(), nullptr);
  EXPECT_FALSE(page().CanvasHandedOut());
}

TEST_F(PageTest, RecordingsWithNothingToDrawOrNoTranslatorLeaveTheContent) {
  for (TPoint size : {TPoint{0, 10}, TPoint{10, 0}}) {
    const FixedTranslator translator(size, {"L1"});
    doc.SetTranslator(&translator);
    page().BeginText();
    page().CloseCanvas();
    EXPECT_EQ(page().Content().Text(), "q\r\nBT\r\n") << "not even ET is written";
    EXPECT_EQ(page().Recording(), nullptr);
    doc.NewPage();
  }
  doc.SetTranslator(nullptr);
  page().AppendLine("0 0 m");
  page().CloseCanvas();
  EXPECT_EQ(page().Content().Text(), "q\r\n0 0 m\r\n");
  EXPECT_EQ(page().Recording(), nullptr);
}

TEST_F(PageTest, AFailedTranslationKeepsTheRecordingUntilThePageGoes) {
  const FixedTranslator translator({10, 10}, {"L1"}, false, true);
  doc.SetTranslator(&translator);
  EXPECT_EQ(MessageOf([&] { page().CloseCanvas(); }), "injected");
  EXPECT_NE(page().Recording(), nullptr);
  EXPECT_EQ(page().HandOutCanvas(), nullptr) << "the canvas is released";
  EXPECT_EQ(page().Content().Text(), "L1\r\n") << "as the translation left it";
  page().DeleteCanvas();
  EXPECT_EQ(page().Recording(), nullptr);
}

}  // namespace
}  // namespace kelvo
