// The average colour of the bitmaps that pattern brushes carry.
#include "metafile/DibAverage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdi/EmfFormat.h"

namespace kelvo {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A BITMAPINFOHEADER with what follows it (masks, colour table).
Bytes Info(int width, int height, int bitCount, DWORD compression = BI_RGB, const Bytes& after = {},
           DWORD used = 0) {
  Bytes b;
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, static_cast<std::uint16_t>(bitCount));
  Put32(b, compression);
  for (int i = 0; i < 3; ++i) Put32(b, 0);
  Put32(b, used);
  Put32(b, 0);
  b.insert(b.end(), after.begin(), after.end());
  return b;
}

TEST(DibAverageTest, AveragesEveryPixelFormat) {
  const Bytes blackWhite = {0, 0, 0, 0, 255, 255, 255, 0};
  struct TCase {
    const char* Name;
    Bytes Info;
    Bytes Bits;
    DWORD Usage;
    std::optional<COLORREF> Expected;
  };
  const TCase cases[] = {
      {"1 bit, half set", Info(8, 2, 1, BI_RGB, blackWhite), {0xF0, 0, 0, 0, 0x0F, 0, 0, 0}, DIB_RGB_COLORS,
       RGB(128, 128, 128)},
      {"1 bit, all background", Info(8, 1, 1, BI_RGB, blackWhite), {0x00, 0, 0, 0}, DIB_RGB_COLORS, RGB(0, 0, 0)},
      {"4 bits", Info(2, 1, 4, BI_RGB, {0, 0, 255, 0, 0, 255, 0, 0}, 2), {0x01, 0, 0, 0}, DIB_RGB_COLORS,
       RGB(128, 128, 0)},
      {"8 bits through the default palette", Info(1, 1, 8, BI_RGB, {13, 0}, 1), {0, 0, 0, 0}, DIB_PAL_COLORS,
       RGB(255, 0, 0)},
      {"16 bits, 5-5-5", Info(1, 1, 16), {0x00, 0x7C, 0, 0}, DIB_RGB_COLORS, RGB(255, 0, 0)},
      {"24 bits, blue-green-red", Info(2, 1, 24), {255, 0, 0, 0, 0, 255, 0, 0}, DIB_RGB_COLORS, RGB(128, 0, 128)},
      {"32 bits", Info(1, 1, 32), {0, 255, 0, 0}, DIB_RGB_COLORS, RGB(0, 255, 0)},
      {"32 bits with fields", Info(1, 1, 32, BI_BITFIELDS, {0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0}),
       {0x00, 0x00, 0x00, 0xFF}, DIB_RGB_COLORS, RGB(255, 0, 0)},
      {"run-length coded", Info(4, 1, 8, BI_RLE8, {0, 0, 255, 0, 0, 255, 0, 0}, 2), {2, 1, 2, 0, 0, 1},
       DIB_RGB_COLORS, RGB(128, 128, 0)},
      {"run-length coded, larger than any bitmap", Info(1 << 20, 1 << 20, 8, BI_RLE8, Bytes(1024, 0)), {0, 1},
       DIB_RGB_COLORS, std::nullopt},
      {"run-length coded, every pixel skipped", Info(8, 8, 8, BI_RLE8, Bytes(1024, 0)), {0, 1}, DIB_RGB_COLORS,
       std::nullopt},
      {"rows beyond the bits", Info(8, 4, 24), Bytes(32, 0), DIB_RGB_COLORS, std::nullopt},
      {"a width no bits can hold", Info(0x7FFFFFFF, 0x7FFFFFFF, 32), Bytes(16, 0), DIB_RGB_COLORS, std::nullopt},
      {"no width", Info(0, 4, 24), Bytes(16, 0), DIB_RGB_COLORS, std::nullopt},
      {"a colour table beyond the header", Info(8, 1, 8), Bytes(8, 0), DIB_RGB_COLORS, std::nullopt},
      {"no header", Bytes{1, 2, 3}, Bytes(8, 0), DIB_RGB_COLORS, std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DibAverageColor(c.Info, c.Bits, c.Usage), c.Expected);
  }
}

TEST(DibAverageTest, ReadsCoreHeaders) {
  Bytes info;
  Put32(info, 12);
  Put16(info, 2);
  Put16(info, 1);
  Put16(info, 1);
  Put16(info, 1);
  info.insert(info.end(), {0, 0, 255, 255, 0, 0});  // red, blue as triples
  const Bytes bits = {0x40, 0, 0, 0};
  EXPECT_EQ(DibAverageColor(info, bits, DIB_RGB_COLORS), RGB(128, 0, 128));
}

}  // namespace
}  // namespace kelvo
