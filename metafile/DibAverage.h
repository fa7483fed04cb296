#pragma once
// The average colour of a device-independent bitmap: what a pattern brush
// is filled with until patterns are drawn as such.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/base/WinTypes.h"

namespace kelvo {

// Info is the header with its masks and colour table, Bits the pixel rows.
// Usage DIB_PAL_COLORS takes the colour table as indices into the default
// palette. Bitmaps of 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed
// or with bit fields; nullopt for any other, and for one whose rows do not
// fit in Bits.
std::optional<COLORREF> DibAverageColor(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                                        DWORD usage);

}  // namespace kelvo
