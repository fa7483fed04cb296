#include "core/TTilingPattern.h"

#include "core/PdfSyntax.h"

namespace kelvo {

namespace {

std::string Line(std::initializer_list<long double> operands, const char* op) {
  std::string line;
  for (long double value : operands) {
    line += FormatNum(value);
    line += ' ';
  }
  line += op;
  line += "\r\n";
  return line;
}

}  // namespace

// Pattern space is the page's default space moved to its top-left corner,
// so a cell's y runs up from its bottom edge.
std::string TTilingPattern::Content(long double scale) const {
  const long double width = CellWidth / scale;
  const long double height = CellHeight / scale;
  std::string text;
  if (Background) {
    text += Line({Background->R, Background->G, Background->B}, "rg");
    text += Line({0, 0, width, height}, "re");
    text += "f\r\n";
  }
  text += Line({Foreground.R, Foreground.G, Foreground.B}, "rg");
  for (const TCellRect& r : Rects)
    text += Line({r.X / scale, height - (r.Y + r.Height) / scale, r.Width / scale, r.Height / scale}, "re");
  if (!Rects.empty()) text += "f\r\n";
  return text;
}

std::vector<std::string> TTilingPattern::Dictionary(long double scale, int pageHeight) const {
  const std::string width = FormatNum(CellWidth / scale);
  const std::string height = FormatNum(CellHeight / scale);
  return {"/Type /Pattern",
          "/PatternType 1",
          "/PaintType 1",
          "/TilingType 1",
          "/BBox [0 0 " + width + " " + height + "]",
          "/XStep " + width,
          "/YStep " + height,
          "/Matrix [1 0 0 1 0 " + FormatNum(pageHeight) + "]",
          "/Resources << /ProcSet [/PDF] >>"};
}

}  // namespace kelvo
