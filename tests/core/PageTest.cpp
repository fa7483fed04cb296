#include <gtest/gtest.h>

#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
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

}  // namespace
}  // namespace kelvo
