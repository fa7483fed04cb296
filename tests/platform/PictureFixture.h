#pragma once
// Helpers of the picture tests: white scratch bitmaps to draw into, their
// pixels read back, and colours written 0x00RRGGBB as pictures are.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/TBitmap.h"
#include "platform/gdi/TBitmapPixels.h"

namespace kelvo::test {

// Rows from the top, colours 0x00RRGGBB.
using Picture = std::vector<std::vector<std::uint32_t>>;

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// A bitmap as the scratch bitmaps of the bitmap records are: the screen's
// format, filled white, a white brush.
inline void MakeScratch(TBitmap& bitmap, int width, int height) {
  bitmap.SetWidth(width);
  bitmap.SetHeight(height);
}

inline Picture PictureOf(TBitmap& bitmap) {
  Picture picture(static_cast<std::size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      picture[static_cast<std::size_t>(y)].push_back(ColorRefToPixel(bitmap.Canvas().Pixel(x, y)));
  return picture;
}

inline Picture Uniform(int width, int height, std::uint32_t colour) {
  return Picture(static_cast<std::size_t>(height), std::vector<std::uint32_t>(static_cast<std::size_t>(width), colour));
}

inline std::string Show(const Picture& picture) {
  std::string text;
  char buffer[16];
  for (const auto& row : picture) {
    for (std::uint32_t c : row) {
      std::snprintf(buffer, sizeof buffer, " %06X", c);
      text += buffer;
    }
    text += "\n";
  }
  return text;
}

}  // namespace kelvo::test
