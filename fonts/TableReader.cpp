#include "fonts/TableReader.h"

#include "platform/base/Exception.h"

namespace kelvo {

std::uint8_t TTableReader::U8(std::size_t at) const {
  if (!Holds(at, 1)) Fail();
  return data_[at];
}

std::uint16_t TTableReader::U16(std::size_t at) const {
  if (!Holds(at, 2)) Fail();
  return LoadBE16(data_.data() + at);
}

std::uint32_t TTableReader::U32(std::size_t at) const {
  if (!Holds(at, 4)) Fail();
  return LoadBE32(data_.data() + at);
}

std::span<const std::uint8_t> TTableReader::Bytes(std::size_t at, std::size_t count) const {
  if (!Holds(at, count)) Fail();
  return data_.subspan(at, count);
}

void TTableReader::Fail() const { throw Exception(error_); }

}  // namespace kelvo
