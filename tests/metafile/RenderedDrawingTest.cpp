// Metafiles drawn onto a page as a host draws them, written as a PDF and
// rendered by poppler: what decides here is where ink lands on the page.
//
// The builder's device is the screen at 96 pixels per inch and its frame
// 100 pixels square, so at a rendering of 96 dpi one logical unit of a
// MM_TEXT metafile is one pixel of the rendering, from the page's top-left
// corner (the placement stretches the frame by about 1%).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "tests/metafile/MetafileDocument.h"
#include "tests/support/EmfBuilder.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/RenderedPage.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::EmfBuilder;
using test::RenderedPage;

XFORM Xform(float m11, float m12, float m21, float m22, float dx, float dy) {
  XFORM x;
  x.eM11 = m11;
  x.eM12 = m12;
  x.eM21 = m21;
  x.eM22 = m22;
  x.eDx = dx;
  x.eDy = dy;
  return x;
}

// A turn by Degrees (clockwise on the screen, whose y points down) about
// the point (Cx, Cy).
XFORM Turn(float degrees, float cx, float cy) {
  const float a = degrees * 3.14159265f / 180;
  const float c = std::cos(a), s = std::sin(a);
  return Xform(c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy);
}

constexpr int kDpi = 96;

class RenderedDrawingTest : public ::testing::Test {
protected:
  // Draws the metafile on a page at (0, 0), writes the document and renders
  // its page.
  RenderedPage Render(const EmfBuilder& builder) {
    const TMetafile metafile = builder.Load();
    const std::string pdf = dir.File("drawn.pdf");
    test::WriteMetafileDocument(metafile, pdf);
    EXPECT_TRUE(test::CheckPdf(pdf));
    std::string error;
    std::optional<RenderedPage> page = RenderedPage::Render(pdf, dir.Path(), kDpi, &error);
    if (!page) ADD_FAILURE() << error;
    return page ? *page : RenderedPage();
  }

  // Black fills without an outline.
  static EmfBuilder BlackFills() {
    return EmfBuilder().SelectStockObject(NULL_PEN).SelectStockObject(BLACK_BRUSH);
  }

  test::TempDir dir;
};

// A restore takes the mapping back; the same mapping set again must be in
// force for what follows.
TEST_F(RenderedDrawingTest, TheSameMappingSetAgainAfterARestoreIsUsed) {
  const auto halfSize = [](EmfBuilder& b) -> EmfBuilder& {
    return b.SetMapMode(MM_ANISOTROPIC).SetWindowExt(100, 100).SetViewportExt(50, 50);
  };
  EmfBuilder b = BlackFills();
  b.SaveDC();
  halfSize(b).Rectangle({0, 0, 100, 100}).RestoreDC(-1);
  halfSize(b).Rectangle({100, 0, 200, 100});
  const RenderedPage page = Render(b);
  EXPECT_GT(page.InkedShare(5, 5, 45, 45), 0.95) << "first rectangle, half size";
  EXPECT_GT(page.InkedShare(55, 5, 95, 45), 0.95) << "second rectangle, half size";
  EXPECT_LT(page.InkedShare(5, 55, 95, 95), 0.01) << "nothing at full size";
}

// Header bounds that say nothing is drawn, on a metafile that draws.
TEST_F(RenderedDrawingTest, AMetafileWithEmptyHeaderBoundsIsDrawn) {
  const RenderedPage page = Render(BlackFills().Bounds({0, 0, -1, -1}).Rectangle({20, 20, 80, 80}));
  EXPECT_GT(page.InkedShare(25, 25, 75, 75), 0.95);
  EXPECT_LT(page.InkedShare(85, 85, 100, 100), 0.01);
}

// A filled region is in logical units, and its rectangles cover their left
// and top edges: under a half-size mapping moved by (20, 20), the region
// (0, 0)-(100, 100) fills (20, 20)-(70, 70), its first row and column
// included.
TEST_F(RenderedDrawingTest, AFilledRegionFollowsTheMapping) {
  const RenderedPage page = Render(EmfBuilder()
                                       .SetMapMode(MM_ANISOTROPIC)
                                       .SetWindowExt(100, 100)
                                       .SetViewportExt(50, 50)
                                       .SetViewportOrg(20, 20)
                                       .FillRgn({20, 20, 69, 69}, BLACK_BRUSH | ENHMETA_STOCK_OBJECT,
                                                {{0, 0, 100, 100}}));
  EXPECT_GT(page.InkedShare(21, 21, 69, 69), 0.99);
  EXPECT_GT(page.InkedShare(21, 21, 69, 22), 0.99) << "the first row";
  EXPECT_LT(page.InkedShare(72, 0, 100, 100), 0.01) << "nothing where device units would put it";
}

// ---- Clipping: each case fills the whole picture black through its clip.

EmfBuilder& FillAll(EmfBuilder& b) {
  return b.SelectStockObject(NULL_PEN).SelectStockObject(BLACK_BRUSH).Rectangle({0, 0, 101, 101});
}

TEST_F(RenderedDrawingTest, ClipRectanglesIntersect) {
  EmfBuilder b;
  b.IntersectClipRect({0, 0, 60, 100}).IntersectClipRect({0, 0, 100, 60});
  const RenderedPage page = Render(FillAll(b));
  EXPECT_GT(page.InkedShare(2, 2, 57, 57), 0.99);
  EXPECT_LT(page.InkedShare(63, 2, 98, 98), 0.01) << "outside the first";
  EXPECT_LT(page.InkedShare(2, 63, 98, 98), 0.01) << "outside the second";
}

TEST_F(RenderedDrawingTest, ARestoreBringsBackTheClipOfItsLevel) {
  struct Case {
    const char* Name;
    void (*Inner)(EmfBuilder&);  // what the saved level does to the clip
  };
  const Case cases[] = {
      {"narrowed", [](EmfBuilder& b) { b.IntersectClipRect({0, 0, 100, 30}); }},
      {"replaced", [](EmfBuilder& b) { b.ExtSelectClipRgn(RGN_COPY, {{50, 0, 100, 100}}); }},
      {"removed", [](EmfBuilder& b) { b.ExtSelectClipRgn(RGN_COPY, {}, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EmfBuilder b;
    b.IntersectClipRect({0, 0, 50, 100}).SaveDC();
    c.Inner(b);
    b.RestoreDC(-1);
    const RenderedPage page = Render(FillAll(b));
    EXPECT_GT(page.InkedShare(2, 2, 47, 98), 0.99) << "the clip from before the save";
    EXPECT_LT(page.InkedShare(53, 2, 98, 98), 0.01);
  }
}

TEST_F(RenderedDrawingTest, AnExcludedRectangleIsLeftOut) {
  EmfBuilder b;
  b.ExcludeClipRect({30, 30, 70, 70});
  const RenderedPage page = Render(FillAll(b));
  EXPECT_LT(page.InkedShare(32, 32, 68, 68), 0.01);
  EXPECT_GT(page.InkedShare(2, 2, 98, 28), 0.99);
  EXPECT_GT(page.InkedShare(72, 2, 98, 98), 0.99);
}

// One path per part, joined by RGN_OR (as word art clips to its letters)
// or alternated by RGN_XOR.
TEST_F(RenderedDrawingTest, UnitedAndAlternatedPathClips) {
  EmfBuilder united;
  united.BeginPath().Rectangle({0, 0, 40, 40}).EndPath().SelectClipPath(RGN_COPY);
  united.BeginPath().Ellipse({50, 50, 100, 100}).EndPath().SelectClipPath(RGN_OR);
  RenderedPage page = Render(FillAll(united));
  EXPECT_GT(page.InkedShare(2, 2, 38, 38), 0.99) << "the first part";
  EXPECT_GT(page.InkedShare(65, 65, 85, 85), 0.99) << "the second part";
  EXPECT_LT(page.InkedShare(45, 2, 98, 45), 0.01);
  EXPECT_LT(page.InkedShare(2, 45, 45, 98), 0.01);

  EmfBuilder alternated;
  alternated.BeginPath().Rectangle({0, 0, 60, 60}).EndPath().SelectClipPath(RGN_COPY);
  alternated.BeginPath().Rectangle({30, 30, 90, 90}).EndPath().SelectClipPath(RGN_XOR);
  page = Render(FillAll(alternated));
  EXPECT_GT(page.InkedShare(2, 2, 27, 27), 0.99);
  EXPECT_LT(page.InkedShare(33, 33, 57, 57), 0.01) << "where both overlap";
  EXPECT_GT(page.InkedShare(63, 63, 87, 87), 0.99);
}

// A region's rectangle covers its first row and column.
TEST_F(RenderedDrawingTest, AClipRegionKeepsItsFirstRowAndColumn) {
  EmfBuilder b;
  b.ExtSelectClipRgn(RGN_COPY, {{20, 20, 60, 60}});
  const RenderedPage page = Render(FillAll(b));
  for (int i = 25; i < 55; ++i) {
    EXPECT_LT(page.Pixel(i, 20).R, 128) << "row 20 at " << i;
    EXPECT_LT(page.Pixel(20, i).R, 128) << "column 20 at " << i;
    EXPECT_FALSE(page.Inked(i, 18));
  }
}

// World transforms that turn the axes: every figure keeps the turn.
TEST_F(RenderedDrawingTest, AQuarterTurnStandsAWideRectangleUp) {
  // (x, y) goes to (50 - y, 10 + x): the 60 x 20 rectangle becomes 20 x 60.
  const RenderedPage page =
      Render(BlackFills().SetWorldTransform(Xform(0, 1, -1, 0, 50, 10)).Rectangle({0, 0, 60, 20}));
  EXPECT_GT(page.InkedShare(33, 14, 47, 66), 0.95) << "the turned rectangle";
  EXPECT_LT(page.InkedShare(52, 0, 95, 30), 0.01) << "nothing where it would stand unturned";
}

TEST_F(RenderedDrawingTest, ShapesTurnedByAnEighthKeepTheirTurn) {
  struct Case {
    const char* Name;
    EmfBuilder Shape;
  };
  // A long thin shape along x through (50, 50), turned by 45 degrees onto
  // the diagonal from top left to bottom right.
  EmfBuilder thin = BlackFills().SetWorldTransform(Turn(45, 50, 50));
  const Case cases[] = {
      {"rectangle", EmfBuilder(thin).Rectangle({5, 42, 95, 58})},
      {"ellipse", EmfBuilder(thin).Ellipse({5, 42, 95, 58})},
      {"rounded rectangle", EmfBuilder(thin).RoundRect({5, 42, 95, 58}, 10, 10)},
      {"pie of the whole ellipse", EmfBuilder(thin).Pie({5, 42, 95, 58}, {95, 50}, {95, 50})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const RenderedPage page = Render(c.Shape);
    EXPECT_GT(page.InkedShare(46, 46, 54, 54), 0.95) << "the centre";
    EXPECT_GT(page.InkedShare(66, 66, 72, 72), 0.9) << "down the diagonal";
    EXPECT_LT(page.InkedShare(66, 28, 72, 34), 0.01) << "off the diagonal";
    EXPECT_LT(page.InkedShare(28, 66, 34, 72), 0.01) << "off the diagonal";
  }
}

// The lower half of the circle (y grows downwards), counter-clockwise from
// its left end to its right end as the screen shows it, turned by a
// quarter: the half that lies to the left of the centre.
TEST_F(RenderedDrawingTest, ArcsRunInLogicalSpaceUnderATurn) {
  const EmfBuilder turned = EmfBuilder()
                                .Handles(2)
                                .CreatePen(1, PS_SOLID, 4, 0)
                                .SelectObject(1)
                                .SelectStockObject(BLACK_BRUSH)
                                .SetWorldTransform(Turn(90, 50, 50));
  const RenderedPage arc = Render(EmfBuilder(turned).Arc({10, 10, 90, 90}, {10, 50}, {90, 50}));
  EXPECT_GT(arc.InkedShare(8, 45, 13, 55), 0.3) << "the arc's middle, turned to the left";
  EXPECT_LT(arc.InkedShare(87, 45, 92, 55), 0.01) << "the other half is not drawn";
  const RenderedPage chord = Render(EmfBuilder(turned).Chord({10, 10, 90, 90}, {10, 50}, {90, 50}));
  EXPECT_GT(chord.InkedShare(20, 30, 45, 70), 0.95) << "the chord's half, turned to the left";
  EXPECT_LT(chord.InkedShare(56, 30, 80, 70), 0.01);
}

// A pen's width follows the length of a logical unit, whichever way the
// turn points it.
TEST_F(RenderedDrawingTest, APenUnderAQuarterTurnKeepsItsWidth) {
  EmfBuilder b = EmfBuilder().Handles(2).CreatePen(1, PS_SOLID, 8, 0).SelectObject(1);
  b.SetWorldTransform(Xform(0, 1, -1, 0, 50, 10)).MoveTo(0, 0).LineTo(60, 0);
  const RenderedPage page = Render(b);
  EXPECT_GT(page.InkedShare(48, 20, 52, 60), 0.95) << "the line, turned to run down";
  EXPECT_GT(page.InkedShare(47, 20, 53, 60), 0.9) << "as wide as the pen";
}

}  // namespace
}  // namespace kelvo
