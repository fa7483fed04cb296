#include "metafile/ObjectRecords.h"

#include <optional>
#include <utility>
#include <vector>

#include "metafile/DibAverage.h"
#include "metafile/TEMWParser.h"
#include "platform/gdi/EmfLayout.h"
#include "platform/fonts/FontTypes.h"
#include "platform/gdi/GdiObjects.h"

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

}  // namespace

void HandleSelectObject(TEMWParser& parser, const TEmfRecord& record) {
  parser.SelectObject(record.U32(TEmrSelectObject::ihObject));
}

void HandleCreatePen(TEMWParser& parser, const TEmfRecord& record) {
  using L = TEmrCreatePen;
  HGDIOBJ* slot = parser.Slot(record.U32(L::ihPen));
  if (slot == nullptr) return;
  Replace(*slot, CreatePen(record.I32(L::lopnStyle), record.I32(L::lopnWidth), record.U32(L::lopnColor)));
}

// The pen keeps its type, end cap, join and, for a user style, its style
// entries (a user style whose entries are not all in the record makes no
// pen, as too many entries make none). A pattern brush's bitmap is
// dropped.
void HandleExtCreatePen(TEMWParser& parser, const TEmfRecord& record) {
  using L = TEmrExtCreatePen;
  HGDIOBJ* slot = parser.Slot(record.U32(L::ihPen));
  if (slot == nullptr) return;
  const DWORD style = record.U32(L::elpPenStyle);
  LOGBRUSH brush;
  brush.lbStyle = record.U32(L::elpBrushStyle);
  brush.lbColor = record.U32(L::elpColor);
  brush.lbHatch = record.U32(L::elpHatch);
  std::vector<DWORD> entries;
  if ((style & PS_STYLE_MASK) == PS_USERSTYLE) {
    const DWORD count = record.U32(L::elpNumEntries);
    if (count <= kMaxPenStyleEntries && record.Fits(L::elpStyleEntry, count, 4)) {
      for (DWORD i = 0; i < count; ++i) entries.push_back(record.U32(L::elpStyleEntry + 4 * i));
    }
  }
  Replace(*slot, ExtCreatePen(style, record.U32(L::elpWidth), brush, static_cast<DWORD>(entries.size()),
                              entries.data()));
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

// Until patterns are drawn, a pattern brush fills with the average colour
// of its bitmap, taken from the bitmap's own colour table: a solid brush
// of that colour. A bitmap that cannot be read makes no brush.
void HandleCreatePatternBrush(TEMWParser& parser, const TEmfRecord& record) {
  using L = TEmrCreateMonoBrush;
  HGDIOBJ* slot = parser.Slot(record.U32(L::ihBrush));
  if (slot == nullptr) return;
  const std::optional<COLORREF> average = DibAverageColor(record.Slice(record.U32(L::offBmi), record.U32(L::cbBmi)),
                                                          record.Slice(record.U32(L::offBits), record.U32(L::cbBits)),
                                                          record.U32(L::iUsage));
  Replace(*slot, average ? CreateSolidBrush(*average) : nullptr);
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
