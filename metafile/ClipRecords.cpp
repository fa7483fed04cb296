#include "metafile/ClipRecords.h"

#include <cstddef>
#include <optional>

#include "core/TPDFPage.h"
#include "metafile/RegionData.h"
#include "metafile/TEMWParser.h"
#include "metafile/WorldPath.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfLayout.h"

namespace kelvo {

namespace {

bool ValidMode(unsigned mode) { return mode >= RGN_AND && mode <= RGN_COPY; }

// The rectangle is in logical units: under a transform that turns the axes
// it clips to the turned rectangle.
void ClipToRect(TEMWParser& parser, const TEmfRecord& record, unsigned mode) {
  const RECTL clip = record.Rect(TEmrIntersectClipRect::rclClip);
  parser.ClipWith(mode, false, [&parser, &clip] {
    TWorldPath::RectangleFigure(parser, {static_cast<long double>(clip.left), static_cast<long double>(clip.top),
                                         static_cast<long double>(clip.right),
                                         static_cast<long double>(clip.bottom)});
  });
}

}  // namespace

void HandleIntersectClipRect(TEMWParser& parser, const TEmfRecord& record) { ClipToRect(parser, record, RGN_AND); }

void HandleExcludeClipRect(TEMWParser& parser, const TEmfRecord& record) { ClipToRect(parser, record, RGN_DIFF); }

// The path's inside follows the polygon fill mode, as GDI turns the path
// into a region. Without a path to take (none built, or painted already)
// the clip stays as it is; a mode GDI refuses drops the path.
void HandleSelectClipPath(TEMWParser& parser, const TEmfRecord& record) {
  const unsigned mode = record.U32(TEmrSetMapMode::iMode);
  if (ValidMode(mode)) {
    parser.ClipWithPendingPath(mode, parser.Brush().AlternateFill);
  } else {
    parser.Page().TakePendingPath();
  }
  parser.SetInPath(false);
}

// No region data is the default clipping, which only RGN_COPY can select.
// A region of no rectangles counts as none: GDI would clip everything away,
// but such a region is far more often one that its writer could not express
// than a wish to hide the rest of the picture. A record whose region data
// does not fit is ignored whole. The region's rectangles are device pixels
// taken as they are: each covers its left and top edges and stops at its
// right and bottom ones, which is exactly the area between its corners.
void HandleExtSelectClipRgn(TEMWParser& parser, const TEmfRecord& record) {
  using L = TEmrExtSelectClipRgn;
  const std::optional<TRegionData> region = TRegionData::Read(record, L::RgnData, record.U32(L::cbRgnData));
  const unsigned mode = record.U32(L::iMode);
  if (!region || !ValidMode(mode)) return;
  if (!region->HasRegion() || region->Count() == 0) {
    if (mode == RGN_COPY) parser.RemoveClip();
    return;
  }
  parser.ClipWith(mode, false, [&parser, &region] {
    for (std::size_t i = 0; i < region->Count(); ++i) {
      const RECTL r = region->Rect(i);
      parser.Page().Rectangle(parser.MapX(false, r.left), parser.MapY(false, r.top), parser.MapX(false, r.right),
                              parser.MapY(false, r.bottom));
    }
  });
}

}  // namespace kelvo
