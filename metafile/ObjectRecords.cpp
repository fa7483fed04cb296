#include "metafile/ObjectRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/TPDFPage.h"
#include "metafile/TEMWParser.h"
#include "platform/text/CodePage.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/fonts/FontTypes.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/fonts/TRealizedFont.h"

namespace kelvo {

namespace {

// Every object record starts with its object index.
constexpr std::size_t kObjectIndex = 8;
// EMR_CREATEPEN: lopn.
constexpr std::size_t kLopnStyle = 12;
constexpr std::size_t kLopnWidthX = 16;
constexpr std::size_t kLopnColor = 24;
// EMR_EXTCREATEPEN: elp, after the four bitmap fields.
constexpr std::size_t kElpPenStyle = 28;
constexpr std::size_t kElpWidth = 32;
constexpr std::size_t kElpColor = 40;
// EMR_CREATEBRUSHINDIRECT: lb.
constexpr std::size_t kLbStyle = 12;
constexpr std::size_t kLbColor = 16;
constexpr std::size_t kLbHatch = 20;
// EMR_EXTCREATEFONTINDIRECTW: the LOGFONTW at the start of elfw.
constexpr std::size_t kLogFont = 12;
constexpr std::size_t kLogFontFace = kLogFont + 28;

LOGFONTW ReadLogFontW(const TEmfRecord& record) {
  LOGFONTW font;
  font.lfHeight = record.I32(kLogFont);
  font.lfWidth = record.I32(kLogFont + 4);
  font.lfEscapement = record.I32(kLogFont + 8);
  font.lfOrientation = record.I32(kLogFont + 12);
  font.lfWeight = record.I32(kLogFont + 16);
  font.lfItalic = record.U8(kLogFont + 20);
  font.lfUnderline = record.U8(kLogFont + 21);
  font.lfStrikeOut = record.U8(kLogFont + 22);
  font.lfCharSet = record.U8(kLogFont + 23);
  font.lfOutPrecision = record.U8(kLogFont + 24);
  font.lfClipPrecision = record.U8(kLogFont + 25);
  font.lfQuality = record.U8(kLogFont + 26);
  font.lfPitchAndFamily = record.U8(kLogFont + 27);
  for (std::size_t i = 0; i < LF_FACESIZE; ++i) font.lfFaceName[i] = record.U16(kLogFontFace + 2 * i);
  return font;
}


// Replaces the object in a slot with a new one.
void Replace(HGDIOBJ& slot, HGDIOBJ object) {
  DeleteObject(slot);
  slot = std::move(object);
}

void SelectStockBrush(TEMWParser& parser, const HGDIOBJ& stock) {
  LOGBRUSH brush;
  if (GetObjectA(stock, sizeof brush, &brush) != sizeof brush) return;
  parser.BrushColor = brush.lbColor;
  parser.BrushHollow = brush.lbStyle == BS_NULL;
  if (!parser.TextMode) parser.ApplyBrushColor(true);
}

void SelectStockPen(TEMWParser& parser, const HGDIOBJ& stock) {
  LOGPEN pen;
  if (GetObjectA(stock, sizeof pen, &pen) != sizeof pen) return;
  parser.PenColor = pen.lopnColor;
  parser.ApplyPenColor();
  if (parser.PenStyle != PS_SOLID) {
    parser.PenStyle = PS_SOLID;
    parser.Page.NoDash();
  }
  parser.PenWidth = std::fabs(parser.ScaleFactorX() * parser.WorldScaleX);
  parser.Page.SetLineWidth(parser.FactorX * parser.PenWidth);
}

// The stock fonts are shown in Arial, at the size and style of the font
// selected before.
void SelectStockFont(TEMWParser& parser) {
  std::fill(std::begin(parser.LogFont.lfFaceName), std::end(parser.LogFont.lfFaceName), '\0');
  std::memcpy(parser.LogFont.lfFaceName, "Arial", 5);
  parser.StateDirty = true;
}

void SelectStockObject(TEMWParser& parser, DWORD index) {
  const HGDIOBJ stock = GetStockObject(static_cast<int>(index));
  SelectObject(parser.ShadowDC, stock);
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH: SelectStockBrush(parser, stock); break;
    case WHITE_PEN:
    case BLACK_PEN: SelectStockPen(parser, stock); break;
    case NULL_PEN: parser.PenStyle = PS_NULL; break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT: SelectStockFont(parser); break;
    default: break;
  }
}

}  // namespace

void HandleSelectObject(TEMWParser& parser, const TEmfRecord& record) {
  const DWORD index = record.U32(kObjectIndex);
  if ((index & ENHMETA_STOCK_OBJECT) != 0) {
    SelectStockObject(parser, index & ~ENHMETA_STOCK_OBJECT);
    return;
  }
  const HGDIOBJ* slot = parser.Slot(index);
  if (slot == nullptr) return;
  const HGDIOBJ object = *slot;
  SelectObject(parser.ShadowDC, object);
  switch (GetObjectType(object)) {
    case OBJ_PEN: {
      LOGPEN pen;
      if (GetObjectA(object, sizeof pen, &pen) == sizeof pen) parser.TakePen(pen);
      break;
    }
    case OBJ_BRUSH: {
      LOGBRUSH brush;
      if (GetObjectA(object, sizeof brush, &brush) == sizeof brush) parser.TakeBrush(brush);
      break;
    }
    case OBJ_FONT: {
      LOGFONTA font;
      if (GetObjectA(object, sizeof font, &font) == sizeof font) parser.TakeFont(font);
      break;
    }
    default: break;
  }
}

void HandleCreatePen(TEMWParser& parser, const TEmfRecord& record) {
  HGDIOBJ* slot = parser.Slot(record.U32(kObjectIndex));
  if (slot == nullptr) return;
  Replace(*slot, CreatePen(record.I32(kLopnStyle), record.I32(kLopnWidthX), record.U32(kLopnColor)));
}

// Only the style, width and colour of an extended pen are kept: the end
// cap, join and pen type bits, the brush, hatch, style entries and bitmap
// are dropped.
void HandleExtCreatePen(TEMWParser& parser, const TEmfRecord& record) {
  HGDIOBJ* slot = parser.Slot(record.U32(kObjectIndex));
  if (slot == nullptr) return;
  const int style = static_cast<int>(record.U32(kElpPenStyle) & PS_STYLE_MASK);
  Replace(*slot, CreatePen(style, record.I32(kElpWidth), record.U32(kElpColor)));
}

void HandleCreateBrushIndirect(TEMWParser& parser, const TEmfRecord& record) {
  HGDIOBJ* slot = parser.Slot(record.U32(kObjectIndex));
  if (slot == nullptr) return;
  LOGBRUSH brush;
  brush.lbStyle = record.U32(kLbStyle);
  brush.lbColor = record.U32(kLbColor);
  brush.lbHatch = record.U32(kLbHatch);
  Replace(*slot, brush.lbStyle == BS_SOLID ? CreateSolidBrush(brush.lbColor) : CreateBrushIndirect(brush));
}

void HandleExtCreateFontIndirectW(TEMWParser& parser, const TEmfRecord& record) {
  HGDIOBJ* slot = parser.Slot(record.U32(kObjectIndex));
  if (slot == nullptr) return;
  const LOGFONTW font = ReadLogFontW(record);
  HGDIOBJ object = CreateFontIndirectW(font);
  if (!object) object = CreateFontIndirectA(ToLogFontA(font));
  Replace(*slot, std::move(object));
}

void HandleDeleteObject(TEMWParser& parser, const TEmfRecord& record) {
  HGDIOBJ* slot = parser.Slot(record.U32(kObjectIndex));
  if (slot == nullptr) return;
  DeleteObject(*slot);
  *slot = nullptr;
}

}  // namespace kelvo
