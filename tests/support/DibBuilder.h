#pragma once
// Device-independent bitmaps made in code for metafile and picture fixtures.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/WinTypes.h"

namespace kelvo::test {

// A bottom-up BITMAPINFOHEADER DIB of Width x Height pixels at 24 bits,
// every pixel Color (0x00BBGGRR).
std::vector<std::uint8_t> MakeDib24(int width, int height, COLORREF color);
// A 1-bit DIB with a black (index 0) and white (index 1) colour table;
// Rows are bottom-up, each a whole number of 32-bit words (Width <= 32).
std::vector<std::uint8_t> MakeDib1(int width, int height, const std::vector<std::uint32_t>& rows);

// Any kind of DIB, described field by field.
struct DibShape {
  enum class Header { Core, Info, V4, V5 };
  Header Kind = Header::Info;
  int Width = 0;
  int Height = 0;  // rows; the stored biHeight is negative when TopDown
  bool TopDown = false;
  int BitCount = 24;
  std::uint32_t Compression = 0;  // BI_RGB
  // Colour-table entries as COLORREF (RGB usage) or palette indices
  // (PalIndices, written as 16-bit entries).
  std::vector<std::uint32_t> Table;
  bool PalIndices = false;
  std::uint32_t ClrUsed = 0;
  // Red, green, blue, alpha: written after a plain info header for
  // BI_BITFIELDS (three) and BI_ALPHABITFIELDS (four), inside a V4 or V5
  // header always.
  std::array<std::uint32_t, 4> Masks{};
};

struct Dib {
  std::vector<std::uint8_t> Info;  // header, masks and colour table
  std::vector<std::uint8_t> Bits;
  // Info followed by Bits, as a packed DIB.
  std::vector<std::uint8_t> Packed() const;
};

// A DIB of the shape whose pixel (x, y), y counted from the top row, is
// Pixels[y][x]: a colour-table index for 1 to 8 bits; otherwise a colour
// 0x00RRGGBB (with alpha in the top byte for 32 bits), stored through the
// masks when the shape has any, else as 555, BGR or BGRA. Rows are padded
// to 32 bits and stored bottom-up unless TopDown.
Dib BuildDib(const DibShape& shape, const std::vector<std::vector<std::uint32_t>>& pixels);
// A DIB of the shape with the given bits as they stand (RLE data, or rows
// that are cut short on purpose).
Dib BuildDibWithBits(const DibShape& shape, std::vector<std::uint8_t> bits);

}  // namespace kelvo::test
