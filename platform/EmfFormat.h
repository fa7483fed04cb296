#pragma once
// Layout of enhanced-metafile data: the header and the record types.
#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

namespace kelvo {

constexpr DWORD EMR_HEADER = 1;
constexpr DWORD EMR_EOF = 14;
constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;  // " EMF"

struct ENHMETAHEADER {
  DWORD iType = EMR_HEADER;
  DWORD nSize = 88;
  RECTL rclBounds;
  RECTL rclFrame;
  DWORD dSignature = ENHMETA_SIGNATURE;
  DWORD nVersion = 0x10000;
  DWORD nBytes = 0;
  DWORD nRecords = 0;
  WORD nHandles = 1;
  WORD sReserved = 0;
  DWORD nDescription = 0;
  DWORD offDescription = 0;
  DWORD nPalEntries = 0;
  SIZEL szlDevice;
  SIZEL szlMillimeters;
};

constexpr std::size_t kEnhMetaHeaderSize = 88;

// Little-endian field access over raw bytes; the caller checks the bounds.
inline std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t ReadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(ReadU32(p)); }
inline std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Decodes the first 88 bytes of an enhanced metafile.
ENHMETAHEADER DecodeEnhMetaHeader(const std::uint8_t* p);

}  // namespace kelvo
