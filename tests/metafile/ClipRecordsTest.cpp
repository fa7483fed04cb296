// Clipping: the clip records combine the clipping region by their modes,
// the region is saved and restored with the device context, and the page
// clips to it through levels of its own ("q", clip paths with "W n"):
// narrowing the region writes into the open level, widening it closes
// levels and writes the region again.
//
// Coordinates: the fixture's factor is 0.75 on a page of height 842 with
// Scale 1, so the logical point (x, y) is written as (0.75 x, 842 - 0.75 y).
// After the default state (black one-pixel pen, white brush), closing a
// level writes "0 0 0 RG", "1 1 1 rg" and "0.75 w".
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

// EMR_INTERSECTCLIPRECT (0, 0, 80, 40) and (40, 40, 80, 80).
const Lines kRect = {"0 842 60 -30 re"};
const Lines kOtherRect = {"30 812 30 -30 re"};
const Lines kClip = {"W", "n"};
const Lines kEvenOddClip = {"W*", "n"};
// The rectangle around the page that a complement is cut out of.
const Lines kAroundPage = {"-1 843 597 -844 re"};
// What a "Q" took back, written again.
const Lines kStateAgain = {"0 0 0 RG", "1 1 1 rg", "0.75 w"};
const Lines kBegin = {"0 842 m"};

// ---- Rectangles

TEST_F(ClipRecordsTest, IntersectClipRectOpensALevelWithItsRectangle) {
  EXPECT_EQ(Translate(EmfBuilder().IntersectClipRect({0, 0, 80, 40})), Concat({{"q"}, kRect, kClip}));
  EXPECT_TRUE(parser().ClipActive());
  EXPECT_EQ(page().SaveDepth(), 2);
}

TEST_F(ClipRecordsTest, ASecondClipRectNarrowsTheFirstInItsLevel) {
  const Lines lines = Translate(EmfBuilder().IntersectClipRect({0, 0, 80, 40}).IntersectClipRect({40, 40, 80, 80}));
  EXPECT_EQ(lines, Concat({{"q"}, kRect, kClip, kOtherRect, kClip}));
  EXPECT_EQ(page().SaveDepth(), 2);
}

TEST_F(ClipRecordsTest, ExcludeClipRectCutsTheRectangleOutOfThePage) {
  EXPECT_EQ(Translate(EmfBuilder().ExcludeClipRect({0, 0, 80, 40})),
            Concat({{"q"}, kAroundPage, kRect, kEvenOddClip}));
}

// ---- Save and restore

TEST_F(ClipRecordsTest, RestoreDCDropsWhatTheSavedLevelAdded) {
  const Lines lines = Translate(EmfBuilder()
                                    .IntersectClipRect({0, 0, 80, 40})
                                    .SaveDC()
                                    .IntersectClipRect({40, 40, 80, 80})
                                    .RestoreDC(-1));
  // The narrowing after the save stands in a level of its own, which the
  // restore closes: the clip from before the save is in force again
  // without being written twice.
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 12),
            Concat({{"q"}, kRect, kClip, {"q"}, kOtherRect, kClip, {"Q"}, kStateAgain}));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "q"), 2);
  EXPECT_TRUE(parser().ClipActive());
  EXPECT_EQ(page().SaveDepth(), 2);
}

TEST_F(ClipRecordsTest, RestoreDCWritesAgainAClipThatWasReplaced) {
  const Lines lines = Translate(EmfBuilder()
                                    .IntersectClipRect({0, 0, 80, 40})
                                    .SaveDC()
                                    .ExtSelectClipRgn(RGN_COPY, {{0, 0, 40, 40}})
                                    .RestoreDC(-1));
  const Lines region = {"0 842 30 -30 re"};
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 20),
            Concat({{"q"}, kRect, kClip, {"Q"}, kStateAgain, {"q"}, region, kClip, {"Q"}, kStateAgain, {"q"}, kRect,
                    kClip}));
  EXPECT_EQ(page().SaveDepth(), 2);
}

// A restore that the device context refuses (nothing saved) keeps the clip.
TEST_F(ClipRecordsTest, ARefusedRestoreKeepsTheClip) {
  // The restore still reads the pen back: the same pen, nothing to write.
  EXPECT_EQ(Translate(EmfBuilder().IntersectClipRect({0, 0, 80, 40}).RestoreDC(-1)),
            Concat({{"q"}, kRect, kClip}));
  EXPECT_TRUE(parser().ClipActive());
}

TEST_F(ClipRecordsTest, RestoreDCToNoClipClosesEveryLevel) {
  const Lines lines = Translate(EmfBuilder()
                                    .SaveDC()
                                    .IntersectClipRect({0, 0, 80, 40})
                                    .SaveDC()
                                    .IntersectClipRect({40, 40, 80, 80})
                                    .RestoreDC(1));
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 13),
            Concat({{"q"}, kRect, kClip, {"q"}, kOtherRect, kClip, {"Q", "Q"}, kStateAgain}));
  EXPECT_FALSE(parser().ClipActive());
  EXPECT_EQ(page().SaveDepth(), 1);
}

// ---- Paths, and the region modes

TEST_F(ClipRecordsTest, SelectClipPathClipsToThePathUnderTheFillMode) {
  // The path is taken into the clip level.
  const Lines path = {"0 842 60 -30 re"};
  const EmfBuilder bracket = EmfBuilder().BeginPath().Rectangle({0, 0, 80, 40}).EndPath();
  // ALTERNATE, the default, is the even-odd rule.
  EXPECT_EQ(Translate(EmfBuilder(bracket).SelectClipPath()), Concat({{"q"}, path, kEvenOddClip}));
  const EmfBuilder winding = EmfBuilder().SetPolyFillMode(WINDING).BeginPath().Rectangle({0, 0, 80, 40}).EndPath();
  EXPECT_EQ(Translate(EmfBuilder(winding).SelectClipPath()), Concat({{"q"}, path, kClip}));
  EXPECT_TRUE(parser().ClipActive());
  EXPECT_FALSE(parser().Path().InPath);
}

// Without a path to take the clip stays as it is.
TEST_F(ClipRecordsTest, SelectClipPathWithoutAPath) {
  EXPECT_EQ(Translate(EmfBuilder().BeginPath().LineTo(40, 40).EndPath().FillPath().SelectClipPath()),
            Concat({kBegin, {"30 812 l", "f*", "n"}}));
  EXPECT_FALSE(parser().ClipActive());
  EXPECT_FALSE(parser().Path().InPath);
  // A mode that GDI refuses drops the path and changes no clip.
  EXPECT_TRUE(Translate(EmfBuilder().BeginPath().LineTo(40, 40).EndPath().SelectClipPath(9)).empty());
  EXPECT_FALSE(parser().ClipActive());
}

// Each mode against the rectangle (0, 0, 80, 40) in force, with the path
// (40, 40, 80, 80): what the page holds after it.
TEST_F(ClipRecordsTest, TheModesOfAPathClip) {
  const Lines path = {"30 812 30 -30 re"};
  struct TCase {
    const char* Name;
    DWORD Mode;
    Lines After;  // after the rectangle's level and the bracket's lines
  };
  const TCase cases[] = {
      {"RGN_AND narrows in place", RGN_AND, Concat({path, kEvenOddClip})},
      {"RGN_DIFF narrows by the complement", RGN_DIFF, Concat({kAroundPage, path, kEvenOddClip})},
      {"RGN_COPY replaces", RGN_COPY, Concat({{"Q"}, kStateAgain, {"q"}, path, kEvenOddClip})},
      {"RGN_OR joins both parts in one path", RGN_OR, Concat({{"Q"}, kStateAgain, {"q"}, kRect, path, kClip})},
      {"RGN_XOR alternates both parts", RGN_XOR, Concat({{"Q"}, kStateAgain, {"q"}, kRect, path, kEvenOddClip})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Lines lines = Translate(EmfBuilder()
                                      .IntersectClipRect({0, 0, 80, 40})
                                      .BeginPath()
                                      .Rectangle({40, 40, 80, 80})
                                      .EndPath()
                                      .SelectClipPath(c.Mode));
    EXPECT_EQ(lines, Concat({{"q"}, kRect, kClip, c.After}));
  }
}

// Letters of word art: one path per letter, each united with the others.
TEST_F(ClipRecordsTest, UnionsOfSeveralPathsAreOnePath) {
  EmfBuilder b = EmfBuilder().SetPolyFillMode(WINDING).ExtSelectClipRgn(RGN_COPY, {}, true);
  for (LONG x : {0, 40, 80}) b.BeginPath().Rectangle({x, 0, x + 20, 20}).EndPath().SelectClipPath(RGN_OR);
  const Lines lines = Translate(b);
  // Over the whole surface the first union is the whole surface: nothing
  // clips until a later step narrows it.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "W"), 0);
  const Lines more = Dispatch(RecordBytes(EMR_INTERSECTCLIPRECT, {0, 0, 200, 200}));
  EXPECT_EQ(more, (Lines{"0 842 150 -150 re", "W", "n"}));

  EmfBuilder copy = EmfBuilder().SetPolyFillMode(WINDING);
  copy.BeginPath().Rectangle({0, 0, 20, 20}).EndPath().SelectClipPath(RGN_COPY);
  for (LONG x : {40, 80}) copy.BeginPath().Rectangle({x, 0, x + 20, 20}).EndPath().SelectClipPath(RGN_OR);
  const Lines letters = Translate(copy);
  const Lines last(letters.end() - 6, letters.end());
  EXPECT_EQ(last, (Lines{"q", "0 842 15 -15 re", "30 842 15 -15 re", "60 842 15 -15 re", "W", "n"}));
}

// A union with a complement cannot be one path: that operation is left
// out, so that the clip lets more through rather than less.
TEST_F(ClipRecordsTest, AUnionWithAComplementLetsMoreThrough) {
  const Lines lines = Translate(EmfBuilder()
                                    .SetPolyFillMode(WINDING)
                                    .IntersectClipRect({0, 0, 80, 40})
                                    .ExcludeClipRect({0, 0, 40, 40})
                                    .BeginPath()
                                    .Rectangle({40, 40, 80, 80})
                                    .EndPath()
                                    .SelectClipPath(RGN_OR));
  EXPECT_EQ(Lines(lines.end() - 5, lines.end()),
            (Lines{"q", "0 842 60 -30 re", "30 812 30 -30 re", "W", "n"}));
}

// A clip set while a path is built goes before the path, which goes on.
TEST_F(ClipRecordsTest, AClipInsideAPathBracketGoesBeforeThePath) {
  const Lines lines = Translate(EmfBuilder()
                                    .BeginPath()
                                    .LineTo(40, 40)
                                    .IntersectClipRect({0, 0, 80, 40})
                                    .LineTo(80, 0)
                                    .EndPath()
                                    .StrokePath());
  EXPECT_EQ(lines, Concat({{"q"}, kRect, kClip, kBegin, {"30 812 l", "60 842 l", "S", "n"}}));
}

// ---- Regions: rectangles in device pixels, taken as they are. (0, 0, 40,
// 40) is "0 842 30 -30 re" and (80, 0, 120, 40) "60 842 30 -30 re".

TEST_F(ClipRecordsTest, ExtSelectClipRgnClipsToTheRegionsRectangles) {
  EXPECT_EQ(Translate(EmfBuilder().ExtSelectClipRgn(RGN_COPY, {{0, 0, 40, 40}, {80, 0, 120, 40}})),
            (Lines{"q", "0 842 30 -30 re", "60 842 30 -30 re", "W", "n"}));
  EXPECT_TRUE(parser().ClipActive());
}

TEST_F(ClipRecordsTest, ExtSelectClipRgnWithoutData) {
  // RGN_COPY selects the default clipping: the whole surface.
  const Lines lines = Translate(EmfBuilder().IntersectClipRect({0, 0, 80, 40}).ExtSelectClipRgn(RGN_COPY, {}, true));
  EXPECT_EQ(lines, Concat({{"q"}, kRect, kClip, {"Q"}, kStateAgain}));
  EXPECT_FALSE(parser().ClipActive());
  EXPECT_EQ(page().SaveDepth(), 1);
  // Other modes need a region: nothing changes.
  EXPECT_EQ(Translate(EmfBuilder().IntersectClipRect({0, 0, 80, 40}).ExtSelectClipRgn(RGN_AND, {}, true)),
            Concat({{"q"}, kRect, kClip}));
  EXPECT_TRUE(Translate(EmfBuilder().ExtSelectClipRgn(RGN_COPY, {}, true)).empty());
}

// A region of no rectangles counts as no region.
TEST_F(ClipRecordsTest, ExtSelectClipRgnOfNoRectangles) {
  EXPECT_EQ(Translate(EmfBuilder().IntersectClipRect({0, 0, 80, 40}).ExtSelectClipRgn(RGN_COPY, {})),
            Concat({{"q"}, kRect, kClip, {"Q"}, kStateAgain}));
  EXPECT_FALSE(parser().ClipActive());
  EXPECT_EQ(Translate(EmfBuilder().IntersectClipRect({0, 0, 80, 40}).ExtSelectClipRgn(RGN_AND, {})),
            Concat({{"q"}, kRect, kClip}));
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
  // A mode that GDI refuses.
  const Bytes badMode = RecordBytes(EMR_EXTSELECTCLIPRGN, {48, 7, 32, 1, 1, 16, 0, 0, 40, 40, 0, 0, 40, 40});
  for (const Bytes* record : {&countTooBig, &countHuge, &sizePastEnd, &sizeBelowHeader, &badMode}) {
    SCOPED_TRACE(record - &countTooBig);
    EXPECT_EQ(Translate(EmfBuilder().IntersectClipRect({0, 0, 80, 40}).Raw(*record)), Concat({{"q"}, kRect, kClip}));
    EXPECT_TRUE(parser().ClipActive());
  }
}

TEST_F(ClipRecordsTest, ClipRecordsShorterThanTheirFieldsAreIgnored) {
  struct TCase {
    DWORD Type;
    std::initializer_list<std::uint32_t> Fields;  // one field short
  };
  const TCase cases[] = {
      {EMR_INTERSECTCLIPRECT, {0, 0, 80}},
      {EMR_EXCLUDECLIPRECT, {0, 0, 80}},
      {EMR_SELECTCLIPPATH, {}},
      {EMR_EXTSELECTCLIPRGN, {0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    EXPECT_TRUE(Translate(EmfBuilder().Raw(RecordBytes(c.Type, c.Fields))).empty());
    EXPECT_FALSE(parser().ClipActive());
  }
}

// A large clip written again after every restore that replaced it: what is
// written again is bounded, not the clip's size times the restores.
TEST_F(ClipRecordsTest, WritingAClipAgainIsBounded) {
  std::vector<POINTS> star;
  for (int i = 0; i < 2000; ++i) star.push_back({static_cast<SHORT>(i % 97), static_cast<SHORT>(i % 89)});
  EmfBuilder b;
  b.BeginPath().Polygon16(star).EndPath().SelectClipPath(RGN_COPY);
  for (int i = 0; i < 2000; ++i) b.SaveDC().ExtSelectClipRgn(RGN_COPY, {{0, 0, 10, 10}}).RestoreDC(-1);
  const Lines lines = TranslateAll(b);
  EXPECT_GT(lines.size(), 500000u) << "the clip is written again while the bound allows";
  EXPECT_LT(lines.size(), 1300000u);
  EXPECT_EQ(page().SaveDepth(), 2) << "every restore still closes what it must";
}

// Under a transform that turns the axes a rectangle clips to the turned
// rectangle.
TEST_F(ClipRecordsTest, AClipRectangleUnderATurnIsTurned) {
  const Lines lines =
      Translate(EmfBuilder().SetWorldTransform(test::Xform(0, 1, -1, 0, 100, 0)).IntersectClipRect({0, 0, 80, 40}));
  EXPECT_EQ(lines, (Lines{"q", "75 842 m", "75 782 l", "45 782 l", "45 842 l", "h", "W", "n"}));
}

}  // namespace
}  // namespace kelvo
