#include "tests/support/DibBuilder.h"

namespace kelvo::test {

namespace {
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutHeader(std::vector<std::uint8_t>& out, int width, int height, int bpp, std::uint32_t imageSize,
               std::uint32_t colours) {
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put32(out, 1u | (static_cast<std::uint32_t>(bpp) << 16));
  Put32(out, 0);  // BI_RGB
  Put32(out, imageSize);
  Put32(out, 3780);  // 96 dpi in pixels per metre
  Put32(out, 3780);
  Put32(out, colours);
  Put32(out, 0);
}
}  // namespace

std::vector<std::uint8_t> MakeDib24(int width, int height, COLORREF color) {
  const std::size_t stride = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
  std::vector<std::uint8_t> out;
  PutHeader(out, width, height, 24, static_cast<std::uint32_t>(stride * height), 0);
  for (int y = 0; y < height; ++y) {
    std::size_t written = 0;
    for (int x = 0; x < width; ++x) {
      out.push_back(static_cast<std::uint8_t>(color >> 16));
      out.push_back(static_cast<std::uint8_t>(color >> 8));
      out.push_back(static_cast<std::uint8_t>(color));
      written += 3;
    }
    out.insert(out.end(), stride - written, 0);
  }
  return out;
}

std::vector<std::uint8_t> MakeDib1(int width, int height, const std::vector<std::uint32_t>& rows) {
  std::vector<std::uint8_t> out;
  PutHeader(out, width, height, 1, static_cast<std::uint32_t>(4 * height), 2);
  Put32(out, 0x00000000);
  Put32(out, 0x00FFFFFF);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t row = y < static_cast<int>(rows.size()) ? rows[y] : 0;
    // The leftmost pixel is the most significant bit of the first byte.
    out.push_back(static_cast<std::uint8_t>(row >> 24));
    out.push_back(static_cast<std::uint8_t>(row >> 16));
    out.push_back(static_cast<std::uint8_t>(row >> 8));
    out.push_back(static_cast<std::uint8_t>(row));
  }
  return out;
}

}  // namespace kelvo::test
