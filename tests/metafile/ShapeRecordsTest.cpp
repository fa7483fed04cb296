// Whole shapes: rectangles, rounded rectangles and ellipses with their
// paint rule, elliptic arcs, chords and pies in both arc directions, ArcTo
// and angle arcs with the current position they leave, single pixels, and
// filled regions.
//
// Coordinates: the fixture's factor is 0.75 on a page of height 842 with
// Scale 1, so the logical point (x, y) is written as (0.75 x, 842 - 0.75 y).
#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <string>
#include <vector>

#include "metafile/TEMWParser.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/metafile/TranslatorFixture.h"

namespace kelvo {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::Lines;
using test::RecordBytes;
using test::Xform;

class ShapeRecordsTest : public test::TranslatorFixture {};

using TAdd = std::function<void(EmfBuilder&)>;

Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

int CountOf(const Lines& lines, const std::string& op) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&op](const std::string& line) {
    return line.size() > op.size() && line.compare(line.size() - op.size() - 1, std::string::npos, " " + op) == 0;
  }));
}

bool EndsWith(const std::string& line, const std::string& end) {
  return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
}

// What EMR_BEGINPATH writes at the current position (0, 0).
const Lines kBegin = {"0 842 m"};

// ---- Rectangles, rounded rectangles and ellipses

TEST_F(ShapeRecordsTest, ShapesArePaintedByPenWidthAndBrush) {
  struct TCase {
    const char* Name;
    TAdd Setup;
    Lines Before;  // written by the setup
    Lines Paint;
  };
  const TCase cases[] = {
      // The default black pen and white brush: outlined and filled white.
      {"no pen selected yet, the default brush", [](EmfBuilder&) {}, {}, {"B"}},
      {"no pen selected yet, hollow brush", [](EmfBuilder& b) { b.SelectStockObject(NULL_BRUSH); }, {}, {"S"}},
      {"a pen, solid brush", [](EmfBuilder& b) { b.SelectStockObject(BLACK_PEN); }, {"0 0 0 RG", "0.75 w"}, {"B"}},
      {"a pen, hollow brush", [](EmfBuilder& b) { b.SelectStockObject(BLACK_PEN).SelectStockObject(NULL_BRUSH); },
       {"0 0 0 RG", "0.75 w"}, {"S"}},
      {"the null pen after a pen", [](EmfBuilder& b) { b.SelectStockObject(BLACK_PEN).SelectStockObject(NULL_PEN); },
       {"0 0 0 RG", "0.75 w"}, {"f"}},
      {"winding fill changes nothing",
       [](EmfBuilder& b) { b.SelectStockObject(BLACK_PEN).SetPolyFillMode(WINDING); }, {"0 0 0 RG", "0.75 w"},
       {"B"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EmfBuilder builder;
    c.Setup(builder);
    builder.Rectangle({0, 0, 80, 40});
    EXPECT_EQ(Translate(builder), Concat({c.Before, {"0 842 60 -30 re"}, c.Paint}));
  }
}

TEST_F(ShapeRecordsTest, ARectangleOfNoWidthOrHeightDrawsNothing) {
  EXPECT_EQ(Translate(EmfBuilder().Rectangle({40, 0, 40, 80})), (Lines{"n"}));
  EXPECT_EQ(Translate(EmfBuilder().Rectangle({0, 40, 80, 40})), (Lines{"n"}));
  // Inside a bracket the path built so far stays.
  EXPECT_EQ(Translate(EmfBuilder().BeginPath().LineTo(40, 40).Rectangle({40, 0, 40, 80}).EndPath().FillPath()),
            Concat({kBegin, {"30 812 l", "f*", "n"}}));
}

TEST_F(ShapeRecordsTest, RectangleCornersInAnyOrder) {
  EXPECT_EQ(Translate(EmfBuilder().Rectangle({80, 40, 0, 0})), (Lines{"0 842 60 -30 re", "B"}));
}

const Lines kEllipse = {"60 812 m", "60 795.4315 46.5685 782 30 782 c", "13.4315 782 0 795.4315 0 812 c",
                        "0 828.5685 13.4315 842 30 842 c", "46.5685 842 60 828.5685 60 812 c"};

TEST_F(ShapeRecordsTest, EllipseOutsideAndInsideABracket) {
  EXPECT_EQ(Translate(EmfBuilder().Ellipse({0, 0, 80, 80})), Concat({kEllipse, {"B"}}));
  EXPECT_EQ(Translate(EmfBuilder().BeginPath().Ellipse({0, 0, 80, 80})), Concat({kBegin, kEllipse}));
}

TEST_F(ShapeRecordsTest, RoundRectCornersAreMappedAsSizes) {
  const Lines atOrigin = {"15 842 m",
                          "45 842 l",
                          "53.2843 842 60 835.2843 60 827 c",
                          "60 797 l",
                          "60 788.7157 53.2843 782 45 782 c",
                          "15 782 l",
                          "6.7157 782 0 788.7157 0 797 c",
                          "0 827 l",
                          "0 835.2843 6.7157 842 15 842 c",
                          "h",
                          "B"};
  EXPECT_EQ(Translate(EmfBuilder().RoundRect({0, 0, 80, 80}, 40, 40)), atOrigin);
  // Moved by the world transform, the corners keep their size: 30 by 30
  // page device units, not 30 plus the offset of 75.
  const Lines moved = Translate(
      EmfBuilder().SetWorldTransform(test::Xform(1, 0, 0, 1, 100, 0)).RoundRect({0, 0, 80, 80}, 40, 40));
  ASSERT_EQ(moved.size(), atOrigin.size());
  EXPECT_EQ(moved[0], "90 842 m");
  EXPECT_EQ(moved[1], "120 842 l");
}

// ---- Elliptic arcs: the box (0, 0, 100, 100) with the radials (100, 50)
// and (50, 0) covers its upper right quarter counter-clockwise.

const Lines kUpperRightQuarter = {"37.4999 841.4999 m", "57.9344 841.4999 74.4999 824.9344 74.4999 804.4999 c"};

EmfBuilder Clockwise() {
  EmfBuilder b;
  b.SetArcDirection(AD_CLOCKWISE);
  return b;
}

TEST_F(ShapeRecordsTest, ArcFollowsTheArcDirection) {
  EXPECT_EQ(Translate(EmfBuilder().Arc({0, 0, 100, 100}, {100, 50}, {50, 0})),
            Concat({kUpperRightQuarter, {"S"}}));
  const Lines rest = Translate(Clockwise().Arc({0, 0, 100, 100}, {100, 50}, {50, 0}));
  ASSERT_EQ(rest.size(), 5u);
  EXPECT_EQ(rest.front(), "74.4999 804.4999 m");
  EXPECT_EQ(CountOf(rest, "c"), 3) << "three quarters";
  EXPECT_TRUE(EndsWith(rest[3], " 37.4999 841.4999 c")) << rest[3] << ": ends at the top";
  EXPECT_EQ(rest.back(), "S");
  EXPECT_EQ(parser().Path().CurrentPos.X, 0) << "an arc leaves the current position";
}

// Windows plays arcs counter-clockwise in logical space: a mapping that
// mirrors one axis turns them round on the page, and two mirrored axes
// keep them as they are. From the start radial (100, 50) to the end radial
// (50, 0) is a quarter turn in logical space whatever the mapping; on the
// page the other way round it would be three.
TEST_F(ShapeRecordsTest, AMirroringMappingTurnsArcsRound) {
  struct TCase {
    const char* Name;
    LONG ViewportX, ViewportY;
  };
  const TCase cases[] = {
      {"y mirrored", 1, -1},
      {"x mirrored", -1, 1},
      {"both mirrored", -1, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto mapped = [&c] {
      EmfBuilder b;
      b.SetMapMode(MM_ANISOTROPIC).SetWindowExt(1, 1).SetViewportExt(c.ViewportX, c.ViewportY);
      b.SetViewportOrg(200, 200);
      return b;
    };
    EXPECT_EQ(CountOf(Translate(mapped().Arc({0, 0, 100, 100}, {100, 50}, {0, 50})), "c"), 2) << "half a turn";
    EXPECT_EQ(CountOf(Translate(mapped().Arc({0, 0, 100, 100}, {100, 50}, {50, 0})), "c"), 1);
    EXPECT_EQ(CountOf(Translate(mapped().Pie({0, 0, 100, 100}, {100, 50}, {50, 0})), "c"), 1);
    EXPECT_EQ(CountOf(Translate(mapped().ArcTo({0, 0, 100, 100}, {100, 50}, {50, 0})), "c"), 1);
    EXPECT_EQ(CountOf(Translate(mapped().Chord({0, 0, 100, 100}, {100, 50}, {50, 0})), "c"), 1);
  }
  const Lines byWorld =
      Translate(EmfBuilder().SetWorldTransform(Xform(1, 0, 0, -1, 0, 200)).Arc({0, 0, 100, 100}, {100, 50}, {50, 0}));
  EXPECT_EQ(CountOf(byWorld, "c"), 1) << "a world transform that mirrors";
}

TEST_F(ShapeRecordsTest, ArcsUnderAMirroredYAxisRunTheOtherWayOnThePage) {
  const std::optional<test::RenderedPage> raster = Render(EmfBuilder()
                                                            .Handles(2)
                                                            .SetMapMode(MM_ANISOTROPIC)
                                                            .SetWindowExt(1, 1)
                                                            .SetViewportExt(1, -1)
                                                            .SetViewportOrg(0, 200)
                                                            .CreatePen(1, PS_SOLID, 6, 0)
                                                            .SelectObject(1)
                                                            .Arc({0, 0, 100, 100}, {100, 50}, {50, 0})
                                                            .MoveTo(240, 50)
                                                            .AngleArc({200, 50}, 40, 0, 90));
  ASSERT_TRUE(raster);
  // Logical y runs up the page: from the right, counter-clockwise in
  // logical space goes down the page.
  EXPECT_TRUE(raster->Is(85, 185, test::kBlackPixel)) << "the arc's lower right";
  EXPECT_TRUE(raster->Is(85, 115, test::kWhitePixel)) << "no arc at the upper right";
  EXPECT_TRUE(raster->Is(228, 178, test::kBlackPixel)) << "the angle arc's lower right";
  EXPECT_TRUE(raster->Is(228, 122, test::kWhitePixel)) << "no angle arc at the upper right";
}

TEST_F(ShapeRecordsTest, ChordEndsAtTheArcsFirstPoint) {
  EXPECT_EQ(Translate(EmfBuilder().Chord({0, 0, 100, 100}, {100, 50}, {50, 0})),
            Concat({kUpperRightQuarter, {"37.5 841.5 l", "B*"}}));
  const Lines rest = Translate(Clockwise().Chord({0, 0, 100, 100}, {100, 50}, {50, 0}));
  EXPECT_EQ(rest.front(), "74.4999 804.4999 m");
  EXPECT_EQ(rest[rest.size() - 2], "74.5 804.5 l");
}

TEST_F(ShapeRecordsTest, PieFollowsTheArcDirection) {
  EXPECT_EQ(Translate(EmfBuilder().Pie({0, 0, 100, 100}, {100, 50}, {50, 0})),
            Concat({kUpperRightQuarter, {"37.5 804.5 l", "37.5 841.5 m", "37.5 804.5 l", "B*"}}));
  const Lines rest = Translate(Clockwise().SelectStockObject(NULL_PEN).Pie({0, 0, 100, 100}, {100, 50}, {50, 0}));
  ASSERT_EQ(rest.size(), 8u);
  EXPECT_EQ(rest.front(), "74.4999 804.4999 m");
  EXPECT_EQ(CountOf(rest, "c"), 3);
  EXPECT_EQ(Lines(rest.end() - 4, rest.end()), (Lines{"37.5 804.5 l", "74.5 804.5 m", "37.5 804.5 l", "f*"}));
}

TEST_F(ShapeRecordsTest, ArcsInsideABracketAreNotPainted) {
  EXPECT_EQ(Translate(EmfBuilder().BeginPath().Arc({0, 0, 100, 100}, {100, 50}, {50, 0})),
            Concat({kBegin, kUpperRightQuarter}));
  EXPECT_EQ(Translate(EmfBuilder().BeginPath().Chord({0, 0, 100, 100}, {100, 50}, {50, 0})),
            Concat({kBegin, kUpperRightQuarter, {"37.5 841.5 l"}}));
}

TEST_F(ShapeRecordsTest, ArcToDrawsFromTheCurrentPositionAndMovesIt) {
  const Lines lines = Translate(EmfBuilder().ArcTo({0, 0, 100, 100}, {100, 50}, {50, 0}));
  // The line ends where the start radial meets the ellipse, (100, 50).
  EXPECT_EQ(lines, Concat({{"0 842 m", "75 804.5 l"}, kUpperRightQuarter, {"S"}}));
  EXPECT_EQ(parser().Path().CurrentPos.X, 50);
  EXPECT_EQ(parser().Path().CurrentPos.Y, 0);
  // A radial far out still meets the ellipse on its ray.
  Translate(EmfBuilder().MoveTo(80, 80).ArcTo({0, 0, 100, 100}, {1000, 50}, {50, -1000}));
  EXPECT_EQ(parser().Path().CurrentPos.X, 50);
  EXPECT_EQ(parser().Path().CurrentPos.Y, 0);
}

// Centre (100, 100), radius 40, from 0 degrees: the line to the start point
// ends at (140, 100), "105 767".
TEST_F(ShapeRecordsTest, AngleArcSweepsGiveTheShapeAndTheCurrentPosition) {
  struct TCase {
    float Sweep;
    int Curves;  // "c" lines
    TPoint Position;
  };
  const TCase cases[] = {
      {360, 4, {140, 100}}, {-360, 4, {140, 100}}, {720, 4, {140, 100}}, {359.9f, 4, {140, 100}},
      {90, 1, {100, 60}},   {-90, 1, {100, 140}},  {180, 2, {60, 100}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Sweep);
    const Lines lines = Translate(EmfBuilder().AngleArc({100, 100}, 40, 0, c.Sweep));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"0 842 m", "105 767 l"}));
    EXPECT_EQ(CountOf(lines, "c"), c.Curves);
    EXPECT_EQ(lines.back(), "S");
    EXPECT_EQ(parser().Path().CurrentPos.X, c.Position.X);
    EXPECT_EQ(parser().Path().CurrentPos.Y, c.Position.Y);
  }
}

TEST_F(ShapeRecordsTest, ANegativeAngleArcSweepRunsClockwise) {
  // From the right of the centre down to below it (y grows downwards).
  EXPECT_EQ(Translate(EmfBuilder().AngleArc({100, 100}, 40, 0, -90)),
            (Lines{"0 842 m", "105 767 l", "104.4999 766.9999 m", "104.4999 750.7075 91.2923 737.4999 74.9999 737.4999 c",
                   "S"}));
}

TEST_F(ShapeRecordsTest, AngleArcWithAnglesThatAreNotNumbersIsIgnored) {
  const Bytes nanStart = RecordBytes(EMR_ANGLEARC, {100, 100, 40, 0x7FC00000u, 0});
  const Bytes infiniteSweep = RecordBytes(EMR_ANGLEARC, {100, 100, 40, 0, 0x7F800000u});
  EXPECT_TRUE(Translate(EmfBuilder().Raw(nanStart)).empty());
  EXPECT_TRUE(Translate(EmfBuilder().Raw(infiniteSweep)).empty());
}

// ---- Single pixels: (40, 40) covers one pixel of the reference device,
// 0.75 by 0.75 page device units centred on "30 812": a stroke 0.75 wide
// from "29.625 812" to "30.375 812".

TEST_F(ShapeRecordsTest, PixelIsAStrokeAcrossOnePixelInItsOwnColour) {
  struct TCase {
    const char* Name;
    TAdd Setup;
    COLORREF Color;
    Lines Before;
    Lines Expected;
  };
  const Lines stroke = {"29.625 812 m", "30.375 812 l", "S"};
  const TCase cases[] = {
      {"the pen's colour and a width of one pixel", [](EmfBuilder& b) { b.SelectStockObject(BLACK_PEN); },
       RGB(0, 0, 0), {"0 0 0 RG", "0.75 w"}, Concat({{"n"}, stroke})},
      {"another colour, no pen yet", [](EmfBuilder&) {}, RGB(255, 0, 0), {},
       Concat({{"n", "1 0 0 RG"}, stroke, {"0 0 0 RG"}})},
      {"a wide pen of the same colour",
       [](EmfBuilder& b) { b.Handles(2).CreatePen(1, PS_SOLID, 4, RGB(0, 0, 255)).SelectObject(1); },
       RGB(0, 0, 255), {"0 0 1 RG", "1 J", "1 j", "3 w"}, Concat({{"n", "0.75 w", "0 J"}, stroke, {"3 w", "1 J"}})},
      {"the null pen does not hide a pixel",
       [](EmfBuilder& b) { b.SelectStockObject(BLACK_PEN).SelectStockObject(NULL_PEN); }, RGB(0, 0, 0),
       {"0 0 0 RG", "0.75 w"}, Concat({{"n"}, stroke})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EmfBuilder builder;
    c.Setup(builder);
    builder.SetPixel(40, 40, c.Color);
    EXPECT_EQ(Translate(builder), Concat({c.Before, c.Expected}));
  }
}

// A pixel is no part of the path that the bracket is building: it is
// painted beside it, and the path is stroked whole afterwards.
TEST_F(ShapeRecordsTest, PixelInsideABracketIsPaintedBesideThePath) {
  EXPECT_EQ(Translate(EmfBuilder().BeginPath().LineTo(40, 40).SetPixel(0, 0, RGB(255, 0, 0)).EndPath().StrokePath()),
            (Lines{"n", "1 0 0 RG", "-0.375 842 m", "0.375 842 l", "S", "0 0 0 RG", "0 842 m", "30 812 l", "S", "n"}));
}

// ---- Filled regions: rectangles in logical units, taken as they are:
// (0, 0, 40, 40) is "0 842 30 -30 re" and (80, 0, 120, 40) "60 842 30 -30 re".

const std::vector<RECTL> kTwoRects = {{0, 0, 40, 40}, {80, 0, 120, 40}};
const Lines kTwoRectLines = {"n", "0 842 30 -30 re", "60 842 30 -30 re"};

TEST_F(ShapeRecordsTest, FillRgnPaintsWithTheRecordsBrush) {
  struct TCase {
    const char* Name;
    TAdd Setup;
    DWORD Brush;
    Lines Expected;
  };
  const TCase cases[] = {
      // The selected brush is the default white one, written back after a
      // brush of another colour.
      {"a created black brush", [](EmfBuilder& b) { b.Handles(2).CreateBrush(1, BS_SOLID, 0); }, 1,
       Concat({{"0 0 0 rg"}, kTwoRectLines, {"f", "n", "1 1 1 rg"}})},
      {"a stock brush of its own colour", [](EmfBuilder&) {}, GRAY_BRUSH | ENHMETA_STOCK_OBJECT,
       Concat({{"0.502 0.502 0.502 rg"}, kTwoRectLines, {"f", "n", "1 1 1 rg"}})},
      {"a table brush of its own colour",
       [](EmfBuilder& b) { b.Handles(2).CreateBrush(1, BS_SOLID, RGB(255, 0, 0)); }, 1,
       Concat({{"1 0 0 rg"}, kTwoRectLines, {"f", "n", "1 1 1 rg"}})},
      {"a hatched table brush: its pattern",
       [](EmfBuilder& b) { b.Handles(2).CreateBrush(1, BS_HATCHED, RGB(255, 0, 0), 2); }, 1,
       Concat({{"/Pattern cs", "/P1 scn"}, kTwoRectLines, {"f", "n", "1 1 1 rg"}})},
      {"the null brush", [](EmfBuilder&) {}, NULL_BRUSH | ENHMETA_STOCK_OBJECT, Concat({kTwoRectLines, {"n"}})},
      {"an index outside the table: the selected brush", [](EmfBuilder&) {}, 7,
       Concat({kTwoRectLines, {"f", "n"}})},
      {"an empty slot, a hollow brush selected", [](EmfBuilder& b) { b.Handles(2).SelectStockObject(NULL_BRUSH); },
       1, Concat({kTwoRectLines, {"n"}})},
      {"a pen's slot: the selected brush",
       [](EmfBuilder& b) { b.Handles(2).CreatePen(1, PS_SOLID, 1, RGB(0, 255, 0)); }, 1,
       Concat({kTwoRectLines, {"f", "n"}})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EmfBuilder builder;
    c.Setup(builder);
    builder.FillRgn(test::kNoBounds, c.Brush, kTwoRects);
    EXPECT_EQ(Translate(builder), c.Expected);
  }
}

// FillRgn maps its region like the corners of a figure.
TEST_F(ShapeRecordsTest, FillRgnIsMappedLikeAFigure) {
  const Lines lines = Translate(EmfBuilder()
                                    .SetMapMode(MM_ANISOTROPIC)
                                    .SetWindowExt(100, 100)
                                    .SetViewportExt(50, 50)
                                    .SetViewportOrg(40, 20)
                                    .FillRgn(test::kNoBounds, WHITE_BRUSH | ENHMETA_STOCK_OBJECT, kTwoRects));
  EXPECT_EQ(lines, (Lines{"n", "30 827 15 -15 re", "60 827 15 -15 re", "f", "n"}));
}

TEST_F(ShapeRecordsTest, FillRgnWithoutRectanglesOrData) {
  EXPECT_EQ(Translate(EmfBuilder().FillRgn(test::kNoBounds, BLACK_BRUSH | ENHMETA_STOCK_OBJECT, {})),
            (Lines{"0 0 0 rg", "n", "f", "n", "1 1 1 rg"}));
  EXPECT_TRUE(Translate(EmfBuilder().Record(EMR_FILLRGN, test::kNoBounds, 0u, 0u)).empty());
}

// Header: dwSize 32, iType 1, nCount, nRgnSize, rcBound.
TEST_F(ShapeRecordsTest, FillRgnWhoseRegionDoesNotFitIsIgnored) {
  const DWORD stock = BLACK_BRUSH | ENHMETA_STOCK_OBJECT;
  // One rectangle of data, a count of 2.
  const Bytes countTooBig = RecordBytes(EMR_FILLRGN, {0, 0, 0, 0, 48, stock, 32, 1, 2, 32, 0, 0, 40, 40, 0, 0, 40, 40});
  // A huge count.
  const Bytes countHuge =
      RecordBytes(EMR_FILLRGN, {0, 0, 0, 0, 48, stock, 32, 1, 0x10000000u, 16, 0, 0, 40, 40, 0, 0, 40, 40});
  // cbRgnData past the record's end.
  const Bytes sizePastEnd = RecordBytes(EMR_FILLRGN, {0, 0, 0, 0, 64, stock, 32, 1, 1, 16, 0, 0, 40, 40, 0, 0, 40, 40});
  // cbRgnData smaller than the header.
  const Bytes sizeBelowHeader = RecordBytes(EMR_FILLRGN, {0, 0, 0, 0, 16, stock, 32, 1, 0, 0});
  for (const Bytes* record : {&countTooBig, &countHuge, &sizePastEnd, &sizeBelowHeader}) {
    SCOPED_TRACE(record - &countTooBig);
    EXPECT_TRUE(Translate(EmfBuilder().Raw(*record)).empty());
  }
}

TEST_F(ShapeRecordsTest, ShapeRecordsShorterThanTheirFieldsAreIgnored) {
  struct TCase {
    DWORD Type;
    std::initializer_list<std::uint32_t> Fields;  // one field short
  };
  const TCase cases[] = {
      {EMR_RECTANGLE, {0, 0, 80}},
      {EMR_ELLIPSE, {0, 0, 80}},
      {EMR_ROUNDRECT, {0, 0, 80, 80, 10}},
      {EMR_ARC, {0, 0, 100, 100, 100, 50, 50}},
      {EMR_CHORD, {0, 0, 100, 100, 100, 50, 50}},
      {EMR_PIE, {0, 0, 100, 100, 100, 50, 50}},
      {EMR_ARCTO, {0, 0, 100, 100, 100, 50, 50}},
      {EMR_ANGLEARC, {100, 100, 40, 0}},
      {EMR_SETPIXELV, {40, 40}},
      {EMR_FILLRGN, {0, 0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    EXPECT_TRUE(Translate(EmfBuilder().Raw(RecordBytes(c.Type, c.Fields))).empty());
  }
}

}  // namespace
}  // namespace kelvo
