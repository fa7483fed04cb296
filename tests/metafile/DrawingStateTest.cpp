// The drawing-state mirror: pens, brushes, fonts and palette colours as
// they reach the page, the alignment rule, world transforms with and
// without the shadow context's help, and save and restore.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

#include "metafile/TEMWParser.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/metafile/TranslatorFixture.h"

namespace kelvo {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::FontSpec;
using test::Lines;
using test::RecordBytes;
using test::Xform;

class DrawingStateTest : public test::TranslatorFixture {};

TEST_F(DrawingStateTest, BlackPenAfterTheNullPenStrokesAgain) {
  const Lines lines = Translate(EmfBuilder().SelectStockObject(NULL_PEN).SelectStockObject(BLACK_PEN));
  // One logical unit wide, times the factor 0.75; the page has no dash to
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
  EXPECT_EQ(lines, (Lines{"[1 1] 0 d", "1.5 w", "1 1 1 RG", "[] 0 d", "0.75 w"}));
}

TEST_F(DrawingStateTest, DashPatternFollowsThePenStyle) {
  struct TCase {
    DWORD Style;
    Lines Expected;
  };
  const TCase cases[] = {
      // One logical unit wide: the default pen's width, not written again.
      {PS_SOLID, {}},
      {PS_DASH, {"[4 4] 0 d"}},
      {PS_DOT, {"[1 1] 0 d"}},
      {PS_DASHDOT, {"[4 1 1 1] 0 d"}},
      {PS_DASHDOTDOT, {"[4 1 1 1 1 1] 0 d"}},
      {PS_NULL, {}},
      {PS_INSIDEFRAME, {}},  // a solid pen: the page has no dash to drop
      {PS_USERSTYLE, {}},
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

TEST_F(DrawingStateTest, AZeroWidthPenWritesItsWidthOnEverySelection) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(3)
                                    .CreatePen(1, PS_SOLID, 0, 0)
                                    .CreatePen(2, PS_SOLID, 3, 0)
                                    .SelectObject(2)
                                    .SelectObject(1)
                                    .SelectObject(1)
                                    .SelectObject(2)
                                    .SelectObject(2));
  // A width of 0 stands for one pixel, which never equals the pen's own
  // width of 0; a wide pen is written only when it changes.
  EXPECT_EQ(lines, (Lines{"2.25 w", "0.75 w", "0.75 w", "2.25 w"}));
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
  EXPECT_EQ(lines, (Lines{"9 w"}));
}

TEST_F(DrawingStateTest, MirroringKeepsLineWidthsPositive) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(2)
                                    .SetWorldTransform(Xform(-1, 0, 0, 1, 100, 0))
                                    .CreatePen(1, PS_SOLID, 2, 0)
                                    .SelectObject(1)
                                    .SelectStockObject(BLACK_PEN));
  EXPECT_EQ(lines, (Lines{"1.5 w", "0 0 0 RG", "0.75 w"}));
  EXPECT_EQ(parser().Pen().Width, 1);
}

TEST_F(DrawingStateTest, ExtendedPenKeepsOnlyItsStyleWidthAndColour) {
  constexpr DWORD kGeometric = 0x00010000;
  constexpr DWORD kEndCapFlat = 0x00000200;
  constexpr DWORD kJoinMiter = 0x00002000;
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(2)
                                    .ExtCreatePen(1, kGeometric | kEndCapFlat | kJoinMiter | PS_DOT, 8, RGB(0, 255, 0))
                                    .SelectObject(1));
  EXPECT_EQ(lines, (Lines{"0 1 0 RG", "[1 1] 0 d", "6 w"}));
  EXPECT_EQ(parser().Pen().Style, PS_DOT);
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
  FontSpec font;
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
  FontSpec font;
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
  EXPECT_EQ(lines, (Lines{"0.6667 0.6667 0.6667 rg", "1 0 0 rg", "0 0 1 RG", "[4 4] 0 d", "1.5 w",
                          "0 0 0 RG", "[] 0 d", "0.75 w", "0.6667 0.6667 0.6667 rg"}));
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
  EXPECT_EQ(lines, (Lines{"1 0 0 RG", "1.5 w", "0 0 0 RG", "0.75 w", "1 0 0 RG", "1.5 w"}));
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
  // text's fill; the restored stock pen's one-pixel width is then written
  // once more by the rule for zero-width pens.
  EXPECT_EQ(Dispatch(RecordBytes(EMR_RESTOREDC, {0xFFFFFFFF})),
            (Lines{"Q", "0 0 0 RG", "0 0 0 rg", "0.75 w", "0.75 w"}));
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
  EXPECT_EQ(Dispatch(RecordBytes(EMR_RESTOREDC, {0xFFFFFFFF})), (Lines{"0 0 1 rg", "0.75 w"}));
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
