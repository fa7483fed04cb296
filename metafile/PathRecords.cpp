#include "metafile/PathRecords.h"

#include "core/TPDFPage.h"
#include "metafile/TEMWParser.h"
#include "platform/gdi/GdiObjects.h"

namespace kelvo {

// A figure that is not closed is only stroked, and not at all with the
// null pen.
void TEMWParser::PaintOpenPath() {
  if (pen_.Style == PS_NULL || PaintsNothing()) {
    page_.NewPath();
  } else {
    page_.Stroke();
  }
}

// A closed figure is filled with the brush under the polygon fill mode and
// stroked with the pen; a hollow brush leaves only the stroke.
void TEMWParser::PaintClosedPath() {
  if (brush_.Hollow || PaintsNothing()) {
    PaintOpenPath();
  } else if (pen_.Style == PS_NULL) {
    ApplyBrushFill();
    if (brush_.AlternateFill) {
      page_.EoFill();
    } else {
      page_.Fill();
    }
  } else if (brush_.AlternateFill) {
    ApplyBrushFill();
    page_.EoFillAndStroke();
  } else {
    ApplyBrushFill();
    page_.FillAndStroke();
  }
}

// The path starts at the current position, as a GDI path's first figure
// does when its first record continues from there. A path left from an
// earlier bracket is dropped: nothing painted it.
void HandleBeginPath(TEMWParser& parser, const TEmfRecord&) {
  parser.Page().DiscardPath();
  parser.SetInPath(true);
}

// The path stays on the page until a paint or clip record uses it.
void HandleEndPath(TEMWParser& parser, const TEmfRecord&) { parser.SetInPath(false); }

void HandleAbortPath(TEMWParser& parser, const TEmfRecord&) {
  parser.Page().NewPath();
  parser.SetInPath(false);
}

// Outside a bracket there is no figure to close: every shape there has
// been painted already, and "h" would stand without a current point.
void HandleCloseFigure(TEMWParser& parser, const TEmfRecord&) {
  if (parser.Path().InPath) parser.Page().ClosePath();
}

// Every paint record ends the path with "n" as well, so that nothing of it
// is left for a later clip, whatever the paint operator was.
void HandleFillPath(TEMWParser& parser, const TEmfRecord&) {
  parser.ClipBeforePendingPath();
  parser.SetInPath(false);
  if (!parser.Brush().Hollow && !parser.PaintsNothing()) {
    parser.ApplyBrushFill();
    if (parser.Brush().AlternateFill) {
      parser.Page().EoFill();
    } else {
      parser.Page().Fill();
    }
  }
  parser.Page().NewPath();
}

// Windows closes the open figures before it strokes them: their closing
// edges are part of the outline.
void HandleStrokeAndFillPath(TEMWParser& parser, const TEmfRecord&) {
  parser.ClipBeforePendingPath();
  parser.SetInPath(false);
  parser.Page().CloseFigures();
  parser.PaintClosedPath();
  parser.Page().NewPath();
}

void HandleStrokePath(TEMWParser& parser, const TEmfRecord&) {
  parser.ClipBeforePendingPath();
  parser.SetInPath(false);
  parser.PaintOpenPath();
  parser.Page().NewPath();
}

}  // namespace kelvo
