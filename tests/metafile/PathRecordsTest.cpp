// The path bracket and the records drawn from points: moves and lines,
// polylines, polygons, Bezier curves, poly-polys and point-type drawings,
// their paint operators, and records whose counts do not fit.
//
// Coordinates: the fixture's factor is 0.75 on a page of height 842 with
// Scale 1, so the logical point (x, y) is written as (0.75 x, 842 - 0.75 y):
// (0, 0) "0 842", (40, 40) "30 812", (80, 0) "60 842", (80, 80) "60 782",
// (0, 80) "0 782".
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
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
using test::kNoBounds;
using test::RecordBytes;

class PathRecordsTest : public test::TranslatorFixture {};

constexpr BYTE kMove = 6, kLine = 2, kBezier = 4, kClose = 1;

Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// What EMR_BEGINPATH writes at the current position (0, 0).
const Lines kBegin = {"0 842 m"};

// ---- The bracket

TEST_F(PathRecordsTest, BracketOfALineStrokedWithTheSolidPen) {
  const Lines lines = Translate(EmfBuilder().BeginPath().LineTo(40, 40).EndPath().StrokePath());
  EXPECT_EQ(lines, (Lines{"0 842 m", "30 812 l", "S", "n"}));
  EXPECT_FALSE(parser().Path().InPath);
}

TEST_F(PathRecordsTest, BracketStartsAtTheCurrentPosition) {
  const Lines lines = Translate(EmfBuilder().MoveTo(80, 80).BeginPath());
  EXPECT_EQ(lines, (Lines{"60 782 m"}));
  EXPECT_TRUE(parser().Path().InPath);
}

TEST_F(PathRecordsTest, PathPaintRecordsFollowPenBrushAndFillMode) {
  enum TPen { kSolidPen, kNullPen };
  enum TBrush { kSolidBrush, kHollowBrush };
  struct TCase {
    const char* Name;
    DWORD Paint;
    TPen Pen;
    TBrush Brush;
    int FillMode;
    Lines Expected;  // after the path
  };
  const TCase cases[] = {
      {"fill, alternate", EMR_FILLPATH, kSolidPen, kSolidBrush, ALTERNATE, {"f*", "n"}},
      {"fill, winding", EMR_FILLPATH, kSolidPen, kSolidBrush, WINDING, {"f", "n"}},
      {"fill, hollow", EMR_FILLPATH, kSolidPen, kHollowBrush, ALTERNATE, {"n"}},
      {"stroke and fill, alternate", EMR_STROKEANDFILLPATH, kSolidPen, kSolidBrush, ALTERNATE, {"h", "B*", "n"}},
      {"stroke and fill, winding", EMR_STROKEANDFILLPATH, kSolidPen, kSolidBrush, WINDING, {"h", "B", "n"}},
      {"stroke and fill, null pen", EMR_STROKEANDFILLPATH, kNullPen, kSolidBrush, ALTERNATE, {"h", "f*", "n"}},
      {"stroke and fill, null pen, winding", EMR_STROKEANDFILLPATH, kNullPen, kSolidBrush, WINDING, {"h", "f", "n"}},
      {"stroke and fill, hollow", EMR_STROKEANDFILLPATH, kSolidPen, kHollowBrush, ALTERNATE, {"h", "S", "n"}},
      {"stroke and fill, nothing", EMR_STROKEANDFILLPATH, kNullPen, kHollowBrush, ALTERNATE, {"h", "n", "n"}},
      {"stroke", EMR_STROKEPATH, kSolidPen, kSolidBrush, ALTERNATE, {"S", "n"}},
      {"stroke, null pen", EMR_STROKEPATH, kNullPen, kSolidBrush, ALTERNATE, {"n", "n"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EmfBuilder builder;
    if (c.Pen == kNullPen) builder.SelectStockObject(NULL_PEN);
    if (c.Brush == kHollowBrush) builder.SelectStockObject(NULL_BRUSH);
    builder.SetPolyFillMode(c.FillMode).BeginPath().LineTo(40, 40).EndPath().Record(c.Paint, test::kNoBounds);
    EXPECT_EQ(Translate(builder), Concat({kBegin, {"30 812 l"}, c.Expected}));
    EXPECT_FALSE(parser().Path().InPath);
  }
}

TEST_F(PathRecordsTest, PaintingWithoutEndPathClosesTheBracket) {
  const Lines lines = Translate(EmfBuilder().BeginPath().LineTo(40, 40).FillPath().LineTo(80, 0));
  EXPECT_EQ(lines, Concat({kBegin, {"30 812 l", "f*", "n", "30 812 m", "60 842 l", "S"}}));
}

TEST_F(PathRecordsTest, AbortPathDiscardsThePath) {
  const Lines lines = Translate(EmfBuilder().BeginPath().LineTo(40, 40).AbortPath().LineTo(80, 0));
  EXPECT_EQ(lines, Concat({kBegin, {"30 812 l", "n", "30 812 m", "60 842 l", "S"}}));
  EXPECT_FALSE(parser().Path().InPath);
}

TEST_F(PathRecordsTest, CloseFigureClosesOnlyInsideABracket) {
  // Outside, the line has been painted: "h" would have no current point.
  EXPECT_EQ(Translate(EmfBuilder().LineTo(40, 40).CloseFigure()), (Lines{"0 842 m", "30 812 l", "S"}));
  EXPECT_EQ(Translate(EmfBuilder().BeginPath().LineTo(40, 40).LineTo(80, 0).CloseFigure().EndPath().FillPath()),
            Concat({kBegin, {"30 812 l", "60 842 l", "h", "f*", "n"}}));
}

TEST_F(PathRecordsTest, ABracketNeverClosedIsNeverPainted) {
  const Lines lines = Translate(EmfBuilder().BeginPath().Rectangle({0, 0, 80, 40}).Polygon16({{0, 0}, {40, 40}}));
  EXPECT_EQ(lines, Concat({kBegin, {"0 842 60 -30 re", "0 842 m", "30 812 l", "h"}}));
  EXPECT_TRUE(parser().Path().InPath);
}

// The state that paints a path is the one in force at its painting record:
// what is selected or clipped between the bracket and the paint is written
// before the path, and what other records draw meanwhile goes beside it.
TEST_F(PathRecordsTest, WhatHappensBeforeThePaintStandsBeforeThePath) {
  struct TCase {
    const char* Name;
    std::function<void(EmfBuilder&)> Between;
    DWORD Paint;
    Lines Expected;
  };
  const Lines kPath = {"0 842 m", "0 842 60 -30 re"};
  const TCase cases[] = {
      {"a brush", [](EmfBuilder& b) { b.CreateBrush(1, BS_SOLID, RGB(255, 0, 0)).SelectObject(1); }, EMR_FILLPATH,
       Concat({{"1 0 0 rg"}, kPath, {"f*", "n"}})},
      {"a dashed pen", [](EmfBuilder& b) { b.CreatePen(1, PS_DASH, 2, RGB(0, 0, 255)).SelectObject(1); },
       EMR_STROKEPATH, Concat({{"0 0 1 RG", "[4 4] 0 d", "1 J", "1 j", "1.5 w"}, kPath, {"S", "n"}})},
      {"a clip", [](EmfBuilder& b) { b.IntersectClipRect({0, 0, 40, 40}); }, EMR_STROKEANDFILLPATH,
       Concat({{"q", "0 842 30 -30 re", "W", "n"}, kPath, {"B*", "n"}})},
      {"a line of its own", [](EmfBuilder& b) { b.LineTo(40, 40); }, EMR_FILLPATH,
       Concat({{"0 842 m", "30 812 l", "S"}, kPath, {"f*", "n"}})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EmfBuilder builder;
    builder.Handles(2).BeginPath().Rectangle({0, 0, 80, 40}).EndPath();
    c.Between(builder);
    builder.Record(c.Paint, kNoBounds);
    EXPECT_EQ(Translate(builder), c.Expected);
  }
}

TEST_F(PathRecordsTest, StrokeAndFillClosesOpenFiguresBeforeStroking) {
  const Lines lines = Translate(EmfBuilder()
                                    .BeginPath()
                                    .Polyline16({{0, 0}, {40, 40}, {80, 0}})
                                    .Polygon16({{0, 80}, {40, 80}, {40, 120}})
                                    .EndPath()
                                    .StrokeAndFillPath());
  EXPECT_EQ(lines, (Lines{"0 842 m", "0 842 m", "30 812 l", "60 842 l", "h", "0 782 m", "30 782 l",
                          "30 752 l", "h", "B*", "n"}));

  const std::optional<test::RenderedPage> raster = Render(EmfBuilder()
                                                            .Handles(2)
                                                            .CreatePen(1, PS_SOLID, 20, 0)
                                                            .SelectObject(1)
                                                            .BeginPath()
                                                            .Polyline16({{20, 20}, {120, 20}, {120, 120}})
                                                            .EndPath()
                                                            .StrokeAndFillPath());
  ASSERT_TRUE(raster);
  EXPECT_TRUE(raster->Is(60, 66, test::kBlackPixel)) << "the stroked closing edge, outside the fill";
  EXPECT_TRUE(raster->Is(100, 50, test::kWhitePixel)) << "the white brush inside";
}

TEST_F(PathRecordsTest, APathIsFilledWithTheBrushSelectedAfterItsBracket) {
  const std::optional<test::RenderedPage> raster = Render(EmfBuilder()
                                                            .Handles(2)
                                                            .SelectStockObject(NULL_PEN)
                                                            .BeginPath()
                                                            .Rectangle({10, 10, 50, 50})
                                                            .EndPath()
                                                            .CreateBrush(1, BS_SOLID, RGB(255, 0, 0))
                                                            .SelectObject(1)
                                                            .IntersectClipRect({0, 0, 30, 100})
                                                            .FillPath());
  ASSERT_TRUE(raster);
  EXPECT_TRUE(raster->Is(20, 30, test::kRedPixel));
  EXPECT_TRUE(raster->Is(40, 30, test::kWhitePixel)) << "outside the clip set before the paint";
}

// ---- Current position and lines

TEST_F(PathRecordsTest, MoveWritesOnlyInsideABracket) {
  EXPECT_TRUE(Translate(EmfBuilder().MoveTo(40, 40)).empty());
  EXPECT_EQ(parser().Path().CurrentPos.X, 40);
  EXPECT_EQ(parser().Path().CurrentPos.Y, 40);
  EXPECT_EQ(Translate(EmfBuilder().BeginPath().MoveTo(80, 0)), Concat({kBegin, {"60 842 m"}}));
}

TEST_F(PathRecordsTest, MoveInsideABracketEndsTextMode) {
  Translate(EmfBuilder().BeginPath());
  parser().SetTextMode(true);
  parser().SetTextColor(RGB(0, 255, 0));  // as after text in green
  EXPECT_EQ(Dispatch(RecordBytes(EMR_MOVETOEX, {80, 0})), (Lines{"1 1 1 rg", "60 842 m"}));
  EXPECT_FALSE(parser().TextMode());
}

TEST_F(PathRecordsTest, EveryLineOutsideABracketIsItsOwnPath) {
  const Lines lines = Translate(EmfBuilder().LineTo(40, 40).LineTo(80, 0));
  EXPECT_EQ(lines, (Lines{"0 842 m", "30 812 l", "S", "30 812 m", "60 842 l", "S"}));
  EXPECT_EQ(parser().Path().CurrentPos.X, 80);
  EXPECT_EQ(parser().Path().CurrentPos.Y, 0);
}

TEST_F(PathRecordsTest, LineWithTheNullPenEndsItsPathUnpainted) {
  EXPECT_EQ(Translate(EmfBuilder().SelectStockObject(NULL_PEN).LineTo(40, 40)), (Lines{"0 842 m", "30 812 l", "n"}));
}

// ---- Poly records outside a bracket (solid pen, solid brush, ALTERNATE)

using TAdd = std::function<void(EmfBuilder&)>;

const std::vector<POINTL> kThree32 = {{0, 0}, {40, 40}, {80, 0}};
const std::vector<POINTS> kThree16 = {{0, 0}, {40, 40}, {80, 0}};
const std::vector<POINTS> kBezier4 = {{0, 0}, {40, 40}, {80, 40}, {80, 0}};
const Lines kLine3 = {"0 842 m", "30 812 l", "60 842 l"};

struct TPolyCase {
  const char* Name;
  TAdd Add;
  Lines Expected;
  TPoint Position;  // afterwards; every case starts at (80, 80), "60 782"
};

TEST_F(PathRecordsTest, PolyRecordsOutsideABracket) {
  const TPolyCase cases[] = {
      {"polyline", [](EmfBuilder& b) { b.Poly(EMR_POLYLINE, kThree32); }, Concat({{"n"}, kLine3, {"S"}}), {80, 80}},
      {"polyline16", [](EmfBuilder& b) { b.Polyline16(kThree16); }, Concat({{"n"}, kLine3, {"S"}}), {80, 80}},
      {"polyline of no points", [](EmfBuilder& b) { b.Polyline16({}); }, {}, {80, 80}},
      {"polygon", [](EmfBuilder& b) { b.Poly(EMR_POLYGON, kThree32); }, Concat({{"n"}, kLine3, {"h", "B*"}}),
       {80, 80}},
      {"polygon16", [](EmfBuilder& b) { b.Polygon16(kThree16); }, Concat({{"n"}, kLine3, {"h", "B*"}}), {80, 80}},
      {"polygon of one point", [](EmfBuilder& b) { b.Polygon16({{0, 0}}); }, {"n", "0 842 m", "h", "B*"}, {80, 80}},
      {"polygon of no points", [](EmfBuilder& b) { b.Poly(EMR_POLYGON, {}); }, {}, {80, 80}},
      {"polylineto", [](EmfBuilder& b) { b.Poly(EMR_POLYLINETO, kThree32); },
       {"n", "60 782 m", "0 842 l", "30 812 l", "60 842 l", "S"}, {80, 0}},
      {"polylineto16", [](EmfBuilder& b) { b.Poly16(EMR_POLYLINETO16, kThree16); },
       {"n", "60 782 m", "0 842 l", "30 812 l", "60 842 l", "S"}, {80, 0}},
      {"polylineto of no points", [](EmfBuilder& b) { b.Poly16(EMR_POLYLINETO16, {}); }, {}, {80, 80}},
      {"polybezier of 3 points", [](EmfBuilder& b) { b.Poly16(EMR_POLYBEZIER16, kThree16); }, {}, {80, 80}},
      {"polybezier of 4 points", [](EmfBuilder& b) { b.Poly16(EMR_POLYBEZIER16, kBezier4); },
       {"0 842 m", "30 812 60 812 60 842 c", "S"}, {80, 80}},
      {"polybezier of 6 points: the last two are left over",
       [](EmfBuilder& b) { b.Poly16(EMR_POLYBEZIER16, {{0, 0}, {40, 40}, {80, 40}, {80, 0}, {0, 80}, {80, 80}}); },
       {"0 842 m", "30 812 60 812 60 842 c", "S"}, {80, 80}},
      {"polybezier of 7 points",
       [](EmfBuilder& b) { b.Poly(EMR_POLYBEZIER, {{0, 0}, {40, 40}, {80, 40}, {80, 0}, {0, 80}, {80, 80}, {0, 0}}); },
       {"0 842 m", "30 812 60 812 60 842 c", "0 782 60 782 0 842 c", "S"}, {80, 80}},
      {"polybezierto of 2 points", [](EmfBuilder& b) { b.Poly16(EMR_POLYBEZIERTO16, {{0, 0}, {40, 40}}); }, {},
       {80, 80}},
      {"polybezierto of 4 points: the last is left over",
       [](EmfBuilder& b) { b.Poly16(EMR_POLYBEZIERTO16, kBezier4); }, {"60 782 m", "0 842 30 812 60 812 c", "S"},
       {80, 40}},
      {"polybezierto of 6 points",
       [](EmfBuilder& b) { b.Poly(EMR_POLYBEZIERTO, {{0, 0}, {40, 40}, {80, 40}, {80, 0}, {0, 80}, {0, 0}}); },
       {"60 782 m", "0 842 30 812 60 812 c", "60 842 0 782 0 842 c", "S"}, {0, 0}},
      {"polypolyline16", [](EmfBuilder& b) { b.PolyPoly16(EMR_POLYPOLYLINE16, {{{0, 0}, {40, 40}}, {{80, 0}, {80, 80}}}); },
       {"n", "0 842 m", "30 812 l", "60 842 m", "60 782 l", "S"}, {80, 80}},
      {"polypolygon16", [](EmfBuilder& b) { b.PolyPoly16(EMR_POLYPOLYGON16, {{{0, 0}, {40, 40}}, {{80, 0}, {80, 80}}}); },
       {"n", "0 842 m", "30 812 l", "h", "60 842 m", "60 782 l", "h", "B*"}, {80, 80}},
      {"polypolygon of no figures", [](EmfBuilder& b) { b.PolyPoly16(EMR_POLYPOLYGON16, {}); }, {"n", "B*"},
       {80, 80}},
      {"polypolyline32",
       [](EmfBuilder& b) {
         b.Record(EMR_POLYPOLYLINE, test::kNoBounds, 2u, 3u, 1u, 2u, POINTL{0, 0}, POINTL{40, 40}, POINTL{80, 0});
       },
       {"n", "0 842 m", "30 812 m", "60 842 l", "S"}, {80, 80}},
      {"polypolygon32: a figure of count 0 takes one point",
       [](EmfBuilder& b) {
         b.Record(EMR_POLYPOLYGON, test::kNoBounds, 2u, 3u, 0u, 2u, POINTL{0, 0}, POINTL{40, 40}, POINTL{80, 0});
       },
       {"n", "0 842 m", "h", "30 812 m", "60 842 l", "h", "B*"}, {80, 80}},
  };
  for (const TPolyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EmfBuilder builder;
    builder.MoveTo(80, 80);
    c.Add(builder);
    EXPECT_EQ(Translate(builder), c.Expected);
    EXPECT_EQ(parser().Path().CurrentPos.X, c.Position.X);
    EXPECT_EQ(parser().Path().CurrentPos.Y, c.Position.Y);
  }
}

// A polygon closed with "h" has its join at the first corner too; a line
// back to the first point would leave a notch there with square ends.
TEST_F(PathRecordsTest, APolyPolygonHasAllItsCornersJoined) {
  const std::optional<test::RenderedPage> raster =
      Render(EmfBuilder()
                 .Handles(2)
                 .ExtCreatePen(1, PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 20, 0)
                 .SelectObject(1)
                 .SelectStockObject(NULL_BRUSH)
                 .PolyPoly16(EMR_POLYPOLYGON16, {{{50, 50}, {150, 50}, {150, 150}, {50, 150}}}));
  ASSERT_TRUE(raster);
  EXPECT_TRUE(raster->Is(43, 43, test::kBlackPixel)) << "the mitred first corner";
  EXPECT_TRUE(raster->Is(157, 157, test::kBlackPixel));
  EXPECT_TRUE(raster->Is(100, 100, test::kWhitePixel));
}

TEST_F(PathRecordsTest, PolygonPaintFollowsPenBrushAndFillMode) {
  struct TCase {
    const char* Name;
    TAdd Setup;
    Lines Expected;
    Lines Before = {};  // written by the setup
  };
  const Lines polygon = Concat({{"n"}, kLine3, {"h"}});
  const TCase cases[] = {
      {"solid pen, alternate", [](EmfBuilder&) {}, {"B*"}},
      {"solid pen, winding", [](EmfBuilder& b) { b.SetPolyFillMode(WINDING); }, {"B"}},
      {"null pen, alternate", [](EmfBuilder& b) { b.SelectStockObject(NULL_PEN); }, {"f*"}},
      {"null pen, winding", [](EmfBuilder& b) { b.SelectStockObject(NULL_PEN).SetPolyFillMode(WINDING); }, {"f"}},
      {"hollow brush", [](EmfBuilder& b) { b.SelectStockObject(NULL_BRUSH); }, {"S"}},
      {"hollow brush, null pen", [](EmfBuilder& b) { b.SelectStockObject(NULL_BRUSH).SelectStockObject(NULL_PEN); },
       {"n"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EmfBuilder builder;
    c.Setup(builder);
    builder.Polygon16(kThree16);
    EXPECT_EQ(Translate(builder), Concat({c.Before, polygon, c.Expected}));
  }
}

// ---- Poly records inside a bracket

TEST_F(PathRecordsTest, PolyRecordsInsideABracketAddToThePath) {
  const TPolyCase cases[] = {
      {"polyline", [](EmfBuilder& b) { b.Polyline16(kThree16); }, kLine3, {80, 80}},
      {"polygon: closed, not painted", [](EmfBuilder& b) { b.Polygon16(kThree16); }, Concat({kLine3, {"h"}}),
       {80, 80}},
      {"polylineto: from the path's current point", [](EmfBuilder& b) { b.Poly16(EMR_POLYLINETO16, kThree16); },
       {"0 842 l", "30 812 l", "60 842 l"}, {80, 0}},
      {"polybezierto", [](EmfBuilder& b) { b.Poly16(EMR_POLYBEZIERTO16, kBezier4); },
       {"0 842 30 812 60 812 c"}, {80, 40}},
      {"polybezier: a figure of its own", [](EmfBuilder& b) { b.Poly16(EMR_POLYBEZIER16, kBezier4); },
       {"0 842 m", "30 812 60 812 60 842 c"}, {80, 80}},
      {"polypolygon", [](EmfBuilder& b) { b.PolyPoly16(EMR_POLYPOLYGON16, {{{0, 0}, {40, 40}}, {{80, 0}, {80, 80}}}); },
       {"0 842 m", "30 812 l", "h", "60 842 m", "60 782 l", "h"}, {80, 80}},
      {"polypolyline of no figures", [](EmfBuilder& b) { b.PolyPoly16(EMR_POLYPOLYLINE16, {}); }, {}, {80, 80}},
  };
  for (const TPolyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EmfBuilder builder;
    builder.MoveTo(80, 80).BeginPath();
    c.Add(builder);
    EXPECT_EQ(Translate(builder), Concat({{"60 782 m"}, c.Expected}));
    EXPECT_EQ(parser().Path().CurrentPos.X, c.Position.X);
    EXPECT_EQ(parser().Path().CurrentPos.Y, c.Position.Y);
    EXPECT_TRUE(parser().Path().InPath);
  }
}

// A shape with a hole, drawn as two polygons in one path: both are filled.
TEST_F(PathRecordsTest, APathOfSeveralPolygonsKeepsThemAll) {
  const Lines lines = Translate(EmfBuilder()
                                    .BeginPath()
                                    .Polygon16({{0, 0}, {80, 0}, {80, 80}, {0, 80}})
                                    .Polygon16({{40, 40}, {80, 0}, {80, 80}})
                                    .EndPath()
                                    .FillPath());
  EXPECT_EQ(lines, Concat({kBegin,
                           {"0 842 m", "60 842 l", "60 782 l", "0 782 l", "h", "30 812 m", "60 842 l", "60 782 l", "h",
                            "f*", "n"}}));
}

// ---- Point-type drawings

TEST_F(PathRecordsTest, PolyDrawFollowsThePointTypes) {
  struct TCase {
    const char* Name;
    std::vector<POINTL> Points;
    std::vector<BYTE> Types;
    Lines Expected;  // between "n", "m" at the current position and "S"
    TPoint Position;
  };
  const TCase cases[] = {
      {"move, line, line and close",
       {{40, 40}, {80, 0}, {80, 80}},
       {kMove, kLine, kLine | kClose},
       {"30 812 m", "60 842 l", "60 782 l", "30 812 l"},
       {40, 40}},
      {"a type 0 is skipped", {{40, 40}, {80, 0}, {80, 80}}, {kMove, 0, kLine}, {"30 812 m", "60 782 l"}, {80, 80}},
      {"a move with the close bit is a line with it",
       {{40, 40}, {80, 0}},
       {kLine, kMove | kClose},
       {"30 812 l", "60 842 l", "0 842 l"},
       {0, 0}},
      {"a Bezier group, closed by its last point",
       {{80, 0}, {40, 40}, {80, 40}, {80, 80}},
       {kMove, kBezier, kBezier, kBezier | kClose},
       {"60 842 m", "30 812 60 812 60 782 c", "60 842 l"},
       {80, 0}},
      {"a Bezier group cut short ends the drawing",
       {{40, 40}, {80, 0}, {80, 80}},
       {kLine, kBezier, kBezier},
       {"30 812 l"},
       {40, 40}},
      {"no points", {}, {}, {}, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Lines lines = Translate(EmfBuilder().PolyDraw(c.Points, c.Types));
    EXPECT_EQ(lines, Concat({{"n", "0 842 m"}, c.Expected, {"S"}}));
    EXPECT_EQ(parser().Path().CurrentPos.X, c.Position.X);
    EXPECT_EQ(parser().Path().CurrentPos.Y, c.Position.Y);
  }
}

TEST_F(PathRecordsTest, PolyDraw16MatchesItsTwinAndAddsToABracket) {
  const Lines lines = Translate(EmfBuilder().BeginPath().Record(EMR_POLYDRAW16, test::kNoBounds, 2u, POINTS{40, 40},
                                                                POINTS{80, 0}, Bytes{kMove, kLine}));
  EXPECT_EQ(lines, Concat({kBegin, {"0 842 m", "30 812 m", "60 842 l"}}));
}

// ---- Counts that do not fit the record

TEST_F(PathRecordsTest, APolyCountBeyondTheRecordIgnoresTheRecord) {
  // A 40-byte record that claims 2^31 points, and records one point short.
  const Bytes huge = RecordBytes(EMR_POLYLINE, {0, 0, 0, 0, 0x80000000u, 0, 0, 40});
  const Bytes oneShort = RecordBytes(EMR_POLYGON16, {0, 0, 0, 0, 3, 0x00280028, 0x00000050});
  const Bytes bezierShort = RecordBytes(EMR_POLYBEZIER, {0, 0, 0, 0, 4, 0, 0, 40, 40, 80, 40});
  const Bytes typesMissing = RecordBytes(EMR_POLYDRAW, {0, 0, 0, 0, 2, 40, 40, 80, 0});
  const Bytes typesShort = RecordBytes(EMR_POLYDRAW16, {0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0x02020206});
  const Bytes figuresHuge = RecordBytes(EMR_POLYPOLYGON, {0, 0, 0, 0, 0x40000000u, 2, 2});
  const Bytes figurePointsHuge = RecordBytes(EMR_POLYPOLYLINE16, {0, 0, 0, 0, 1, 2, 0xFFFFFFFFu, 0, 0x00280028});
  // Two figures of 2 points: 4 points, but the record holds 3.
  const Bytes figuresShort = RecordBytes(EMR_POLYPOLYGON16, {0, 0, 0, 0, 2, 4, 2, 2, 0, 0x00280028, 0x00000050});
  for (const Bytes* record :
       {&huge, &oneShort, &bezierShort, &typesMissing, &typesShort, &figuresHuge, &figurePointsHuge, &figuresShort}) {
    SCOPED_TRACE(record - &huge);
    EXPECT_TRUE(Translate(EmfBuilder().MoveTo(80, 80).Raw(*record)).empty());
    EXPECT_EQ(parser().Path().CurrentPos.X, 80);
  }
}

TEST_F(PathRecordsTest, RecordsShorterThanTheirFieldsAreIgnored) {
  struct TCase {
    DWORD Type;
    std::initializer_list<std::uint32_t> Fields;  // one field short
  };
  const TCase cases[] = {
      {EMR_MOVETOEX, {40}},
      {EMR_LINETO, {40}},
      {EMR_POLYLINE, {0, 0, 0, 0}},
      {EMR_POLYGON16, {0, 0, 0, 0}},
      {EMR_POLYPOLYLINE, {0, 0, 0, 0, 0}},
      {EMR_POLYPOLYGON16, {0, 0, 0, 0, 0}},
      {EMR_POLYDRAW, {0, 0, 0, 0}},
      {EMR_FILLPATH, {0, 0, 0}},
      {EMR_STROKEPATH, {0, 0, 0}},
      {EMR_STROKEANDFILLPATH, {0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    EXPECT_TRUE(Translate(EmfBuilder().MoveTo(80, 80).Raw(RecordBytes(c.Type, c.Fields))).empty());
    EXPECT_EQ(parser().Path().CurrentPos.X, 80);
  }
}

}  // namespace
}  // namespace kelvo
