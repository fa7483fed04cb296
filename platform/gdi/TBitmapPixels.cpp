#include "platform/gdi/TBitmapPixels.h"

#include <algorithm>
#include <string>

#include "platform/gdi/EOutOfResources.h"

namespace kelvo {

namespace {

std::string SizeText(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

std::int64_t DistanceSquared(std::uint32_t a, std::uint32_t b) {
  std::int64_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::int64_t d = static_cast<std::int64_t>(a >> shift & 0xFF) - static_cast<std::int64_t>(b >> shift & 0xFF);
    sum += d * d;
  }
  return sum;
}

}  // namespace

bool RowStride(std::int64_t width, unsigned bitsPerPixel, std::size_t& stride) {
  if (width < 0 || bitsPerPixel == 0 || bitsPerPixel > 32) return false;
  // Width is at most 2^32 here, so the bit count fits 64 bits.
  const std::uint64_t bits = static_cast<std::uint64_t>(width) * bitsPerPixel;
  const std::uint64_t words = bits / 32 + (bits % 32 != 0 ? 1 : 0);
  if (words > SIZE_MAX / 4) return false;
  stride = static_cast<std::size_t>(words * 4);
  return true;
}

TBitmapPixels::TBitmapPixels(int width, int height, unsigned bitsPerPixel, bool device)
    : bitsPerPixel_(bitsPerPixel), device_(device) {
  if (width < 0 || height < 0) throw EOutOfResources("Invalid bitmap size " + SizeText(width, height));
  if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)
    throw EOutOfResources("Invalid bitmap depth of " + std::to_string(bitsPerPixel) + " bits per pixel");
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxBitmapPixels)
    throw EOutOfResources("Bitmap of " + SizeText(width, height) + " pixels is too large");
  RowStride(width, bitsPerPixel, stride_);
  width_ = width;
  height_ = height;
  bits_.assign(stride_ * static_cast<std::size_t>(height), 0);
}

unsigned TBitmapPixels::NearestIndex(std::uint32_t pixel) const {
  return DistanceSquared(pixel, table_[1]) < DistanceSquared(pixel, table_[0]) ? 1 : 0;
}

void TBitmapPixels::Fill(std::uint32_t pixel) {
  if (Empty()) return;
  for (int x = 0; x < width_; ++x) Set(x, 0, pixel);
  for (int y = 1; y < height_; ++y) std::copy_n(Row(0), stride_, Row(y));
}

}  // namespace kelvo
