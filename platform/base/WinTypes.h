#pragma once
// Windows data types and structures used as data: metafile fields, GDI
// objects and their constants. Defined here from their documented layouts.
#include <cstdint>

namespace kelvo {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using SHORT = std::int16_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR

struct TPoint {
  LONG X = 0;
  LONG Y = 0;
};
struct POINTL {
  LONG x = 0;
  LONG y = 0;
};
struct POINTS {
  SHORT x = 0;
  SHORT y = 0;
};
struct SIZEL {
  LONG cx = 0;
  LONG cy = 0;
};
struct RECTL {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};
struct XFORM {
  float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

}  // namespace kelvo
