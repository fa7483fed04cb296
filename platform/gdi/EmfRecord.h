#pragma once
// A view of exactly one enhanced-metafile record's bytes. Every read is
// checked against the record's size: a field past the end answers 0 (or an
// empty view), so a handler cannot read beyond its record whatever the
// counts and offsets inside the record say.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/WinTypes.h"

namespace kelvo {

// a * b, or false when the product does not fit.
bool CheckedMul(std::size_t a, std::size_t b, std::size_t& product);
// a + b, or false when the sum does not fit.
bool CheckedAdd(std::size_t a, std::size_t b, std::size_t& sum);

class TEmfRecord {
public:
  TEmfRecord() = default;
  // The bytes of one record, type and size included. Size() is the number
  // of bytes given, which the enumeration makes equal to the record's own
  // size field.
  explicit TEmfRecord(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  DWORD Type() const { return U32(0); }
  std::size_t Size() const { return bytes_.size(); }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

  // Count elements of ElemSize bytes starting at Offset lie inside the
  // record (products and sums checked for overflow).
  bool Fits(std::size_t offset, std::size_t count, std::size_t elemSize) const;
  bool Fits(std::size_t offset, std::size_t length) const { return Fits(offset, length, 1); }

  // Little-endian fields at a byte offset; 0 when the field does not fit.
  std::uint8_t U8(std::size_t offset) const;
  std::uint16_t U16(std::size_t offset) const;
  std::int16_t I16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
  std::uint32_t U32(std::size_t offset) const;
  std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
  float F32(std::size_t offset) const;

  // Structures made of the fields above (zeros past the end).
  RECTL Rect(std::size_t offset) const;
  POINTL Point(std::size_t offset) const;
  SIZEL Size32(std::size_t offset) const;
  POINTS Point16(std::size_t offset) const;
  XFORM Xform(std::size_t offset) const;

  // Length bytes at Offset, or an empty span when they do not all fit.
  std::span<const std::uint8_t> Slice(std::size_t offset, std::size_t length) const;

private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace kelvo
