#pragma once
// The style of a face as the font resources hand it down: the bits of the
// document's font-style set, one byte.
#include <cstdint>

namespace kelvo {

using TFontStyleBits = std::uint8_t;
inline constexpr TFontStyleBits kStyleBold = 1;
inline constexpr TFontStyleBits kStyleItalic = 2;
inline constexpr TFontStyleBits kStyleUnderline = 4;
inline constexpr TFontStyleBits kStyleStrikeOut = 8;

}  // namespace kelvo
