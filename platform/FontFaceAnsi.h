#pragma once
// Windows code page 1252 for the font layer: single-byte face names, the
// codes of GetCharABCWidthsA, TextWidth and GetCharacterPlacementA.
// Kept local until the platform's code-page conversion takes its place.
#include <array>
#include <cstdint>

namespace kelvo::font_ansi {

// 0x80 to 0x9F; the five bytes the code page leaves undefined stand for
// themselves, as MultiByteToWideChar maps them.
inline constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t ToUnicode(std::uint8_t code) {
  if (code >= 0x80 && code <= 0x9F) return kHigh1252[code - 0x80];
  return code;
}

// '?' for a character the code page cannot hold, as WideCharToMultiByte
// writes its default character.
constexpr std::uint8_t FromUnicode(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 0; i < kHigh1252.size(); ++i)
    if (kHigh1252[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  return '?';
}

}  // namespace kelvo::font_ansi
