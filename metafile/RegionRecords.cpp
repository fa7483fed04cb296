#include "metafile/RegionRecords.h"

#include <cstddef>
#include <optional>

#include "core/TPDFPage.h"
#include "metafile/RegionData.h"
#include "metafile/TEMWParser.h"
#include "metafile/WorldPath.h"
#include "platform/gdi/EmfLayout.h"
#include "platform/gdi/GdiObjects.h"

namespace kelvo {

namespace {

// The brush that a record names by its object index (bit 31: a stock
// object), or nullopt when the index names no brush.
std::optional<LOGBRUSH> NamedBrush(TEMWParser& parser, DWORD index) {
  HGDIOBJ object;
  if ((index & ENHMETA_STOCK_OBJECT) != 0) {
    object = GetStockObject(static_cast<int>(index & ~ENHMETA_STOCK_OBJECT));
  } else if (const HGDIOBJ* slot = parser.Slot(index)) {
    object = *slot;
  }
  if (GetObjectType(object) != OBJ_BRUSH) return std::nullopt;
  LOGBRUSH brush;
  if (GetObjectA(object, sizeof brush, &brush) != sizeof brush) return std::nullopt;
  return brush;
}

}  // namespace

// The region's rectangles are logical units, mapped as the corners of
// figures are (FillRgn maps its region), and taken as they are: a region
// rectangle covers its left and top edges and stops at its right and bottom
// ones, which is exactly the area between its corners. They are painted
// with the record's own brush (its hatch or its colour), which need not be
// the selected one; the selected brush's colour is written back afterwards.
// A record whose brush cannot be found is painted with the selected brush.
// A region is filled inside a path bracket too.
void HandleFillRgn(TEMWParser& parser, const TEmfRecord& record) {
  using L = TEmrFillRgn;
  const std::optional<TRegionData> region = TRegionData::Read(record, L::RgnData, record.U32(L::cbRgnData));
  if (!region || !region->HasRegion() || parser.PaintsNothing()) return;
  TPDFPage& page = parser.Page();

  const std::optional<LOGBRUSH> brush = NamedBrush(parser, record.U32(L::ihBrush));
  const bool hollow = brush ? brush->lbStyle == BS_NULL : parser.Brush().Hollow;
  const bool ownBrush = brush && !hollow;
  if (ownBrush) {
    if (brush->lbStyle != BS_HATCHED || !parser.ApplyHatchFill(brush->lbColor, brush->lbHatch))
      parser.ApplyFillColor(parser.MixedColor(brush->lbColor), true);
  } else if (!hollow) {
    parser.ApplyBrushFill();
  }
  page.NewPath();
  for (std::size_t i = 0; i < region->Count(); ++i) {
    const RECTL r = region->Rect(i);
    TWorldPath::RectangleFigure(parser, {static_cast<long double>(r.left), static_cast<long double>(r.top),
                                         static_cast<long double>(r.right), static_cast<long double>(r.bottom)});
  }
  if (!hollow) page.Fill();
  page.NewPath();
  if (ownBrush) parser.ApplyBrushColor(true);
}

}  // namespace kelvo
