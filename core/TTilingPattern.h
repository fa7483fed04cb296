#pragma once
// A coloured tiling pattern that a page fills with: a cell painted with a
// background (or left clear, so that what lies beneath shows) and
// rectangles of one colour, repeated from the page's top-left corner. The
// page names its patterns in its resources and writes each as a pattern
// object with the page.
#include <optional>
#include <string>
#include <vector>

#include "core/TWrittenState.h"

namespace kelvo {

// A rectangle of a pattern cell in device units, from the cell's top-left
// corner with y down.
struct TCellRect {
  long double X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const TCellRect&) const = default;
};

struct TTilingPattern {
  // The cell's size in device units.
  long double CellWidth = 0;
  long double CellHeight = 0;
  std::optional<TRGBColor> Background;
  TRGBColor Foreground;
  std::vector<TCellRect> Rects;

  // The pattern's content stream and dictionary lines for a page of Height
  // points at Scale device units per point; the page keeps one pattern per
  // distinct content.
  std::string Content(long double scale) const;
  std::vector<std::string> Dictionary(long double scale, int pageHeight) const;
};

}  // namespace kelvo
