// Clipping: each clip record opens one graphics-state level of its own and
// closes the previous one first, writing the pen and brush state again;
// region data is checked before a rectangle is used.
//
// Coordinates: the fixture's factor is 0.75 on a page of height 842 with
// Scale 1, so the logical point (x, y) is written as (0.75 x, 842 - 0.75 y).
// After the default state (black one-pixel pen, white brush), closing a
// level writes "0 0 0 RG", "1 1 1 rg" and "0.75 w" in the record's own order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "metafile/TEMWParser.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/metafile/TranslatorFixture.h"

namespace kelvo {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::Lines;
using test::RecordBytes;

class ClipRecordsTest : public test::TranslatorFixture {};

Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Lines kBegin = {"0 842 m", "n", "0 842 m"};
// EMR_INTERSECTCLIPRECT (0, 0, 80, 40).
const Lines kRectClip = {"q", "n", "0 842 60 -30 re", "W", "n"};

// ---- Rectangle clips

TEST_F(ClipRecordsTest, IntersectClipRectOpensALevelWithItsRectangle) {
  EXPECT_EQ(Translate(EmfBuilder().IntersectClipRect({0, 0, 80, 40})), kRectClip);
  const TEMWParser& p = parser();
  EXPECT_TRUE(p.Clip().Active);
  EXPECT_TRUE(p.Clip().IsRect);
  EXPECT_EQ(p.Clip().Rect.X1, 0);
  EXPECT_EQ(p.Clip().Rect.Y1, 0);
  EXPECT_EQ(p.Clip().Rect.X2, 60);
  EXPECT_EQ(p.Clip().Rect.Y2, 30);
  EXPECT_EQ(page().SaveDepth(), 2);
}

TEST_F(ClipRecordsTest, ASecondClipRectReplacesTheFirst) {
  const Lines lines = Translate(EmfBuilder().IntersectClipRect({0, 0, 80, 40}).IntersectClipRect({40, 40, 80, 80}));
  EXPECT_EQ(lines, Concat({kRectClip,
                           {"Q", "0 0 0 RG", "1 1 1 rg", "0.75 w", "q", "n", "30 812 30 -30 re", "W", "n"}}));
  EXPECT_EQ(page().SaveDepth(), 2) << "one level deep";
  EXPECT_EQ(parser().Clip().Rect.X1, 30);
  EXPECT_TRUE(parser().StateDirty());
}

TEST_F(ClipRecordsTest, ClosingALevelWritesThePenAndBrushOfTheMirror) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(3)
                                    .IntersectClipRect({0, 0, 80, 40})
                                    .CreatePen(1, PS_SOLID, 4, RGB(255, 0, 0))
                                    .SelectObject(1)
                                    .CreateBrush(2, BS_SOLID, RGB(0, 0, 255))
                                    .SelectObject(2)
                                    .IntersectClipRect({0, 0, 80, 40}));
  EXPECT_EQ(lines, Concat({kRectClip, {"1 0 0 RG", "1 J", "1 j", "3 w", "0 0 1 rg"},
                           {"Q", "1 0 0 RG", "0 0 1 rg", "1 J", "1 j", "3 w"}, kRectClip}));
}

// The "Q" takes back the dash written inside the level; the pen's is
// written again.
TEST_F(ClipRecordsTest, ADashedPenIsDashedAgainAfterItsClipLevelIsReplaced) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(2)
                                    .IntersectClipRect({0, 0, 80, 40})
                                    .CreatePen(1, PS_DASH, 1, 0)
                                    .SelectObject(1)
                                    .IntersectClipRect({0, 0, 80, 40}));
  EXPECT_EQ(lines, Concat({kRectClip, {"[4 4] 0 d"}, {"Q", "0 0 0 RG", "1 1 1 rg", "[4 4] 0 d", "0.75 w"},
                           kRectClip}));
}

TEST_F(ClipRecordsTest, RestoreDCClosesTheClipWithoutOpeningItAgain) {
  const Lines lines = Translate(EmfBuilder().SaveDC().IntersectClipRect({0, 0, 80, 40}).RestoreDC(-1));
  ASSERT_GT(lines.size(), kRectClip.size());
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 6), Concat({kRectClip, {"Q"}}));
  EXPECT_EQ(std::count(lines.begin() + 6, lines.end(), "q"), 0);
  EXPECT_FALSE(parser().Clip().Active);
  EXPECT_EQ(page().SaveDepth(), 1);
}

// ---- Path clips

TEST_F(ClipRecordsTest, SelectClipPathClipsToThePathWritten) {
  const Lines lines = Translate(EmfBuilder().BeginPath().Rectangle({0, 0, 80, 40}).EndPath().SelectClipPath());
  // The level opens before the path: nothing but path construction may
  // stand between the path and "W".
  EXPECT_EQ(lines, (Lines{"0 842 m", "n", "q", "0 842 m", "0 842 60 -30 re", "W", "n"}));
  EXPECT_TRUE(parser().Clip().Active);
  EXPECT_FALSE(parser().Clip().IsRect);
  EXPECT_FALSE(parser().Path().InPath);
}

TEST_F(ClipRecordsTest, APathOfEllipsesClipsToo) {
  const Lines lines = Translate(EmfBuilder().BeginPath().Ellipse({0, 0, 80, 80}).EndPath().SelectClipPath());
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"0 842 m", "n", "q", "0 842 m"}));
  EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"W", "n"}));
}

TEST_F(ClipRecordsTest, SelectClipPathEndsAnOpenBracket) {
  Translate(EmfBuilder().BeginPath().LineTo(40, 40).SelectClipPath());
  EXPECT_FALSE(parser().Path().InPath);
}

// A path already painted is gone: the level opens without a clip.
TEST_F(ClipRecordsTest, SelectClipPathAfterThePathWasPainted) {
  const Lines lines = Translate(EmfBuilder().BeginPath().LineTo(40, 40).EndPath().FillPath().SelectClipPath());
  EXPECT_EQ(lines, Concat({kBegin, {"30 812 l", "f*", "n", "q", "n"}}));
}

TEST_F(ClipRecordsTest, SelectClipPathReplacesAnOpenClip) {
  const Lines lines = Translate(EmfBuilder()
                                    .IntersectClipRect({0, 0, 80, 40})
                                    .BeginPath()
                                    .LineTo(40, 40)
                                    .LineTo(80, 0)
                                    .EndPath()
                                    .SelectClipPath(RGN_AND));
  EXPECT_EQ(lines, Concat({kRectClip, {"0 842 m", "n", "Q", "0.75 w", "0 0 0 RG", "1 1 1 rg", "q", "0 842 m"},
                           {"30 812 l", "60 842 l", "W", "n"}}));
  EXPECT_EQ(page().SaveDepth(), 2);
}

// ---- Region clips: rectangles in device pixels, one page device unit in
// from their left and top edges. (0, 0, 40, 40) is "1 841 29 -29 re" and
// (80, 0, 120, 40) "61 841 29 -29 re".

TEST_F(ClipRecordsTest, ExtSelectClipRgnClipsToTheRegionsRectangles) {
  const Lines expected = {"q", "n", "1 841 29 -29 re", "61 841 29 -29 re", "W", "n"};
  for (DWORD mode : {RGN_COPY, RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(Translate(EmfBuilder().ExtSelectClipRgn(mode, {{0, 0, 40, 40}, {80, 0, 120, 40}})), expected);
    EXPECT_TRUE(parser().Clip().Active);
    EXPECT_FALSE(parser().Clip().IsRect);
  }
}

TEST_F(ClipRecordsTest, ExtSelectClipRgnWithoutDataRemovesTheClip) {
  const Lines lines =
      Translate(EmfBuilder().IntersectClipRect({0, 0, 80, 40}).ExtSelectClipRgn(RGN_COPY, {}, true));
  EXPECT_EQ(lines, Concat({kRectClip, {"Q", "0.75 w", "0 0 0 RG", "1 1 1 rg"}}));
  EXPECT_FALSE(parser().Clip().Active);
  EXPECT_EQ(page().SaveDepth(), 1);
  // With no clip open there is nothing to remove.
  EXPECT_TRUE(Translate(EmfBuilder().ExtSelectClipRgn(RGN_COPY, {}, true)).empty());
}

TEST_F(ClipRecordsTest, ExtSelectClipRgnOfNoRectangles) {
  // The level opens; with no path the page writes no "W".
  EXPECT_EQ(Translate(EmfBuilder().ExtSelectClipRgn(RGN_COPY, {})), (Lines{"q", "n", "n"}));
  EXPECT_TRUE(parser().Clip().Active);
}

// Header: dwSize 32, iType 1, nCount, nRgnSize, rcBound; then the
// rectangles.
TEST_F(ClipRecordsTest, ARegionThatDoesNotFitIsIgnoredWithTheOpenClip) {
  // One rectangle of data, a count of 2.
  const Bytes countTooBig = RecordBytes(EMR_EXTSELECTCLIPRGN, {48, RGN_COPY, 32, 1, 2, 32, 0, 0, 40, 40, 0, 0, 40, 40});
  const Bytes countHuge =
      RecordBytes(EMR_EXTSELECTCLIPRGN, {48, RGN_COPY, 32, 1, 0xFFFFFFFFu, 16, 0, 0, 40, 40, 0, 0, 40, 40});
  // cbRgnData past the record's end, and smaller than the header.
  const Bytes sizePastEnd = RecordBytes(EMR_EXTSELECTCLIPRGN, {0x7FFFFFF0u, RGN_COPY, 32, 1, 1, 16, 0, 0, 40, 40, 0, 0, 40, 40});
  const Bytes sizeBelowHeader = RecordBytes(EMR_EXTSELECTCLIPRGN, {16, RGN_COPY, 32, 1, 0, 0});
  for (const Bytes* record : {&countTooBig, &countHuge, &sizePastEnd, &sizeBelowHeader}) {
    SCOPED_TRACE(record - &countTooBig);
    EXPECT_EQ(Translate(EmfBuilder().IntersectClipRect({0, 0, 80, 40}).Raw(*record)), kRectClip);
    EXPECT_TRUE(parser().Clip().Active);
    EXPECT_TRUE(parser().Clip().IsRect);
  }
}

TEST_F(ClipRecordsTest, ClipRecordsShorterThanTheirFieldsAreIgnored) {
  struct TCase {
    DWORD Type;
    std::initializer_list<std::uint32_t> Fields;  // one field short
  };
  const TCase cases[] = {
      {EMR_INTERSECTCLIPRECT, {0, 0, 80}},
      {EMR_SELECTCLIPPATH, {}},
      {EMR_EXTSELECTCLIPRGN, {0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    EXPECT_TRUE(Translate(EmfBuilder().Raw(RecordBytes(c.Type, c.Fields))).empty());
    EXPECT_FALSE(parser().Clip().Active);
  }
}

}  // namespace
}  // namespace kelvo
