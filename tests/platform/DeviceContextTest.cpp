// The in-memory device context: defaults, saved states, object selection and
// deferred deletion, the stock objects, modes, the mapping and the world
// transform.
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace kelvo {
namespace {

struct DcDeleter {
  void operator()(TDeviceContext* dc) const { DeleteDC(dc); }
};
using TDcPtr = std::unique_ptr<TDeviceContext, DcDeleter>;

TDcPtr NewDC() { return TDcPtr(CreateCompatibleDC(nullptr)); }

LOGPEN PenOf(const HGDIOBJ& object) {
  LOGPEN pen;
  EXPECT_EQ(GetObjectA(object, sizeof pen, &pen), static_cast<int>(sizeof pen));
  return pen;
}

LOGBRUSH BrushOf(const HGDIOBJ& object) {
  LOGBRUSH brush;
  EXPECT_EQ(GetObjectA(object, sizeof brush, &brush), static_cast<int>(sizeof brush));
  return brush;
}

LOGFONTA FontOfObject(const HGDIOBJ& object) {
  LOGFONTA font;
  EXPECT_EQ(GetObjectA(object, sizeof font, &font), static_cast<int>(sizeof font));
  return font;
}

LOGFONTW WideFont(std::u16string_view face) {
  LOGFONTW font;
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return font;
}

TEST(DeviceContext, FreshContextHasTheWindowsDefaults) {
  TDcPtr dc = NewDC();
  EXPECT_EQ(GetMapMode(dc.get()), MM_TEXT);
  SIZEL ext;
  POINTL org{7, 7};
  ASSERT_TRUE(GetWindowExtEx(dc.get(), &ext));
  EXPECT_EQ(ext.cx, 1);
  EXPECT_EQ(ext.cy, 1);
  ASSERT_TRUE(GetViewportExtEx(dc.get(), &ext));
  EXPECT_EQ(ext.cx, 1);
  EXPECT_EQ(ext.cy, 1);
  ASSERT_TRUE(GetWindowOrgEx(dc.get(), &org));
  EXPECT_EQ(org.x, 0);
  EXPECT_EQ(org.y, 0);
  ASSERT_TRUE(GetViewportOrgEx(dc.get(), &org));
  EXPECT_EQ(org.x, 0);
  EXPECT_EQ(org.y, 0);
  EXPECT_EQ(GetBkColor(dc.get()), RGB(255, 255, 255));
  EXPECT_EQ(GetTextColor(dc.get()), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(dc.get()), OPAQUE);
  EXPECT_EQ(GetPolyFillMode(dc.get()), ALTERNATE);
  EXPECT_EQ(GetTextAlign(dc.get()), 0u);
  EXPECT_EQ(GetGraphicsMode(dc.get()), GM_COMPATIBLE);
  EXPECT_EQ(GetArcDirection(dc.get()), AD_COUNTERCLOCKWISE);
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
  // A memory context starts with the one-pixel monochrome bitmap.
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), DefaultBitmap());
  XFORM world;
  world.eM11 = 5;
  ASSERT_TRUE(GetWorldTransform(dc.get(), world));
  EXPECT_TRUE(SameXform(world, XFORM{}));
  // The screen's context has the same defaults.
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetBkColor(screen), RGB(255, 255, 255));
  ReleaseDC(nullptr, screen);
}

TEST(DeviceContext, CompatibleContextTakesTheDeviceOfItsReference) {
  TDeviceContext reference;
  reference.LogPixelsX = 300;
  reference.LogPixelsY = 600;
  reference.WorldTransforms = false;
  TDcPtr dc(CreateCompatibleDC(&reference));
  EXPECT_EQ(GetDeviceCaps(dc.get(), LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc.get(), LOGPIXELSY), 600);
  EXPECT_FALSE(dc->WorldTransforms);
  EXPECT_FALSE(dc->IsScreen);
}

TEST(DeviceContext, RestoreTakesAbsoluteAndRelativeLevels) {
  // Three saves with text colours 1, 2, 3 current at each; then colour 4.
  struct TCase {
    int Level;
    bool Restored;
    COLORREF Colour;      // text colour afterwards
    std::size_t Depth;    // saved levels left
  };
  const TCase cases[] = {
      {1, true, 1, 0},  {2, true, 2, 1},   {3, true, 3, 2},   {-1, true, 3, 2}, {-2, true, 2, 1},
      {-3, true, 1, 0}, {4, false, 4, 3},  {-4, false, 4, 3}, {0, false, 4, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Level);
    TDcPtr dc = NewDC();
    for (COLORREF colour = 1; colour <= 3; ++colour) {
      SetTextColor(dc.get(), colour);
      EXPECT_EQ(SaveDC(dc.get()), static_cast<int>(colour));
    }
    SetTextColor(dc.get(), 4);
    EXPECT_EQ(RestoreDC(dc.get(), c.Level), c.Restored);
    EXPECT_EQ(GetTextColor(dc.get()), c.Colour);
    EXPECT_EQ(dc->SavedStates.size(), c.Depth);
  }
}

TEST(DeviceContext, RestoreWithoutSavesFails) {
  TDcPtr dc = NewDC();
  SetBkMode(dc.get(), TRANSPARENT);
  EXPECT_FALSE(RestoreDC(dc.get(), -1));
  EXPECT_FALSE(RestoreDC(dc.get(), 1));
  EXPECT_EQ(GetBkMode(dc.get()), TRANSPARENT);
  EXPECT_EQ(SaveDC(nullptr), 0);
  EXPECT_FALSE(RestoreDC(nullptr, -1));
}

TEST(DeviceContext, RestoreBringsBackEveryPartOfTheState) {
  TDcPtr dc = NewDC();
  SaveDC(dc.get());
  const HGDIOBJ pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  const HGDIOBJ brush = CreateSolidBrush(RGB(4, 5, 6));
  const HGDIOBJ font = CreateFontIndirectW(WideFont(u"Arial"));
  SelectObject(dc.get(), pen);
  SelectObject(dc.get(), brush);
  SelectObject(dc.get(), font);
  SetBkMode(dc.get(), TRANSPARENT);
  SetPolyFillMode(dc.get(), WINDING);
  SetStretchBltMode(dc.get(), HALFTONE);
  SetTextAlign(dc.get(), TA_CENTER | TA_BASELINE);
  SetTextColor(dc.get(), RGB(9, 9, 9));
  SetBkColor(dc.get(), RGB(8, 8, 8));
  SetMapMode(dc.get(), MM_ANISOTROPIC);
  SetWindowExtEx(dc.get(), 100, 200, nullptr);
  SetViewportExtEx(dc.get(), 50, -50, nullptr);
  SetWindowOrgEx(dc.get(), 3, 4, nullptr);
  SetViewportOrgEx(dc.get(), 5, 6, nullptr);
  SetROP2(dc.get(), R2_NOP);
  SetMiterLimit(dc.get(), 3, nullptr);
  ASSERT_TRUE(RestoreDC(dc.get(), -1));
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetROP2(dc.get()), R2_COPYPEN);
  float limit = 0;
  ASSERT_TRUE(GetMiterLimit(dc.get(), &limit));
  EXPECT_EQ(limit, 10);
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetBkMode(dc.get()), OPAQUE);
  EXPECT_EQ(GetPolyFillMode(dc.get()), ALTERNATE);
  EXPECT_EQ(GetStretchBltMode(dc.get()), BLACKONWHITE);
  EXPECT_EQ(GetTextAlign(dc.get()), 0u);
  EXPECT_EQ(GetTextColor(dc.get()), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc.get()), RGB(255, 255, 255));
  EXPECT_EQ(GetMapMode(dc.get()), MM_TEXT);
  SIZEL ext;
  POINTL org;
  GetWindowExtEx(dc.get(), &ext);
  EXPECT_EQ(ext.cx, 1);
  GetViewportOrgEx(dc.get(), &org);
  EXPECT_EQ(org.x, 0);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(font);
}

TEST(DeviceContext, SelectObjectReturnsThePreviousObjectAndRefusesOthers) {
  TDcPtr dc = NewDC();
  const HGDIOBJ pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  EXPECT_EQ(SelectObject(dc.get(), pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc.get(), GetStockObject(WHITE_PEN)), pen);
  // Null handles and palettes are not selected; nothing changes.
  EXPECT_FALSE(SelectObject(dc.get(), nullptr));
  EXPECT_FALSE(SelectObject(dc.get(), GetStockObject(DEFAULT_PALETTE)));
  EXPECT_FALSE(SelectObject(nullptr, pen));
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), GetStockObject(WHITE_PEN));
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
  DeleteObject(pen);
}

TEST(DeviceContext, DeletingAnUnselectedObjectEndsItAtOnce) {
  TDcPtr dc = NewDC();
  const HGDIOBJ brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_EQ(GetObjectA(brush, sizeof(LOGBRUSH), nullptr), 0);
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(SelectObject(dc.get(), brush));
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(DeleteObject(nullptr));
}

TEST(DeviceContext, DeletingASelectedObjectWaitsUntilItIsDeselected) {
  TDcPtr dc = NewDC();
  const HGDIOBJ pen = CreatePen(PS_DOT, 2, RGB(10, 20, 30));
  SelectObject(dc.get(), pen);
  EXPECT_TRUE(DeleteObject(pen));
  // Still selected: still readable.
  EXPECT_EQ(GetObjectType(GetCurrentObject(dc.get(), OBJ_PEN)), OBJ_PEN);
  EXPECT_EQ(PenOf(pen).lopnColor, RGB(10, 20, 30));
  SelectObject(dc.get(), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(DeviceContext, ASavedLevelKeepsADeletedObjectAlive) {
  TDcPtr dc = NewDC();
  const HGDIOBJ font = CreateFontIndirectW(WideFont(u"Arial"));
  SelectObject(dc.get(), font);
  SaveDC(dc.get());
  SelectObject(dc.get(), GetStockObject(ANSI_VAR_FONT));
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_EQ(GetObjectType(font), OBJ_FONT);  // held by level 1
  ASSERT_TRUE(RestoreDC(dc.get(), 1));
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), font);
  EXPECT_STREQ(FontOfObject(font).lfFaceName, "Arial");
  SelectObject(dc.get(), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetObjectType(font), 0u);
  EXPECT_FALSE(FontOf(font));
}

TEST(DeviceContext, ADeletedObjectDiesWithItsContext) {
  const HGDIOBJ pen = CreatePen(PS_SOLID, 0, 0);
  {
    TDcPtr dc = NewDC();
    SelectObject(dc.get(), pen);
    SaveDC(dc.get());
    DeleteObject(pen);
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  }
  EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(DeviceContext, StockObjectsAreNeverDeleted) {
  for (int index : {WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, ANSI_VAR_FONT, DEFAULT_PALETTE}) {
    SCOPED_TRACE(index);
    const HGDIOBJ stock = GetStockObject(index);
    const DWORD type = GetObjectType(stock);
    EXPECT_NE(type, 0u);
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_EQ(GetObjectType(stock), type);
    EXPECT_EQ(GetStockObject(index), stock);
  }
  EXPECT_FALSE(GetStockObject(9));
  EXPECT_FALSE(GetStockObject(20));
  EXPECT_FALSE(GetStockObject(-1));
}

TEST(DeviceContext, StockBrushesAndPensReadBack) {
  struct TCase {
    int Index;
    UINT Style;
    COLORREF Colour;
  };
  const TCase brushes[] = {
      {WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255)}, {LTGRAY_BRUSH, BS_SOLID, RGB(170, 170, 170)},
      {GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128)},  {DKGRAY_BRUSH, BS_SOLID, RGB(102, 102, 102)},
      {BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0)},       {NULL_BRUSH, BS_NULL, RGB(255, 255, 255)},
  };
  for (const TCase& c : brushes) {
    SCOPED_TRACE(c.Index);
    ASSERT_EQ(GetObjectType(GetStockObject(c.Index)), OBJ_BRUSH);
    const LOGBRUSH brush = BrushOf(GetStockObject(c.Index));
    EXPECT_EQ(brush.lbStyle, c.Style);
    EXPECT_EQ(brush.lbColor, c.Colour);
  }
  const TCase pens[] = {
      {WHITE_PEN, PS_SOLID, RGB(255, 255, 255)}, {BLACK_PEN, PS_SOLID, 0}, {NULL_PEN, PS_NULL, 0}};
  for (const TCase& c : pens) {
    SCOPED_TRACE(c.Index);
    ASSERT_EQ(GetObjectType(GetStockObject(c.Index)), OBJ_PEN);
    const LOGPEN pen = PenOf(GetStockObject(c.Index));
    EXPECT_EQ(pen.lopnStyle, c.Style);
    EXPECT_EQ(pen.lopnColor, c.Colour);
    EXPECT_EQ(pen.lopnWidth.x, 0);
  }
}

TEST(DeviceContext, StockFontsReadBackWithTheirFaces) {
  struct TCase {
    int Index;
    const char* Face;
  };
  const TCase cases[] = {{SYSTEM_FONT, "System"},
                         {ANSI_VAR_FONT, "MS Sans Serif"},
                         {ANSI_FIXED_FONT, "Courier"},
                         {OEM_FIXED_FONT, "Terminal"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Face);
    ASSERT_EQ(GetObjectType(GetStockObject(c.Index)), OBJ_FONT);
    const LOGFONTA font = FontOfObject(GetStockObject(c.Index));
    EXPECT_STREQ(font.lfFaceName, c.Face);
    EXPECT_NE(font.lfHeight, 0);
  }
  EXPECT_EQ(FontOfObject(GetStockObject(OEM_FIXED_FONT)).lfCharSet, OEM_CHARSET);
}

TEST(DeviceContext, DefaultPaletteHoldsTheTwentyStaticColours) {
  const HGDIOBJ palette = GetStockObject(DEFAULT_PALETTE);
  ASSERT_EQ(GetObjectType(palette), OBJ_PAL);
  WORD count = 0;
  EXPECT_EQ(GetObjectA(palette, sizeof count, &count), 2);
  EXPECT_EQ(count, 20);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 20u);
  PALETTEENTRY entries[20];
  ASSERT_EQ(GetPaletteEntries(palette, 0, 20, entries), 20u);
  const COLORREF expected[20] = {
      RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
      RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
      RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
      RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue), expected[i]);
  }
  // Past the end: as many as there are, or none.
  EXPECT_EQ(GetPaletteEntries(palette, 18, 5, entries), 2u);
  EXPECT_EQ(entries[1].peRed, 255);
  EXPECT_EQ(GetPaletteEntries(palette, 20, 1, entries), 0u);
  EXPECT_EQ(GetPaletteEntries(GetStockObject(WHITE_BRUSH), 0, 1, entries), 0u);
}

TEST(DeviceContext, CreatedObjectsReadBackAsGiven) {
  const HGDIOBJ pen = CreatePen(PS_DASHDOT, 7, RGB(1, 2, 3));
  LOGPEN p = PenOf(pen);
  EXPECT_EQ(p.lopnStyle, PS_DASHDOT);
  EXPECT_EQ(p.lopnWidth.x, 7);
  EXPECT_EQ(p.lopnWidth.y, 0);
  EXPECT_EQ(p.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(GetObjectA(pen, 15, &p), 0);  // too small for a LOGPEN
  EXPECT_EQ(GetObjectA(pen, 0, nullptr), 16);

  LOGBRUSH hatched;
  hatched.lbStyle = BS_HATCHED;
  hatched.lbColor = RGB(4, 5, 6);
  hatched.lbHatch = 3;
  const LOGBRUSH b = BrushOf(CreateBrushIndirect(hatched));
  EXPECT_EQ(b.lbStyle, BS_HATCHED);
  EXPECT_EQ(b.lbColor, RGB(4, 5, 6));
  EXPECT_EQ(b.lbHatch, 3u);
  EXPECT_EQ(BrushOf(CreateSolidBrush(RGB(7, 8, 9))).lbColor, RGB(7, 8, 9));
  // Pattern brushes need a bitmap that a LOGBRUSH cannot carry.
  for (UINT style : {BS_PATTERN, BS_INDEXED, BS_DIBPATTERN, BS_DIBPATTERNPT, 99u}) {
    LOGBRUSH pattern;
    pattern.lbStyle = style;
    EXPECT_FALSE(CreateBrushIndirect(pattern)) << style;
  }
}

TEST(DeviceContext, FontFromLogFontWReadsBackInCodePage1252) {
  LOGFONTW wide = WideFont(u"Caf\u00e9 \u20ac\u4e2d");
  wide.lfHeight = -13;
  wide.lfWidth = 5;
  wide.lfEscapement = 900;
  wide.lfOrientation = 450;
  wide.lfWeight = FW_BOLD;
  wide.lfItalic = 1;
  wide.lfUnderline = 1;
  wide.lfStrikeOut = 1;
  wide.lfCharSet = RUSSIAN_CHARSET;
  wide.lfOutPrecision = 3;
  wide.lfClipPrecision = 2;
  wide.lfQuality = 5;
  wide.lfPitchAndFamily = FF_ROMAN | VARIABLE_PITCH;
  const HGDIOBJ font = CreateFontIndirectW(wide);
  LOGFONTA narrow;
  std::fill(std::begin(narrow.lfFaceName), std::end(narrow.lfFaceName), 'z');
  ASSERT_EQ(GetObjectA(font, sizeof narrow, &narrow), 60);
  EXPECT_EQ(narrow.lfHeight, -13);
  EXPECT_EQ(narrow.lfWidth, 5);
  EXPECT_EQ(narrow.lfEscapement, 900);
  EXPECT_EQ(narrow.lfOrientation, 450);
  EXPECT_EQ(narrow.lfWeight, FW_BOLD);
  EXPECT_EQ(narrow.lfItalic, 1);
  EXPECT_EQ(narrow.lfUnderline, 1);
  EXPECT_EQ(narrow.lfStrikeOut, 1);
  EXPECT_EQ(narrow.lfCharSet, RUSSIAN_CHARSET);
  EXPECT_EQ(narrow.lfOutPrecision, 3);
  EXPECT_EQ(narrow.lfClipPrecision, 2);
  EXPECT_EQ(narrow.lfQuality, 5);
  EXPECT_EQ(narrow.lfPitchAndFamily, FF_ROMAN | VARIABLE_PITCH);
  const char expected[LF_FACESIZE] = "Caf\xe9 \x80?";
  EXPECT_EQ(std::memcmp(narrow.lfFaceName, expected, LF_FACESIZE), 0);

  // A face of 32 characters with no terminator keeps 31 and its NUL.
  LOGFONTW full;
  std::fill(std::begin(full.lfFaceName), std::end(full.lfFaceName), u'x');
  ASSERT_EQ(GetObjectA(CreateFontIndirectW(full), sizeof narrow, &narrow), 60);
  EXPECT_EQ(std::string(narrow.lfFaceName), std::string(31, 'x'));

  // A short buffer gets the first bytes only.
  LONG height = 0;
  EXPECT_EQ(GetObjectA(font, sizeof height, &height), 4);
  EXPECT_EQ(height, -13);
}

TEST(DeviceContext, ModesOutsideTheirRangeAreRefused) {
  TDcPtr dc = NewDC();
  EXPECT_EQ(SetBkMode(dc.get(), 3), 0);
  EXPECT_EQ(SetBkMode(dc.get(), TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetPolyFillMode(dc.get(), 0), 0);
  EXPECT_EQ(SetPolyFillMode(dc.get(), WINDING), ALTERNATE);
  EXPECT_EQ(SetStretchBltMode(dc.get(), 5), 0);
  EXPECT_EQ(SetStretchBltMode(dc.get(), COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(SetArcDirection(dc.get(), 3), 0);
  EXPECT_EQ(SetArcDirection(dc.get(), AD_CLOCKWISE), AD_COUNTERCLOCKWISE);
  EXPECT_EQ(SetMapMode(dc.get(), 9), 0);
  EXPECT_EQ(SetMapMode(dc.get(), 0), 0);
  EXPECT_EQ(SetGraphicsMode(dc.get(), 3), 0);
  EXPECT_EQ(GetBkMode(dc.get()), TRANSPARENT);
  EXPECT_EQ(GetPolyFillMode(dc.get()), WINDING);
  EXPECT_EQ(GetStretchBltMode(dc.get()), COLORONCOLOR);
  EXPECT_EQ(GetArcDirection(dc.get()), AD_CLOCKWISE);
  EXPECT_EQ(GetMapMode(dc.get()), MM_TEXT);
  EXPECT_EQ(SetTextAlign(dc.get(), 0xFFFF), 0u);
  EXPECT_EQ(GetTextAlign(dc.get()), 0xFFFFu);
  EXPECT_EQ(SetTextColor(dc.get(), PALETTEINDEX(2)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc.get()), PALETTEINDEX(2));
  EXPECT_EQ(SetROP2(dc.get(), 0), 0);
  EXPECT_EQ(SetROP2(dc.get(), 17), 0);
  EXPECT_EQ(SetROP2(dc.get(), R2_WHITE), R2_COPYPEN);
  EXPECT_EQ(GetROP2(dc.get()), R2_WHITE);
  float previous = 0;
  EXPECT_FALSE(SetMiterLimit(dc.get(), 0.5f, &previous));
  EXPECT_FALSE(SetMiterLimit(dc.get(), std::numeric_limits<float>::quiet_NaN(), &previous));
  EXPECT_TRUE(SetMiterLimit(dc.get(), 1, &previous));
  EXPECT_EQ(previous, 10);
}

TEST(DeviceContext, ExtendedPensKeepTheirStyleEntriesAndSelectAsPens) {
  LOGBRUSH brush;
  brush.lbColor = RGB(1, 2, 3);
  const DWORD dashes[] = {5, 2, 1};
  const DWORD style = PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_BEVEL;
  const HGDIOBJ pen = ExtCreatePen(style, 7, brush, 3, dashes);
  ASSERT_EQ(GetObjectType(pen), OBJ_EXTPEN);
  ASSERT_EQ(GetObjectA(pen, 0, nullptr), 24 + 12);
  unsigned char bytes[36];
  EXPECT_EQ(GetObjectA(pen, 35, bytes), 0) << "too small for the entries";
  ASSERT_EQ(GetObjectA(pen, 36, bytes), 36);
  EXTLOGPEN head;
  std::memcpy(&head, bytes, sizeof head);
  EXPECT_EQ(head.elpPenStyle, style);
  EXPECT_EQ(head.elpWidth, 7u);
  EXPECT_EQ(head.elpColor, RGB(1, 2, 3));
  EXPECT_EQ(head.elpNumEntries, 3u);
  DWORD entries[3];
  std::memcpy(entries, bytes + 24, sizeof entries);
  EXPECT_EQ(entries[2], 1u);

  TDcPtr dc = NewDC();
  SaveDC(dc.get());
  EXPECT_EQ(SelectObject(dc.get(), pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), pen);
  SaveDC(dc.get());
  SelectObject(dc.get(), GetStockObject(WHITE_PEN));
  RestoreDC(dc.get(), -1);
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), pen);

  // A user style needs 1 to 16 entries; other styles take none.
  const DWORD many[17] = {};
  EXPECT_FALSE(ExtCreatePen(PS_USERSTYLE, 1, brush, 0, nullptr));
  EXPECT_FALSE(ExtCreatePen(PS_USERSTYLE, 1, brush, 17, many));
  const HGDIOBJ dashed = ExtCreatePen(PS_DASH, 1, brush, 3, dashes);
  EXPECT_EQ(GetObjectA(dashed, 0, nullptr), 24);
}

TEST(DeviceContext, ExtentsFollowTheMapModeRules) {
  TDcPtr dc = NewDC();
  SIZEL ext;
  // Fixed modes ignore extent calls, which still succeed.
  EXPECT_TRUE(SetWindowExtEx(dc.get(), 1000, 1000, nullptr));
  GetWindowExtEx(dc.get(), &ext);
  EXPECT_EQ(ext.cx, 1);
  EXPECT_EQ(SetMapMode(dc.get(), MM_ANISOTROPIC), MM_TEXT);
  SIZEL previous;
  EXPECT_TRUE(SetWindowExtEx(dc.get(), 1000, 1000, &previous));
  EXPECT_EQ(previous.cx, 1);
  EXPECT_TRUE(SetViewportExtEx(dc.get(), 500, -500, nullptr));
  GetViewportExtEx(dc.get(), &ext);
  EXPECT_EQ(ext.cx, 500);
  EXPECT_EQ(ext.cy, -500);
  // A zero extent is refused.
  EXPECT_FALSE(SetWindowExtEx(dc.get(), 0, 10, nullptr));
  GetWindowExtEx(dc.get(), &ext);
  EXPECT_EQ(ext.cx, 1000);
  // Back to MM_TEXT: extents (1, 1) again.
  SetMapMode(dc.get(), MM_TEXT);
  GetViewportExtEx(dc.get(), &ext);
  EXPECT_EQ(ext.cx, 1);
  EXPECT_EQ(ext.cy, 1);
  // A metric mode fixes its own extents: y up, tenths of a millimetre.
  SetMapMode(dc.get(), MM_LOMETRIC);
  GetWindowExtEx(dc.get(), &ext);
  EXPECT_EQ(ext.cx, kScreenWidthMillimetres * 10);
  GetViewportExtEx(dc.get(), &ext);
  EXPECT_EQ(ext.cx, kScreenWidthPixels);
  EXPECT_EQ(ext.cy, -kScreenHeightPixels);
  // Origins count in every mode.
  POINTL org;
  EXPECT_TRUE(SetViewportOrgEx(dc.get(), 7, 8, nullptr));
  EXPECT_TRUE(SetWindowOrgEx(dc.get(), 9, 10, &org));
  EXPECT_EQ(org.x, 0);
  GetViewportOrgEx(dc.get(), &org);
  EXPECT_EQ(org.y, 8);
}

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

TEST(DeviceContext, WorldTransformsNeedTheAdvancedMode) {
  TDcPtr dc = NewDC();
  const XFORM scale = Xform(2, 0, 0, 3, 10, 20);
  EXPECT_FALSE(SetWorldTransform(dc.get(), scale));
  EXPECT_FALSE(ModifyWorldTransform(dc.get(), scale, MWT_SET));
  EXPECT_EQ(SetGraphicsMode(dc.get(), GM_ADVANCED), GM_COMPATIBLE);
  EXPECT_TRUE(SetWorldTransform(dc.get(), scale));
  XFORM world;
  GetWorldTransform(dc.get(), world);
  EXPECT_TRUE(SameXform(world, scale));
  // A singular transform is refused and leaves the old one.
  EXPECT_FALSE(SetWorldTransform(dc.get(), Xform(0, 0, 0, 0, 1, 1)));
  GetWorldTransform(dc.get(), world);
  EXPECT_TRUE(SameXform(world, scale));
  // No way back to GM_COMPATIBLE while the transform is not the identity.
  EXPECT_EQ(SetGraphicsMode(dc.get(), GM_COMPATIBLE), 0);
  EXPECT_TRUE(ModifyWorldTransform(dc.get(), XFORM{}, MWT_IDENTITY));
  EXPECT_EQ(SetGraphicsMode(dc.get(), GM_COMPATIBLE), GM_ADVANCED);
}

TEST(DeviceContext, ModifyWorldTransformMultipliesOnEitherSide) {
  TDcPtr dc = NewDC();
  SetGraphicsMode(dc.get(), GM_ADVANCED);
  const XFORM rotation = Xform(0, 1, -1, 0, 0, 0);
  const XFORM translation = Xform(1, 0, 0, 1, 10, 20);
  XFORM world;
  SetWorldTransform(dc.get(), rotation);
  ASSERT_TRUE(ModifyWorldTransform(dc.get(), translation, MWT_LEFTMULTIPLY));
  GetWorldTransform(dc.get(), world);
  EXPECT_TRUE(SameXform(world, Xform(0, 1, -1, 0, -20, 10)));
  SetWorldTransform(dc.get(), rotation);
  ASSERT_TRUE(ModifyWorldTransform(dc.get(), translation, MWT_RIGHTMULTIPLY));
  GetWorldTransform(dc.get(), world);
  EXPECT_TRUE(SameXform(world, Xform(0, 1, -1, 0, 10, 20)));
  ASSERT_TRUE(ModifyWorldTransform(dc.get(), translation, MWT_SET));
  GetWorldTransform(dc.get(), world);
  EXPECT_TRUE(SameXform(world, translation));
  EXPECT_FALSE(ModifyWorldTransform(dc.get(), translation, 5));
}

TEST(DeviceContext, SavedLevelsKeepTheWorldTransform) {
  TDcPtr dc = NewDC();
  SetGraphicsMode(dc.get(), GM_ADVANCED);
  SetWorldTransform(dc.get(), Xform(2, 0, 0, 2, 0, 0));
  SaveDC(dc.get());
  SetWorldTransform(dc.get(), Xform(5, 0, 0, 5, 1, 1));
  ASSERT_TRUE(RestoreDC(dc.get(), -1));
  XFORM world;
  GetWorldTransform(dc.get(), world);
  EXPECT_TRUE(SameXform(world, Xform(2, 0, 0, 2, 0, 0)));
}

TEST(DeviceContext, ADeviceCanRefuseWorldTransforms) {
  TDeviceContext reference;
  reference.WorldTransforms = false;
  TDcPtr dc(CreateCompatibleDC(&reference));
  EXPECT_EQ(SetGraphicsMode(dc.get(), GM_ADVANCED), GM_COMPATIBLE);
  EXPECT_FALSE(SetWorldTransform(dc.get(), XFORM{}));
  EXPECT_FALSE(ModifyWorldTransform(dc.get(), XFORM{}, MWT_IDENTITY));
  XFORM world;
  EXPECT_TRUE(GetWorldTransform(dc.get(), world));
  EXPECT_TRUE(SameXform(world, XFORM{}));
}

TEST(DeviceContext, DeviceLogFontFollowsTheMapping) {
  TDcPtr dc = NewDC();
  LOGFONTW wide = WideFont(u"Arial");
  wide.lfHeight = -20;
  wide.lfWidth = 10;
  SelectObject(dc.get(), CreateFontIndirectW(wide));
  EXPECT_EQ(DeviceLogFont(dc.get()).lfHeight, -20);
  SetMapMode(dc.get(), MM_ANISOTROPIC);
  SetWindowExtEx(dc.get(), 10, 10, nullptr);
  SetViewportExtEx(dc.get(), 30, -15, nullptr);
  const LOGFONTW mapped = DeviceLogFont(dc.get());
  EXPECT_EQ(mapped.lfHeight, -30);
  EXPECT_EQ(mapped.lfWidth, 30);
  EXPECT_EQ(FaceNameOf(mapped), u"Arial");
  // The world transform counts as well.
  SetGraphicsMode(dc.get(), GM_ADVANCED);
  SetWorldTransform(dc.get(), Xform(1, 0, 0, 2, 0, 0));
  EXPECT_EQ(DeviceLogFont(dc.get()).lfHeight, -60);
  EXPECT_EQ(DeviceLogFont(nullptr).lfHeight, 0);
}

}  // namespace
}  // namespace kelvo
