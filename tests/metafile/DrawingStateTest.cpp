// The drawing-state mirror: pens, brushes, fonts and palette colours as
// they reach the page, the alignment rule, world transforms with and
// without the shadow context's help, and save and restore.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

#include "metafile/TEMWParser.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/metafile/TranslatorFixture.h"
#include "tests/support/DibBuilder.h"

namespace kelvo {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::FontChoice;
using test::Lines;
using test::RecordBytes;
using test::Xform;

class DrawingStateTest : public test::TranslatorFixture {};

Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(DrawingStateTest, BlackPenAfterTheNullPenStrokesAgain) {
  const Lines lines = Translate(EmfBuilder().SelectStockObject(NULL_PEN).SelectStockObject(BLACK_PEN));
  // One device pixel wide, times the factor 0.75; the page has no dash to
  // drop.
  EXPECT_EQ(lines, (Lines{"0 0 0 RG", "0.75 w"}));
  EXPECT_EQ(parser().Pen().Style, PS_SOLID);
  EXPECT_EQ(parser().Pen().Width, 1);
}

TEST_F(DrawingStateTest, NullPenWritesNothing) {
  EXPECT_TRUE(Translate(EmfBuilder().SelectStockObject(NULL_PEN)).empty());
  EXPECT_EQ(parser().Pen().Style, PS_NULL);
}

TEST_F(DrawingStateTest, WhitePenAfterADashedOneDropsTheDash) {
  const Lines lines = Translate(
      EmfBuilder().Handles(2).CreatePen(1, PS_DOT, 2, 0).SelectObject(1).SelectStockObject(WHITE_PEN));
  // Two pixels wide: round ends and joins, which a one-pixel pen drops.
  EXPECT_EQ(lines, (Lines{"[1 1] 0 d", "1 J", "1 j", "1.5 w", "1 1 1 RG", "[] 0 d", "0 J", "0 j", "0.75 w"}));
}

TEST_F(DrawingStateTest, DashPatternFollowsThePenStyle) {
  struct TCase {
    DWORD Style;
    Lines Expected;
  };
  const TCase cases[] = {
      // One pixel wide: the default pen's width, not written again.
      {PS_SOLID, {}},
      {PS_DASH, {"[4 4] 0 d"}},
      {PS_DOT, {"[1 1] 0 d"}},
      {PS_DASHDOT, {"[4 1 1 1] 0 d"}},
      {PS_DASHDOTDOT, {"[4 1 1 1 1 1] 0 d"}},
      {PS_NULL, {}},
      {PS_INSIDEFRAME, {}},  // a solid pen: the page has no dash to drop
      {PS_USERSTYLE, {}},  // made by CreatePen: no style entries
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    page().NoDash();  // as on a page where no dash was written
    EXPECT_EQ(Translate(EmfBuilder().Handles(2).CreatePen(1, c.Style, 1, 0).SelectObject(1)), c.Expected);
    EXPECT_EQ(parser().Pen().Style, c.Style);
  }
}

TEST_F(DrawingStateTest, ASecondPenOfTheSameStyleSetsNoPattern) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(3)
                                    .CreatePen(1, PS_SOLID, 1, 0)
                                    .SelectObject(1)
                                    .CreatePen(2, PS_DASH, 1, RGB(255, 0, 0))
                                    .SelectObject(2)
                                    .CreatePen(1, PS_DASH, 1, RGB(0, 0, 255))
                                    .SelectObject(1));
  EXPECT_EQ(lines, (Lines{"1 0 0 RG", "[4 4] 0 d", "0 0 1 RG"}));
}

TEST_F(DrawingStateTest, AZeroWidthPenIsOnePixelWideAndWrittenOnlyWhenItChanges) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(3)
                                    .CreatePen(1, PS_SOLID, 0, 0)
                                    .CreatePen(2, PS_SOLID, 3, 0)
                                    .SelectObject(2)
                                    .SelectObject(1)
                                    .SelectObject(1)
                                    .SelectObject(2)
                                    .SelectObject(2));
  // A width of 0 stands for one pixel; each width is written only when it
  // changes, and the wide pen's round ends and joins with it.
  EXPECT_EQ(lines, (Lines{"1 J", "1 j", "2.25 w", "0 J", "0 j", "0.75 w", "1 J", "1 j", "2.25 w"}));
}

TEST_F(DrawingStateTest, PenWidthFollowsTheMapModeAndWorldScale) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(2)
                                    .SetMapMode(MM_ANISOTROPIC)
                                    .SetWindowExt(100, 100)
                                    .SetViewportExt(200, -200)
                                    .SetWorldTransform(Xform(1.5f, 0, 0, 1, 0, 0))
                                    .CreatePen(1, PS_SOLID, 4, 0)
                                    .SelectObject(1));
  // 2 * 4 * 1.5 pixels, times the factor.
  EXPECT_EQ(lines, (Lines{"1 J", "1 j", "9 w"}));
}

// Windows draws zero-width and cosmetic pens one device pixel wide, however
// far the mapping zooms: a hairline must not grow with it.
TEST_F(DrawingStateTest, HairlinesStayOnePixelWideUnderAZoomedMapping) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(3)
                                    .SetMapMode(MM_ANISOTROPIC)
                                    .SetWindowExt(1, 1)
                                    .SetViewportExt(10, 10)
                                    .SetWorldTransform(Xform(2, 0, 0, 2, 0, 0))
                                    .CreatePen(1, PS_SOLID, 0, 0)
                                    .SelectObject(1)
                                    .ExtCreatePen(2, PS_COSMETIC | PS_SOLID, 1, 0)
                                    .SelectObject(2)
                                    .SelectStockObject(WHITE_PEN)
                                    .CreatePen(1, PS_SOLID, 1, 0)
                                    .SelectObject(1));
  // Only the geometric pen of one logical unit (20 pixels) has another
  // width; a stock pen writes its colour and width whatever they were.
  EXPECT_EQ(lines, (Lines{"1 1 1 RG", "0.75 w", "0 0 0 RG", "1 J", "1 j", "15 w"}));
}

TEST_F(DrawingStateTest, MirroringKeepsLineWidthsPositive) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(2)
                                    .SetWorldTransform(Xform(-1, 0, 0, 1, 100, 0))
                                    .CreatePen(1, PS_SOLID, 2, 0)
                                    .SelectObject(1)
                                    .SelectStockObject(BLACK_PEN));
  EXPECT_EQ(lines, (Lines{"1 J", "1 j", "1.5 w", "0 0 0 RG", "0 J", "0 j", "0.75 w"}));
  EXPECT_EQ(parser().Pen().Width, 1);
}

TEST_F(DrawingStateTest, ExtendedPensKeepTheirEndsAndJoins) {
  struct TCase {
    const char* Name;
    DWORD Style;
    Lines Expected;
  };
  const TCase cases[] = {
      {"flat and mitred: the page's defaults", PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | PS_DOT,
       {"0 1 0 RG", "[1 1] 0 d", "6 w"}},
      {"round", PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND, {"0 1 0 RG", "1 J", "1 j", "6 w"}},
      {"square and bevelled", PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, {"0 1 0 RG", "2 J", "2 j", "6 w"}},
      {"cosmetic: one pixel, whatever its width", PS_COSMETIC | PS_ENDCAP_SQUARE, {"0 1 0 RG"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Translate(EmfBuilder().Handles(2).ExtCreatePen(1, c.Style, 8, RGB(0, 255, 0)).SelectObject(1)),
              c.Expected);
    EXPECT_EQ(parser().Pen().Style, c.Style & PS_STYLE_MASK);
  }
}

// Style entries are logical units for a geometric pen and device pixels
// for a cosmetic one; PS_ALTERNATE sets every other pixel.
TEST_F(DrawingStateTest, UserStylesAndAlternatePensDrawTheirOwnDashes) {
  struct TCase {
    const char* Name;
    DWORD Style;
    std::vector<DWORD> Entries;
    Lines Expected;  // under a mapping of 2 pixels per logical unit
  };
  const TCase cases[] = {
      {"geometric", PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_USERSTYLE, {3, 1}, {"[4.5 1.5] 0 d", "1 j", "1.5 w"}},
      {"cosmetic", PS_COSMETIC | PS_USERSTYLE, {3, 1, 2}, {"[2.25 0.75 1.5] 0 d"}},
      {"alternate", PS_COSMETIC | PS_ALTERNATE, {}, {"[0.75 0.75] 0 d"}},
      {"entries of no length", PS_COSMETIC | PS_USERSTYLE, {0, 0}, {}},
      {"more entries than a pen takes", PS_COSMETIC | PS_USERSTYLE, std::vector<DWORD>(17, 1), {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Lines lines = Translate(EmfBuilder()
                                      .Handles(2)
                                      .SetMapMode(MM_ISOTROPIC)
                                      .SetWindowExt(1, 1)
                                      .SetViewportExt(2, 2)
                                      .ExtCreatePen(1, c.Style, 1, 0, c.Entries)
                                      .SelectObject(1));
    EXPECT_EQ(lines, c.Expected);
  }
  // The pattern comes back with the pen after a level that dropped it.
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(2)
                                    .ExtCreatePen(1, PS_COSMETIC | PS_USERSTYLE, 1, 0, {4, 4})
                                    .SelectObject(1)
                                    .SaveDC()
                                    .SelectStockObject(BLACK_PEN)
                                    .RestoreDC(-1));
  EXPECT_EQ(lines, (Lines{"[3 3] 0 d", "0 0 0 RG", "[] 0 d", "0.75 w", "[3 3] 0 d"}));
}

// Every EMR_LINETO is a path of its own: with square ends the corner of two
// wide lines would show a notch, which Windows' round ends fill.
TEST_F(DrawingStateTest, AChainOfWideLinesHasRoundEndsAndNoNotch) {
  const std::optional<test::RenderedPage> raster = Render(EmfBuilder()
                                                            .Handles(2)
                                                            .CreatePen(1, PS_SOLID, 20, 0)
                                                            .SelectObject(1)
                                                            .MoveTo(50, 50)
                                                            .LineTo(150, 50)
                                                            .LineTo(150, 150));
  ASSERT_TRUE(raster);
  EXPECT_TRUE(raster->Is(100, 50, test::kBlackPixel));
  EXPECT_TRUE(raster->Is(156, 44, test::kBlackPixel)) << "the outer corner";
  EXPECT_TRUE(raster->Is(43, 50, test::kBlackPixel)) << "the round start";
  EXPECT_TRUE(raster->Is(42, 41, test::kWhitePixel)) << "beyond the round start";
}

TEST_F(DrawingStateTest, AHairlineUnderAZoomedMappingIsOnePixelWide) {
  const std::optional<test::RenderedPage> raster = Render(EmfBuilder()
                                                            .Handles(2)
                                                            .SetMapMode(MM_ANISOTROPIC)
                                                            .SetWindowExt(1, 1)
                                                            .SetViewportExt(10, 10)
                                                            .CreatePen(1, PS_SOLID, 0, 0)
                                                            .SelectObject(1)
                                                            .MoveTo(5, 5)
                                                            .LineTo(20, 5));
  ASSERT_TRUE(raster);
  const int painted = raster->Count(100, 40, 101, 61, test::kBlackPixel);
  EXPECT_GE(painted, 1);
  EXPECT_LE(painted, 2);
}

TEST_F(DrawingStateTest, AUserStyledPenLeavesItsGaps) {
  const std::optional<test::RenderedPage> raster = Render(EmfBuilder()
                                                            .Handles(2)
                                                            .ExtCreatePen(1, PS_COSMETIC | PS_USERSTYLE, 1, 0, {10, 10})
                                                            .SelectObject(1)
                                                            .MoveTo(0, 50)
                                                            .LineTo(200, 50));
  ASSERT_TRUE(raster);
  EXPECT_EQ(raster->Count(2, 49, 8, 52, test::kBlackPixel), 6);
  EXPECT_EQ(raster->Count(12, 49, 18, 52, test::kBlackPixel), 0);
  EXPECT_EQ(raster->Count(22, 49, 28, 52, test::kBlackPixel), 6);
}

TEST_F(DrawingStateTest, MiterLimitIsWrittenWhenItChangesAndRestoredWithItsLevel) {
  const Lines lines = Translate(EmfBuilder()
                                    .SetMiterLimit(10)  // the default: nothing to write
                                    .SetMiterLimit(0)   // refused
                                    .SaveDC()
                                    .SetMiterLimit(4)
                                    .RestoreDC(-1)
                                    .Record(EMR_SETMITERLIMIT, 8.0f));  // as some writers store it
  EXPECT_EQ(lines, (Lines{"4 M", "10 M", "8 M"}));
  EXPECT_EQ(parser().MiterLimit(), 8);
}

// Until patterns are drawn, a pattern brush fills with the average colour of
// its bitmap rather than keep the colour of the brush before it.
TEST_F(DrawingStateTest, PatternBrushesFillWithTheAverageOfTheirPattern) {
  const Bytes checker = test::MakeDib1(8, 8, {0xAA000000, 0x55000000, 0xAA000000, 0x55000000, 0xAA000000,
                                              0x55000000, 0xAA000000, 0x55000000});
  for (DWORD type : {EMR_CREATEMONOBRUSH, EMR_CREATEDIBPATTERNBRUSHPT}) {
    SCOPED_TRACE(type);
    const Lines lines = Translate(EmfBuilder()
                                      .Handles(3)
                                      .CreateBrush(1, BS_SOLID, RGB(255, 0, 0))
                                      .SelectObject(1)
                                      .CreatePatternBrush(type, 2, checker)
                                      .SelectObject(2));
    EXPECT_EQ(lines, (Lines{"1 0 0 rg", "0.502 0.502 0.502 rg"}));
  }
  // A bitmap that is not in the record makes no brush: the selection
  // changes nothing.
  const Bytes outside = RecordBytes(EMR_CREATEDIBPATTERNBRUSHPT, {1, DIB_RGB_COLORS, 32, 40, 72, 64});
  EXPECT_EQ(Translate(EmfBuilder().Handles(2).Raw(outside).SelectObject(1)), Lines{});
}

TEST_F(DrawingStateTest, MixModesPaintPensAndBrushes) {
  struct TCase {
    const char* Name;
    int Mode;
    Lines Expected;  // after the red pen and the blue brush
  };
  const Lines box = {"0 842 30 -30 re"};
  const TCase cases[] = {
      {"R2_NOP paints nothing", R2_NOP, {"0 842 30 -30 re", "n"}},
      {"R2_BLACK", R2_BLACK, {"0 0 0 RG", "0 0 0 rg", "0 842 30 -30 re", "B"}},
      {"R2_WHITE", R2_WHITE, {"1 1 1 RG", "1 1 1 rg", "0 842 30 -30 re", "B"}},
      {"R2_NOTCOPYPEN: the inverse colours", R2_NOTCOPYPEN, {"0 1 1 RG", "1 1 0 rg", "0 842 30 -30 re", "B"}},
      {"R2_XORPEN paints as R2_COPYPEN", R2_XORPEN, {"0 842 30 -30 re", "B"}},
      {"a mode GDI does not know", 17, {"0 842 30 -30 re", "B"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Lines lines = Translate(EmfBuilder()
                                      .Handles(3)
                                      .CreatePen(1, PS_SOLID, 0, RGB(255, 0, 0))
                                      .SelectObject(1)
                                      .CreateBrush(2, BS_SOLID, RGB(0, 0, 255))
                                      .SelectObject(2)
                                      .SetRop2(static_cast<DWORD>(c.Mode))
                                      .Rectangle({0, 0, 40, 40}));
    EXPECT_EQ(lines, Concat({{"1 0 0 RG", "0 0 1 rg"}, c.Expected}));
  }
  // The mode is part of the saved state.
  const Lines lines = Translate(EmfBuilder().SaveDC().SetRop2(R2_BLACK).RestoreDC(-1));
  EXPECT_EQ(lines, (Lines{"0 0 0 rg", "1 1 1 rg"})) << "the black pen is black in either mode";
  EXPECT_EQ(parser().ROP2(), R2_COPYPEN);
}

TEST_F(DrawingStateTest, NothingIsPaintedUnderTheNopMixMode) {
  const std::optional<test::RenderedPage> raster = Render(EmfBuilder()
                                                            .Handles(3)
                                                            .SelectStockObject(NULL_PEN)
                                                            .CreateBrush(1, BS_SOLID, RGB(255, 0, 0))
                                                            .SelectObject(1)
                                                            .Rectangle({10, 10, 50, 50})
                                                            .SelectStockObject(BLACK_BRUSH)
                                                            .Rectangle({60, 10, 100, 50})
                                                            .CreateBrush(2, BS_SOLID, RGB(0, 0, 255))
                                                            .SelectObject(2)
                                                            .SetRop2(R2_NOP)
                                                            .Rectangle({0, 0, 120, 60})
                                                            .SetRop2(R2_WHITE)
                                                            .Rectangle({70, 20, 90, 40}));
  ASSERT_TRUE(raster);
  EXPECT_TRUE(raster->Is(30, 30, test::kRedPixel)) << "under the R2_NOP rectangle";
  EXPECT_TRUE(raster->Is(65, 30, test::kBlackPixel));
  EXPECT_TRUE(raster->Is(80, 30, test::kWhitePixel)) << "painted white, not blue";
}

TEST_F(DrawingStateTest, PaletteIndexColoursComeFromTheDefaultPalette) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(3)
                                    .CreateBrush(1, BS_SOLID, PALETTEINDEX(2))
                                    .SelectObject(1)
                                    .CreatePen(2, PS_SOLID, 1, PALETTEINDEX(9))
                                    .SelectObject(2));
  EXPECT_EQ(lines, (Lines{"0 0.502 0 rg", "0.651 0.7922 0.9412 RG"}));
  EXPECT_EQ(parser().Brush().Color, RGB(0, 128, 0));
  EXPECT_EQ(parser().Pen().Color, RGB(166, 202, 240));
}

TEST_F(DrawingStateTest, ColoursOutsideThePaletteFormUseTheirLowBytes) {
  struct TCase {
    COLORREF Colour;
    const char* Line;
  };
  const TCase cases[] = {
      {0x01000014, "0.0784 0 0 rg"},  // index 20: past the static colours
      {0x01000100, "0 0.0039 0 rg"},  // middle bytes set
      {0x020000FF, "1 0 0 rg"},       // another high byte
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(Translate(EmfBuilder().Handles(2).CreateBrush(1, BS_SOLID, c.Colour).SelectObject(1)),
              (Lines{c.Line}));
    EXPECT_EQ(parser().Brush().Color, c.Colour);
  }
}

TEST_F(DrawingStateTest, PaletteIndexTextColourIsResolvedToo) {
  Translate(EmfBuilder());
  parser().SetTextMode(true);
  EXPECT_EQ(Dispatch(RecordBytes(EMR_SETTEXTCOLOR, {PALETTEINDEX(13)})), (Lines{"1 0 0 rg"}));
  EXPECT_EQ(parser().Text().Color, RGB(255, 0, 0));
}

TEST_F(DrawingStateTest, StockBrushesFillWithTheirGreys) {
  struct TCase {
    DWORD Index;
    Lines Written;
    bool Hollow;
  };
  // White is the fill colour of a fresh context already.
  const TCase cases[] = {
      {WHITE_BRUSH, {}, false},
      {LTGRAY_BRUSH, {"0.6667 0.6667 0.6667 rg"}, false},
      {GRAY_BRUSH, {"0.502 0.502 0.502 rg"}, false},
      {DKGRAY_BRUSH, {"0.4 0.4 0.4 rg"}, false},
      {BLACK_BRUSH, {"0 0 0 rg"}, false},
      {NULL_BRUSH, {}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(Translate(EmfBuilder().SelectStockObject(c.Index)), c.Written);
    EXPECT_EQ(parser().Brush().Hollow, c.Hollow);
  }
}

TEST_F(DrawingStateTest, HollowAndHatchedBrushes) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(4)
                                    .CreateBrush(1, BS_NULL, RGB(255, 0, 0))
                                    .SelectObject(1)
                                    .CreateBrush(2, BS_HATCHED, RGB(0, 0, 255), 3)
                                    .SelectObject(2)
                                    .CreateBrush(3, BS_PATTERN, RGB(0, 255, 0))
                                    .SelectObject(3));
  // A hatched brush fills like a solid one; a pattern brush cannot be made
  // and its selection changes nothing.
  EXPECT_EQ(lines, (Lines{"1 0 0 rg", "0 0 1 rg"}));
  EXPECT_FALSE(parser().Brush().Hollow);
  EXPECT_EQ(parser().Brush().Color, RGB(0, 0, 255));
}

// The font rule of EMR_SELECTOBJECT and EMR_RESTOREDC; true asks the next
// text to select the font again.
TEST_F(DrawingStateTest, FontRuleTakesOverOnlyWhatTextShows) {
  LOGFONTA base;
  base.lfHeight = -13;
  base.lfWeight = FW_NORMAL;
  std::memcpy(base.lfFaceName, "Arial", 5);

  struct TCase {
    const char* Name;
    void (*Change)(LOGFONTA&);
    bool TakenOver;
    bool Dirty;
  };
  const TCase cases[] = {
      {"same", [](LOGFONTA&) {}, false, false},
      {"escapement", [](LOGFONTA& f) { f.lfEscapement = 900; }, true, false},
      {"orientation", [](LOGFONTA& f) { f.lfOrientation = 900; }, true, false},
      {"width", [](LOGFONTA& f) { f.lfWidth = 7; }, false, false},
      {"quality", [](LOGFONTA& f) { f.lfQuality = 5; }, false, false},
      {"pitch", [](LOGFONTA& f) { f.lfPitchAndFamily = 0x31; }, false, false},
      {"height", [](LOGFONTA& f) { f.lfHeight = -20; }, true, true},
      {"weight", [](LOGFONTA& f) { f.lfWeight = FW_BOLD; }, true, true},
      {"italic", [](LOGFONTA& f) { f.lfItalic = 1; }, true, true},
      {"underline", [](LOGFONTA& f) { f.lfUnderline = 1; }, true, true},
      {"strike-out", [](LOGFONTA& f) { f.lfStrikeOut = 1; }, true, true},
      {"charset", [](LOGFONTA& f) { f.lfCharSet = 204; }, true, true},
      {"face case", [](LOGFONTA& f) { f.lfFaceName[0] = 'a'; }, true, true},
      {"bytes after the face", [](LOGFONTA& f) { f.lfFaceName[20] = 'x'; }, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMirrorText text;
    text.Font = base;
    LOGFONTA font = base;
    c.Change(font);
    EXPECT_EQ(text.TakeFont(font), c.Dirty);
    EXPECT_EQ(std::memcmp(&text.Font, &font, sizeof font) == 0, c.TakenOver || c.Name == std::string("same"));
  }
}

TEST_F(DrawingStateTest, SelectedFontReachesTheMirror) {
  FontChoice font;
  font.face = u"Times New Roman";
  font.height = -24;
  font.weight = FW_BOLD;
  font.italic = 1;
  font.charSet = 0;
  Translate(EmfBuilder().Handles(2).CreateFont(1, font).SelectObject(1));
  const LOGFONTA& selected = parser().Text().Font;
  EXPECT_STREQ(selected.lfFaceName, "Times New Roman");
  EXPECT_EQ(selected.lfHeight, -24);
  EXPECT_EQ(selected.lfWeight, FW_BOLD);
  EXPECT_EQ(selected.lfItalic, 1);
  EXPECT_TRUE(parser().StateDirty());
}

TEST_F(DrawingStateTest, StockFontsAreShownInArial) {
  FontChoice font;
  font.face = u"Courier New";
  font.height = -30;
  for (DWORD index : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT}) {
    SCOPED_TRACE(index);
    Translate(EmfBuilder().Handles(2).CreateFont(1, font).SelectObject(1).SelectStockObject(index));
    const char arial[LF_FACESIZE] = "Arial";
    EXPECT_EQ(std::memcmp(parser().Text().Font.lfFaceName, arial, LF_FACESIZE), 0);
    EXPECT_EQ(parser().Text().Font.lfHeight, -30);
  }
  // DEVICE_DEFAULT_FONT and DEFAULT_GUI_FONT only reach the context.
  Translate(EmfBuilder().Handles(2).CreateFont(1, font).SelectObject(1).SelectStockObject(DEFAULT_GUI_FONT));
  EXPECT_STREQ(parser().Text().Font.lfFaceName, "Courier New");
  EXPECT_EQ(GetCurrentObject(parser().ShadowDC(), OBJ_FONT), GetStockObject(DEFAULT_GUI_FONT));
}

TEST_F(DrawingStateTest, AlignmentRule) {
  struct TCase {
    DWORD Align;
    BYTE Horizontal;
    BYTE Vertical;
    bool UpdateCP;
  };
  // Each case starts from right and bottom alignment.
  const TCase cases[] = {
      {TA_CENTER | TA_BASELINE, 1, 1, false},
      {TA_UPDATECP, 0, 0, true},
      {TA_RIGHT | TA_BOTTOM | TA_UPDATECP, 2, 2, true},
      {4, 2, 0, false},   // horizontal bits 4: unchanged
      {16, 0, 2, false},  // vertical bits 16: unchanged
      {TA_RTLREADING | TA_CENTER, 1, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Align);
    Translate(EmfBuilder().SetTextAlign(TA_RIGHT | TA_BOTTOM).SetTextAlign(c.Align));
    EXPECT_EQ(parser().Text().HorizontalAlign, c.Horizontal);
    EXPECT_EQ(parser().Text().VerticalAlign, c.Vertical);
    EXPECT_EQ(parser().Text().UpdateCP, c.UpdateCP);
    EXPECT_EQ(GetTextAlign(parser().ShadowDC()), c.Align);
  }
}

TEST_F(DrawingStateTest, ModesAndColoursReachTheMirrorAndTheContext) {
  const Lines lines = TranslateAll(EmfBuilder()
                                       .SetBkMode(TRANSPARENT)
                                       .SetPolyFillMode(WINDING)
                                       .SetStretchBltMode(HALFTONE)
                                       .SetBkColor(RGB(1, 2, 3))
                                       .SetTextColor(RGB(4, 5, 6))
                                       .SetArcDirection(AD_CLOCKWISE)
                                       .SetMapMode(MM_ISOTROPIC));
  TEMWParser& p = parser();
  EXPECT_FALSE(p.Text().OpaqueBackground);
  EXPECT_FALSE(p.Brush().AlternateFill);
  EXPECT_FALSE(p.Path().ArcCounterClockwise);
  EXPECT_EQ(p.Text().Background, RGB(1, 2, 3));
  EXPECT_EQ(p.Text().Color, RGB(4, 5, 6));
  EXPECT_EQ(p.Mapping().MapMode, MM_ISOTROPIC);
  EXPECT_EQ(GetBkMode(p.ShadowDC()), TRANSPARENT);
  EXPECT_EQ(GetPolyFillMode(p.ShadowDC()), WINDING);
  EXPECT_EQ(GetStretchBltMode(p.ShadowDC()), HALFTONE);
  EXPECT_EQ(GetBkColor(p.ShadowDC()), RGB(1, 2, 3));
  EXPECT_EQ(GetTextColor(p.ShadowDC()), RGB(4, 5, 6));
  EXPECT_EQ(GetMapMode(p.ShadowDC()), MM_ISOTROPIC);
  // Outside text mode a text colour writes nothing.
  EXPECT_EQ(lines, kDefaultLines);
}

// EMR_SAVEDC, a scaling EMR_SETWORLDTRANSFORM, EMR_RESTOREDC(-1).
TEST_F(DrawingStateTest, RestoreBringsBackTheWorldScaleWithOrWithoutTheContext) {
  for (bool keeps : {true, false}) {
    SCOPED_TRACE(keeps);
    if (!keeps) RefuseWorldTransforms();
    Translate(EmfBuilder()
                  .SetWorldTransform(Xform(2, 0, 0, 2, 4, 4))
                  .SaveDC()
                  .SetWorldTransform(Xform(5, 0, 0, 7, 8, 8))
                  .RestoreDC(-1));
    EXPECT_EQ(parser().DCKeepsTransform(), keeps);
    EXPECT_EQ(parser().World().ScaleX, 2);
    EXPECT_EQ(parser().World().ScaleY, 2);
    EXPECT_EQ(parser().World().OffsetX, 3);
    EXPECT_EQ(parser().World().OffsetY, 3);
    EXPECT_EQ(parser().OwnTransform().Depth(), 0);
  }
}

TEST_F(DrawingStateTest, OwnTransformStackOnRestore) {
  RefuseWorldTransforms();
  struct TCase {
    LONG Relative;
    float ScaleAfter;
    int DepthAfter;
  };
  // Transforms 2 and 3 are saved by the two saves; 4 is current.
  const TCase cases[] = {
      {-1, 3, 1}, {-2, 2, 0}, {-3, 4, 0}, {1, 2, 0}, {2, 3, 1}, {3, 4, 2}, {0, 4, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Relative);
    Translate(EmfBuilder()
                  .SetWorldTransform(Xform(2, 0, 0, 2, 0, 0))
                  .SaveDC()
                  .SetWorldTransform(Xform(3, 0, 0, 3, 0, 0))
                  .SaveDC()
                  .SetWorldTransform(Xform(4, 0, 0, 4, 0, 0))
                  .RestoreDC(c.Relative));
    EXPECT_EQ(parser().World().ScaleX, c.ScaleAfter);
    EXPECT_EQ(parser().OwnTransform().Current().eM11, c.ScaleAfter);
    EXPECT_EQ(parser().OwnTransform().Depth(), c.DepthAfter);
  }
}

TEST_F(DrawingStateTest, LeftMultiplyOnAKeptRotation) {
  for (bool keeps : {true, false}) {
    SCOPED_TRACE(keeps);
    if (!keeps) RefuseWorldTransforms();
    Translate(EmfBuilder()
                  .SetWorldTransform(Xform(0, 1, -1, 0, 0, 0))
                  .ModifyWorldTransform(Xform(1, 0, 0, 1, 10, 20), MWT_LEFTMULTIPLY));
    XFORM world = parser().OwnTransform().Current();
    if (keeps) GetWorldTransform(parser().ShadowDC(), world);
    EXPECT_EQ(world.eDx, -20);
    EXPECT_EQ(world.eDy, 10);
    EXPECT_EQ(parser().World().OffsetX, -15);
    EXPECT_EQ(parser().World().OffsetY, 7.5L);
    EXPECT_EQ(parser().World().ScaleX, 0);
  }
}

TEST_F(DrawingStateTest, ModifyWorldTransformModesWithoutTheContext) {
  RefuseWorldTransforms();
  struct TCase {
    DWORD Mode;
    float Dx;
  };
  // Current: translation by 5; the record: scale 2 with translation 1.
  const TCase cases[] = {{MWT_IDENTITY, 0}, {MWT_LEFTMULTIPLY, 6}, {MWT_RIGHTMULTIPLY, 11}, {MWT_SET, 1}, {9, 5}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode);
    Translate(EmfBuilder()
                  .SetWorldTransform(Xform(1, 0, 0, 1, 5, 0))
                  .ModifyWorldTransform(Xform(2, 0, 0, 2, 1, 0), c.Mode));
    EXPECT_EQ(parser().OwnTransform().Current().eDx, c.Dx);
  }
}

TEST_F(DrawingStateTest, MultiplyTransformAppliesAFirst) {
  XFORM r;
  ASSERT_TRUE(MultiplyTransform(Xform(1, 0, 0, 1, 10, 20), Xform(0, 1, -1, 0, 0, 0), r));
  EXPECT_EQ(r.eM11, 0);
  EXPECT_EQ(r.eM12, 1);
  EXPECT_EQ(r.eM21, -1);
  EXPECT_EQ(r.eM22, 0);
  EXPECT_EQ(r.eDx, -20);
  EXPECT_EQ(r.eDy, 10);
  XFORM kept = r;
  EXPECT_FALSE(MultiplyTransform(Xform(3e38f, 0, 0, 1, 0, 0), Xform(3e38f, 0, 0, 1, 0, 0), kept));
  EXPECT_EQ(kept.eDx, -20);
}

TEST_F(DrawingStateTest, RestoreReadsTheStateBack) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(3)
                                    .SelectStockObject(LTGRAY_BRUSH)
                                    .SetTextAlign(TA_CENTER)
                                    .SaveDC()
                                    .CreateBrush(1, BS_SOLID, RGB(255, 0, 0))
                                    .SelectObject(1)
                                    .CreatePen(2, PS_DASH, 2, RGB(0, 0, 255))
                                    .SelectObject(2)
                                    .SetMapMode(MM_ANISOTROPIC)
                                    .SetWindowExt(10, 10)
                                    .SetViewportOrg(3, 4)
                                    .SetBkMode(TRANSPARENT)
                                    .SetTextAlign(TA_BOTTOM)
                                    .RestoreDC(-1));
  // The grey of the stock brush comes back as it was selected.
  EXPECT_EQ(lines, (Lines{"0.6667 0.6667 0.6667 rg", "1 0 0 rg", "0 0 1 RG", "[4 4] 0 d", "1 J", "1 j", "1.5 w",
                          "0 0 0 RG", "[] 0 d", "0 J", "0 j", "0.75 w", "0.6667 0.6667 0.6667 rg"}));
  TEMWParser& p = parser();
  EXPECT_EQ(p.Mapping().MapMode, MM_TEXT);
  EXPECT_EQ(p.Mapping().WindowExt.cx, 1);
  EXPECT_EQ(p.Mapping().ViewportOrg.x, 0);
  EXPECT_TRUE(p.Text().OpaqueBackground);
  EXPECT_EQ(p.Text().HorizontalAlign, 1);
  EXPECT_EQ(p.Text().VerticalAlign, 0);
  EXPECT_EQ(p.Brush().Color, RGB(170, 170, 170));
}

TEST_F(DrawingStateTest, RestoreReadsBackAPenDeletedWhileSelected) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(2)
                                    .CreatePen(1, PS_SOLID, 2, RGB(255, 0, 0))
                                    .SelectObject(1)
                                    .SaveDC()
                                    .SelectStockObject(BLACK_PEN)
                                    .DeleteObject(1)
                                    .RestoreDC(-1));
  EXPECT_EQ(lines, (Lines{"1 0 0 RG", "1 J", "1 j", "1.5 w", "0 0 0 RG", "0 J", "0 j", "0.75 w", "1 0 0 RG", "1 J",
                          "1 j", "1.5 w"}));
}

// A restore that closes a clip level: the pen and brush selected inside the
// level were written inside it, and the "Q" took them back with it.
TEST_F(DrawingStateTest, RestoreClosingAClipWritesThePenAndBrushAgain) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(3)
                                    .CreatePen(1, PS_DASH, 4, RGB(255, 0, 0))
                                    .SelectObject(1)
                                    .CreateBrush(2, BS_SOLID, RGB(0, 0, 255))
                                    .SelectObject(2)
                                    .SaveDC()
                                    .IntersectClipRect({0, 0, 80, 80})
                                    .RestoreDC(-1)
                                    .Rectangle({0, 0, 40, 40}));
  const auto q = std::find(lines.begin(), lines.end(), "Q");
  ASSERT_NE(q, lines.end());
  // The dash was written before the level's "q": the "Q" keeps it, and the
  // page writes it only when it differs.
  EXPECT_EQ(Lines(q, lines.end()), (Lines{"Q", "1 0 0 RG", "0 0 1 rg", "3 w", "0 842 30 -30 re", "B"}));
}

TEST_F(DrawingStateTest, RestoreClosesTheClipLevelOfTheSavedLevel) {
  Translate(EmfBuilder().SaveDC().IntersectClipRect({0, 0, 80, 40}));
  // As text output leaves it: the fill is the text's, nothing is dirty.
  parser().SetTextMode(true);
  parser().ApplyTextColor();
  parser().SetStateDirty(false);
  // After the "Q" the pen in force is written again and, in text mode, the
  // text's fill; the restored stock pen is the same pen.
  EXPECT_EQ(Dispatch(RecordBytes(EMR_RESTOREDC, {0xFFFFFFFF})), (Lines{"Q", "0 0 0 RG", "0 0 0 rg", "0.75 w"}));
  EXPECT_FALSE(parser().ClipActive());
  EXPECT_TRUE(parser().StateDirty());
  EXPECT_TRUE(parser().TextMode()) << "a restore keeps text mode";
}

TEST_F(DrawingStateTest, RestoreInTextModeWritesTheTextColourNotTheBrush) {
  Translate(EmfBuilder());
  parser().SetTextMode(true);
  EXPECT_EQ(Dispatch(RecordBytes(EMR_SETTEXTCOLOR, {RGB(0, 0, 255)})), (Lines{"0 0 1 rg"}));
  Dispatch(RecordBytes(EMR_SAVEDC, {}));
  Dispatch(RecordBytes(EMR_SETTEXTCOLOR, {RGB(0, 255, 0)}));
  Dispatch(RecordBytes(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | GRAY_BRUSH}));
  EXPECT_EQ(Dispatch(RecordBytes(EMR_RESTOREDC, {0xFFFFFFFF})), (Lines{"0 0 1 rg"}));
  // Leaving text mode writes the restored white brush.
  EXPECT_EQ(Dispatch(RecordBytes(EMR_GDICOMMENT, {0})), (Lines{"1 1 1 rg"}));
}

TEST_F(DrawingStateTest, SavesBeyondTheContextLimitAreNotMirrored) {
  RefuseWorldTransforms();
  Translate(EmfBuilder());
  const Bytes save = RecordBytes(EMR_SAVEDC, {});
  for (std::size_t i = 0; i < kMaxSaveDepth + 10; ++i) parser().DispatchRecord(TEmfRecord(save));
  EXPECT_EQ(parser().OwnTransform().Depth(), static_cast<int>(kMaxSaveDepth));
  EXPECT_EQ(parser().ShadowDC()->SavedStates.size(), kMaxSaveDepth);
}

}  // namespace
}  // namespace kelvo
