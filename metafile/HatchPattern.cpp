#include "metafile/HatchPattern.h"

namespace kelvo {

namespace {

constexpr int kCellPixels = 8;
// Where the straight lines cross the cell, in pixels from its top-left
// corner.
constexpr int kLineRow = kCellPixels / 2 - 1;
constexpr int kLineColumn = kCellPixels / 2 - 1;

}  // namespace

std::optional<TTilingPattern> HatchPattern(DWORD hatch, long double pixelWidth, long double pixelHeight,
                                           const TRGBColor& foreground, const std::optional<TRGBColor>& background) {
  if (hatch > HS_DIAGCROSS) return std::nullopt;
  TTilingPattern p;
  p.CellWidth = kCellPixels * pixelWidth;
  p.CellHeight = kCellPixels * pixelHeight;
  p.Foreground = foreground;
  p.Background = background;
  const auto pixel = [&](int x, int y) {
    p.Rects.push_back({x * pixelWidth, y * pixelHeight, pixelWidth, pixelHeight});
  };
  if (hatch == HS_HORIZONTAL || hatch == HS_CROSS)
    p.Rects.push_back({0, kLineRow * pixelHeight, p.CellWidth, pixelHeight});
  if (hatch == HS_VERTICAL || hatch == HS_CROSS)
    p.Rects.push_back({kLineColumn * pixelWidth, 0, pixelWidth, p.CellHeight});
  // Diagonals as runs of single pixels, as a device draws them, so that the
  // cells join into unbroken lines.
  if (hatch == HS_FDIAGONAL || hatch == HS_DIAGCROSS)
    for (int i = 0; i < kCellPixels; ++i) pixel(i, i);
  if (hatch == HS_BDIAGONAL || hatch == HS_DIAGCROSS)
    for (int i = 0; i < kCellPixels; ++i) pixel(kCellPixels - 1 - i, i);
  return p;
}

}  // namespace kelvo
