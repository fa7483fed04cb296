#pragma once
// The pixels of a bitmap object: rows from the top one down, each padded to
// a whole number of 32-bit words, at 1, 24 or 32 bits per pixel. One-bit
// rows hold the leftmost pixel in the most significant bit and name their
// colours through a table of two; 24-bit pixels are blue, green, red; 32-bit
// pixels add a fourth byte, which alpha blending reads as the alpha.
//
// Colours travel as pixel values 0xAARRGGBB (the byte order of a 32-bit
// row read as one little-endian word).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/WinTypes.h"

namespace kelvo {

// No bitmap holds more pixels than this (a 16384 x 16384 picture), so that a
// size read from a file cannot ask for unbounded memory.
constexpr std::size_t kMaxBitmapPixels = std::size_t{1} << 28;

constexpr std::uint32_t kBlackPixel = 0x00000000;
constexpr std::uint32_t kWhitePixel = 0x00FFFFFF;

constexpr std::uint32_t ColorRefToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF PixelToColorRef(std::uint32_t p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// Bytes of one row of Width pixels at BitsPerPixel, padded to 32 bits; false
// when that does not fit.
bool RowStride(std::int64_t width, unsigned bitsPerPixel, std::size_t& stride);

class TBitmapPixels {
public:
  // An empty bitmap, 0 x 0.
  TBitmapPixels() = default;
  // Width x Height pixels, every bit 0. Raises EOutOfResources for a
  // negative size, a depth other than 1, 24 or 32, or more than
  // kMaxBitmapPixels pixels, before anything is allocated. Device marks a
  // device-dependent bitmap (as CreateBitmap and CreateCompatibleBitmap
  // make) rather than a DIB. A one-bit bitmap starts with black at index 0
  // and white at index 1.
  TBitmapPixels(int width, int height, unsigned bitsPerPixel, bool device);

  int Width() const { return width_; }
  int Height() const { return height_; }
  unsigned BitsPerPixel() const { return bitsPerPixel_; }
  bool Device() const { return device_; }
  std::size_t Stride() const { return stride_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  bool Contains(std::int64_t x, std::int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Row Y from the top; Y must lie inside the bitmap.
  std::uint8_t* Row(int y) { return bits_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* Row(int y) const { return bits_.data() + static_cast<std::size_t>(y) * stride_; }

  // The colour table of a one-bit bitmap.
  std::uint32_t TableColor(unsigned index) const { return table_[index & 1]; }
  void SetColorTable(std::uint32_t color0, std::uint32_t color1) { table_ = {color0, color1}; }

  // The pixel at (X, Y), which must lie inside the bitmap: its colour, with
  // the fourth byte as stored (0 for 24-bit and one-bit pixels).
  std::uint32_t Get(int x, int y) const;
  // Stores a colour; a one-bit bitmap stores the index of the nearer of its
  // two table colours, a 24-bit one drops the fourth byte.
  void Set(int x, int y, std::uint32_t pixel);
  // The index bit of a one-bit pixel.
  unsigned GetBit(int x, int y) const { return Row(y)[x >> 3] >> (7 - (x & 7)) & 1; }
  void SetBit(int x, int y, unsigned bit) {
    std::uint8_t& byte = Row(y)[x >> 3];
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
    byte = static_cast<std::uint8_t>((bit & 1) != 0 ? byte | mask : byte & ~mask);
  }
  // The index of the table colour nearer to Pixel by distance in RGB (one-
  // bit bitmaps; a tie goes to index 0).
  unsigned NearestIndex(std::uint32_t pixel) const;

  // Every pixel set to Pixel.
  void Fill(std::uint32_t pixel);

private:
  int width_ = 0;
  int height_ = 0;
  unsigned bitsPerPixel_ = 32;
  bool device_ = true;
  std::size_t stride_ = 0;
  std::array<std::uint32_t, 2> table_{kBlackPixel, kWhitePixel};
  std::vector<std::uint8_t> bits_;
};

// Inline: the transfers and the picture writers call these for every pixel.
inline std::uint32_t TBitmapPixels::Get(int x, int y) const {
  const std::uint8_t* row = Row(y);
  switch (bitsPerPixel_) {
    case 1: return table_[GetBit(x, y)];
    case 24: {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
      return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
             static_cast<std::uint32_t>(p[2]) << 16;
    }
    default: {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
      return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
             static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
  }
}

inline void TBitmapPixels::Set(int x, int y, std::uint32_t pixel) {
  std::uint8_t* row = Row(y);
  switch (bitsPerPixel_) {
    case 1: SetBit(x, y, NearestIndex(pixel)); break;
    case 24: {
      std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
      p[0] = static_cast<std::uint8_t>(pixel);
      p[1] = static_cast<std::uint8_t>(pixel >> 8);
      p[2] = static_cast<std::uint8_t>(pixel >> 16);
      break;
    }
    default: {
      std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
      p[0] = static_cast<std::uint8_t>(pixel);
      p[1] = static_cast<std::uint8_t>(pixel >> 8);
      p[2] = static_cast<std::uint8_t>(pixel >> 16);
      p[3] = static_cast<std::uint8_t>(pixel >> 24);
      break;
    }
  }
}

}  // namespace kelvo
