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
// palette. Every kind of bitmap that Windows draws; nullopt for one that
// cannot be read (TDibSource.h).
std::optional<COLORREF> DibAverageColor(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                                        DWORD usage);

}  // namespace kelvo
