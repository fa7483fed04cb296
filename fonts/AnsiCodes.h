#pragma once
// The single-byte codes of a single-byte TrueType font and their Unicode
// values, by Windows code page 1252 (the five bytes the code page leaves
// undefined stand for themselves).
#include <cstdint>

namespace kelvo {

// 0 for a value above 0xFF.
std::uint16_t AnsiCodeToUnicode(std::uint16_t code);
// The inverse: 0 for a value that no single-byte code stands for.
std::uint16_t UnicodeToAnsiCode(std::uint16_t unicode);

}  // namespace kelvo
