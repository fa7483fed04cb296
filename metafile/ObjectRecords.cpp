#include "metafile/ObjectRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/TPDFPage.h"
#include "metafile/TEMWParser.h"
#include "platform/text/CodePage.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfLayout.h"
#include "platform/fonts/FontTypes.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/fonts/TRealizedFont.h"

namespace kelvo {

namespace {

// The LOGFONTW at Offset of the record.
LOGFONTW ReadLogFontW(const TEmfRecord& record, std::size_t offset) {
  using L = TLogFontWLayout;
  LOGFONTW font;
  font.lfHeight = record.I32(offset + L::lfHeight);
  font.lfWidth = record.I32(offset + L::lfWidth);
  font.lfEscapement = record.I32(offset + L::lfEscapement);
  font.lfOrientation = record.I32(offset + L::lfOrientation);
  font.lfWeight = record.I32(offset + L::lfWeight);
  font.lfItalic = record.U8(offset + L::lfItalic);
  font.lfUnderline = record.U8(offset + L::lfUnderline);
  font.lfStrikeOut = record.U8(offset + L::lfStrikeOut);
  font.lfCharSet = record.U8(offset + L::lfCharSet);
  font.lfOutPrecision = record.U8(offset + L::lfOutPrecision);
  font.lfClipPrecision = record.U8(offset + L::lfClipPrecision);
  font.lfQuality = record.U8(offset + L::lfQuality);
  font.lfPitchAndFamily = record.U8(offset + L::lfPitchAndFamily);
  for (std::size_t i = 0; i < LF_FACESIZE; ++i) font.lfFaceName[i] = record.U16(offset + L::lfFaceName + 2 * i);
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
  const DWORD index = record.U32(TEmrSelectObject::ihObject);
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
  using L = TEmrCreatePen;
  HGDIOBJ* slot = parser.Slot(record.U32(L::ihPen));
  if (slot == nullptr) return;
  Replace(*slot, CreatePen(record.I32(L::lopnStyle), record.I32(L::lopnWidth), record.U32(L::lopnColor)));
}

// Only the style, width and colour of an extended pen are kept: the end
// cap, join and pen type bits, the brush, hatch, style entries and bitmap
// are dropped.
void HandleExtCreatePen(TEMWParser& parser, const TEmfRecord& record) {
  using L = TEmrExtCreatePen;
  HGDIOBJ* slot = parser.Slot(record.U32(L::ihPen));
  if (slot == nullptr) return;
  const int style = static_cast<int>(record.U32(L::elpPenStyle) & PS_STYLE_MASK);
  Replace(*slot, CreatePen(style, record.I32(L::elpWidth), record.U32(L::elpColor)));
}

void HandleCreateBrushIndirect(TEMWParser& parser, const TEmfRecord& record) {
  using L = TEmrCreateBrushIndirect;
  HGDIOBJ* slot = parser.Slot(record.U32(L::ihBrush));
  if (slot == nullptr) return;
  LOGBRUSH brush;
  brush.lbStyle = record.U32(L::lbStyle);
  brush.lbColor = record.U32(L::lbColor);
  brush.lbHatch = record.U32(L::lbHatch);
  Replace(*slot, brush.lbStyle == BS_SOLID ? CreateSolidBrush(brush.lbColor) : CreateBrushIndirect(brush));
}

void HandleExtCreateFontIndirectW(TEMWParser& parser, const TEmfRecord& record) {
  using L = TEmrExtCreateFontIndirectW;
  HGDIOBJ* slot = parser.Slot(record.U32(L::ihFont));
  if (slot == nullptr) return;
  const LOGFONTW font = ReadLogFontW(record, L::elfw);
  HGDIOBJ object = CreateFontIndirectW(font);
  if (!object) object = CreateFontIndirectA(ToLogFontA(font));
  Replace(*slot, std::move(object));
}

void HandleDeleteObject(TEMWParser& parser, const TEmfRecord& record) {
  HGDIOBJ* slot = parser.Slot(record.U32(TEmrSelectObject::ihObject));
  if (slot == nullptr) return;
  DeleteObject(*slot);
  *slot = nullptr;
}

}  // namespace kelvo
