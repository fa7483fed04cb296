#include "metafile/ClipRecords.h"

#include <cstddef>
#include <optional>

#include "core/TPDFPage.h"
#include "metafile/RegionData.h"
#include "metafile/TEMWParser.h"
#include "platform/gdi/EmfLayout.h"

namespace kelvo {

namespace {

// Region rectangles start one page device unit in from their left and top
// edges.
constexpr long double kRegionInset = 1;

// Closing a level also brings back the colours and line width of its "q";
// the pen's and the brush's are written again from the mirror, and the
// next text selects its font and colour again.
// What the "Q" of a closed clip level took back: colours, the dash, caps,
// joins and the miter limit.
void WritePenAndBrush(TEMWParser& parser) {
  parser.ApplyPenColor();
  parser.ApplyBrushColor(false);
  parser.ApplyPenDash();
  parser.ApplyPenEnds();
}

}  // namespace

void HandleIntersectClipRect(TEMWParser& parser, const TEmfRecord& record) {
  TPDFPage& page = parser.Page();
  if (parser.Clip().Active) {
    page.GStateRestore();
    parser.ClipClosed();
    WritePenAndBrush(parser);
    parser.ApplyLineWidth();
  }
  const RECTL clip = record.Rect(TEmrIntersectClipRect::rclClip);
  const TRealRect r{parser.MapX(true, clip.left), parser.MapY(true, clip.top), parser.MapX(true, clip.right),
                    parser.MapY(true, clip.bottom)};
  page.GStateSave();
  // The rectangle is kept so that the clip can be opened again after text
  // that clips to its own rectangle.
  parser.ClipOpened(true, r);
  page.NewPath();
  page.Rectangle(r.X1, r.Y1, r.X2, r.Y2);
  page.Clip();
  page.NewPath();
}

// The path is the one the bracket has written already; the page opens the
// clip level before it, since no state operator may stand inside a path.
void HandleSelectClipPath(TEMWParser& parser, const TEmfRecord&) {
  TPDFPage& page = parser.Page();
  page.ClipToPendingPath([&parser, &page] {
    if (parser.Clip().Active) {
      page.GStateRestore();
      parser.ApplyLineWidth();
      WritePenAndBrush(parser);
      parser.ClipClosed();
    }
  });
  parser.ClipOpened(false);
  parser.SetInPath(false);
}

// No region data removes the clip. A record whose region data does not fit
// is ignored whole, the open clip included.
void HandleExtSelectClipRgn(TEMWParser& parser, const TEmfRecord& record) {
  using L = TEmrExtSelectClipRgn;
  const std::optional<TRegionData> region = TRegionData::Read(record, L::RgnData, record.U32(L::cbRgnData));
  if (!region) return;
  TPDFPage& page = parser.Page();
  if (parser.Clip().Active) {
    parser.ClipClosed();
    page.GStateRestore();
    parser.ApplyLineWidth();
    WritePenAndBrush(parser);
  }
  if (!region->HasRegion()) return;

  page.GStateSave();
  page.NewPath();
  parser.ClipOpened(false);
  for (std::size_t i = 0; i < region->Count(); ++i) {
    const RECTL r = region->Rect(i);
    page.Rectangle(parser.MapX(false, r.left) + kRegionInset, parser.MapY(false, r.top) + kRegionInset,
                   parser.MapX(false, r.right), parser.MapY(false, r.bottom));
  }
  page.Clip();
  page.NewPath();
}

}  // namespace kelvo
