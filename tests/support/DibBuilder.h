#pragma once
// Device-independent bitmaps made in code for metafile fixtures.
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

}  // namespace kelvo::test
