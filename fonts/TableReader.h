#pragma once
// Big-endian reads from one font table. Every read is checked against the
// table's bytes first; a read outside them raises the reader's message, so
// no count, offset or size taken from a font is used unchecked.
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelvo {

class TTableReader {
public:
  TTableReader(std::span<const std::uint8_t> data, const char* error) : data_(data), error_(error) {}

  std::size_t Size() const { return data_.size(); }
  // Count bytes from At lie within the table (no overflow for any values).
  bool Holds(std::size_t at, std::size_t count) const { return at <= data_.size() && count <= data_.size() - at; }

  std::uint8_t U8(std::size_t at) const;
  std::uint16_t U16(std::size_t at) const;
  std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const;
  std::span<const std::uint8_t> Bytes(std::size_t at, std::size_t count) const;

  // Raises the reader's message.
  [[noreturn]] void Fail() const;
  const char* Error() const { return error_; }

private:
  std::span<const std::uint8_t> data_;
  const char* error_;
};

// Unchecked big-endian reads, for bytes the caller has checked.
inline std::uint16_t LoadBE16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t LoadBE32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}
inline void StoreBE16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
inline void StoreBE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace kelvo
