#pragma once
// Where the parts of a device-independent bitmap lie: the header with its
// masks and colour table, then the pixel bits. Read once here for everyone
// who needs it: the metafile recorder and converter, which copy the two
// parts into records with their own offsets, and the DIB decoder.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/WinTypes.h"

namespace kelvo {

// Compression of a BITMAPINFOHEADER with four masks (red, green, blue,
// alpha) after the header.
constexpr DWORD BI_ALPHABITFIELDS = 6;

// The header of a DIB as its layout is read: BITMAPCOREHEADER (12 bytes) or
// BITMAPINFOHEADER (40) and its later versions (V4, V5 and the rest, up to
// their size). Nothing here says that the pixels can be decoded.
struct TDibFormat {
  std::size_t HeaderSize = 0;
  bool Core = false;     // a BITMAPCOREHEADER: 3-byte colour-table entries
  std::int64_t Width = 0;   // as stored (biWidth may be negative)
  std::int64_t Height = 0;  // rows, always positive or 0
  bool TopDown = false;  // a negative biHeight: the first row is the top one
  unsigned Planes = 1;
  unsigned BitCount = 0;
  DWORD Compression = 0;
  DWORD SizeImage = 0;
  // Red, green, blue and alpha masks, when the compression gives them
  // (BI_BITFIELDS: three, BI_ALPHABITFIELDS or a V3 header and later: four).
  std::array<DWORD, 4> Masks{};
  bool HasMasks = false;
  // The colour table: its first byte, its number of entries (biClrUsed, or
  // 2^BitCount for 1 to 8 bits when that is 0) and the size of one entry
  // (2 for DIB_PAL_COLORS, else 3 in a core header and 4 in the others).
  std::size_t ColorTableOffset = 0;
  std::size_t ColorCount = 0;
  std::size_t EntrySize = 0;
  // Header, masks and colour table.
  std::size_t InfoSize = 0;
};

// Reads the header at the start of Info. False when it is of no known size,
// describes a table that cannot be, or its parts do not fit Info.
bool ReadDibFormat(std::span<const std::uint8_t> info, DWORD usage, TDibFormat& format);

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
