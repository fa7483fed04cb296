#include "platform/gdi/EmfRecord.h"

#include <cstring>

namespace kelvo {

bool CheckedMul(std::size_t a, std::size_t b, std::size_t& product) {
  return !__builtin_mul_overflow(a, b, &product);
}

bool CheckedAdd(std::size_t a, std::size_t b, std::size_t& sum) { return !__builtin_add_overflow(a, b, &sum); }

bool TEmfRecord::Fits(std::size_t offset, std::size_t count, std::size_t elemSize) const {
  std::size_t length = 0;
  std::size_t end = 0;
  if (!CheckedMul(count, elemSize, length) || !CheckedAdd(offset, length, end)) return false;
  return end <= bytes_.size();
}

std::uint8_t TEmfRecord::U8(std::size_t offset) const { return Fits(offset, 1) ? bytes_[offset] : 0; }

std::uint16_t TEmfRecord::U16(std::size_t offset) const {
  if (!Fits(offset, 2)) return 0;
  return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
}

std::uint32_t TEmfRecord::U32(std::size_t offset) const {
  if (!Fits(offset, 4)) return 0;
  const std::uint8_t* p = bytes_.data() + offset;
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

float TEmfRecord::F32(std::size_t offset) const {
  const std::uint32_t bits = U32(offset);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

RECTL TEmfRecord::Rect(std::size_t offset) const {
  return {I32(offset), I32(offset + 4), I32(offset + 8), I32(offset + 12)};
}

POINTL TEmfRecord::Point(std::size_t offset) const { return {I32(offset), I32(offset + 4)}; }

SIZEL TEmfRecord::Size32(std::size_t offset) const { return {I32(offset), I32(offset + 4)}; }

POINTS TEmfRecord::Point16(std::size_t offset) const { return {I16(offset), I16(offset + 2)}; }

XFORM TEmfRecord::Xform(std::size_t offset) const {
  XFORM x;
  x.eM11 = F32(offset);
  x.eM12 = F32(offset + 4);
  x.eM21 = F32(offset + 8);
  x.eM22 = F32(offset + 12);
  x.eDx = F32(offset + 16);
  x.eDy = F32(offset + 20);
  return x;
}

std::span<const std::uint8_t> TEmfRecord::Slice(std::size_t offset, std::size_t length) const {
  if (!Fits(offset, length)) return {};
  return bytes_.subspan(offset, length);
}

}  // namespace kelvo
