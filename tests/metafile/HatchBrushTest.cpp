// Hatched brushes: one-pixel lines every eight device pixels in the brush's
// colour, over the background colour under OPAQUE and over what lies
// beneath under TRANSPARENT.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

#include "metafile/HatchPattern.h"
#include "metafile/TEMWParser.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/metafile/TranslatorFixture.h"

namespace kelvo {
namespace {

using test::EmfBuilder;
using test::Lines;

class HatchBrushTest : public test::TranslatorFixture {};

Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(HatchPatternTest, CellsOfTheSixStyles) {
  struct TCase {
    DWORD Hatch;
    std::size_t Rects;
  };
  const TCase cases[] = {{HS_HORIZONTAL, 1}, {HS_VERTICAL, 1}, {HS_FDIAGONAL, 8},
                         {HS_BDIAGONAL, 8},  {HS_CROSS, 2},    {HS_DIAGCROSS, 16}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Hatch);
    const std::optional<TTilingPattern> p = HatchPattern(c.Hatch, 0.75L, 0.5L, {1, 0, 0}, std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->CellWidth, 6);
    EXPECT_EQ(p->CellHeight, 4);
    EXPECT_EQ(p->Rects.size(), c.Rects);
  }
  const std::optional<TTilingPattern> down = HatchPattern(HS_FDIAGONAL, 1, 1, {}, std::nullopt);
  EXPECT_EQ(down->Rects.front(), (TCellRect{0, 0, 1, 1})) << "from the top-left corner down";
  const std::optional<TTilingPattern> up = HatchPattern(HS_BDIAGONAL, 1, 1, {}, std::nullopt);
  EXPECT_EQ(up->Rects.front(), (TCellRect{7, 0, 1, 1})) << "from the bottom-left corner up";
  EXPECT_FALSE(HatchPattern(6, 1, 1, {}, std::nullopt));
}

TEST_F(HatchBrushTest, AHatchedFillIsItsPatternOverTheBackgroundMode) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(3)
                                    .SelectStockObject(NULL_PEN)
                                    .CreateBrush(1, BS_HATCHED, RGB(0, 0, 255), HS_CROSS)
                                    .SelectObject(1)
                                    .Rectangle({0, 0, 40, 40})
                                    .Rectangle({0, 0, 40, 40})
                                    .SetBkMode(TRANSPARENT)
                                    .Rectangle({0, 0, 40, 40})
                                    .SelectStockObject(BLACK_BRUSH)
                                    .Rectangle({0, 0, 40, 40}));
  const Lines box = {"0 842 30 -30 re", "f"};
  EXPECT_EQ(lines, Concat({{"0 0 1 rg", "/Pattern cs", "/P1 scn"}, box, box, {"/P2 scn"}, box, {"0 0 0 rg"}, box}));
  EXPECT_EQ(page().PatternCount(), 2u) << "one clear of the background, one over it";
}

TEST_F(HatchBrushTest, HatchStylesOutsideTheSixFillSolid) {
  const Lines lines = Translate(
      EmfBuilder().Handles(2).CreateBrush(1, BS_HATCHED, RGB(0, 0, 255), 9).SelectObject(1).Rectangle({0, 0, 40, 40}));
  EXPECT_EQ(lines, (Lines{"0 0 1 rg", "0 842 30 -30 re", "B"}));
}

// A fill over a red square: the lines are one pixel every eight, between
// them the red shows under TRANSPARENT and the background under OPAQUE.
TEST_F(HatchBrushTest, HatchedFillsShowWhatLiesBeneathOnlyWhenTransparent) {
  const std::optional<test::RenderedPage> raster = Render(EmfBuilder()
                                                            .Handles(3)
                                                            .SelectStockObject(NULL_PEN)
                                                            .CreateBrush(1, BS_SOLID, RGB(255, 0, 0))
                                                            .SelectObject(1)
                                                            .Rectangle({0, 0, 200, 64})
                                                            .CreateBrush(2, BS_HATCHED, RGB(0, 0, 0), HS_CROSS)
                                                            .SelectObject(2)
                                                            .SetBkMode(TRANSPARENT)
                                                            .Rectangle({0, 0, 64, 64})
                                                            .SetBkMode(OPAQUE)
                                                            .SetBkColor(RGB(0, 255, 0))
                                                            .Rectangle({128, 0, 192, 64}));
  ASSERT_TRUE(raster);
  // Sixteen cells of 8 by 8 pixels in each 32-pixel square, 15 pixels of
  // lines in each cell; a reader may shade the pixels beside the lines a
  // little.
  constexpr int kShaded = 40;
  const int transparentLines = raster->Count(16, 16, 48, 48, test::kBlackPixel);
  EXPECT_NEAR(transparentLines, 16 * 15, 24);
  EXPECT_NEAR(raster->Count(16, 16, 48, 48, test::kRedPixel, kShaded), 32 * 32 - transparentLines, 24);
  const int opaqueLines = raster->Count(144, 16, 176, 48, test::kBlackPixel);
  EXPECT_NEAR(opaqueLines, 16 * 15, 24);
  EXPECT_NEAR(raster->Count(144, 16, 176, 48, test::kGreenPixel, kShaded), 32 * 32 - opaqueLines, 24);
  EXPECT_EQ(raster->Count(144, 16, 176, 48, test::kRedPixel), 0);
}

}  // namespace
}  // namespace kelvo
