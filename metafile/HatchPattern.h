#pragma once
// The six hatch styles of Windows brushes as pattern cells: one-pixel
// lines every eight device pixels, horizontal, vertical, diagonal down
// (HS_FDIAGONAL) or up (HS_BDIAGONAL) from left to right, and the two
// crossings of them.
#include <optional>

#include "core/TTilingPattern.h"
#include "platform/base/WinTypes.h"

namespace kelvo {

constexpr DWORD HS_HORIZONTAL = 0;
constexpr DWORD HS_VERTICAL = 1;
constexpr DWORD HS_FDIAGONAL = 2;
constexpr DWORD HS_BDIAGONAL = 3;
constexpr DWORD HS_CROSS = 4;
constexpr DWORD HS_DIAGCROSS = 5;

// The cell of Hatch for device pixels of PixelWidth by PixelHeight page
// device units, the lines in Foreground over Background (none: clear);
// nullopt for a value that is no hatch style.
std::optional<TTilingPattern> HatchPattern(DWORD hatch, long double pixelWidth, long double pixelHeight,
                                           const TRGBColor& foreground, const std::optional<TRGBColor>& background);

}  // namespace kelvo
