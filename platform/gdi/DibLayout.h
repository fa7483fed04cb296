#pragma once
// Where the parts of a device-independent bitmap lie: the header with its
// masks and colour table, then the pixel bits. Used where a DIB is copied
// into a metafile record that stores the two parts with their own offsets.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/WinTypes.h"

namespace kelvo {

struct TDibLayout {
  std::size_t InfoSize = 0;  // header, masks and colour table
  std::size_t BitsSize = 0;  // everything after them
};

// Measures a DIB held in Dib (a BITMAPCOREHEADER or a BITMAPINFOHEADER and
// its later versions). Usage is DIB_RGB_COLORS or DIB_PAL_COLORS, which
// decides the size of a colour-table entry. False when the header does not
// fit the bytes or describes an impossible table.
bool MeasureDib(std::span<const std::uint8_t> dib, DWORD usage, TDibLayout& layout);

}  // namespace kelvo
