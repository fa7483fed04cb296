#include "fonts/AnsiCodes.h"

#include <array>

#include "platform/fonts/FontFaceAnsi.h"

namespace kelvo {

namespace {

constexpr std::uint16_t kFirstTableCode = 0x80;
constexpr std::uint16_t kLastTableCode = 0x9F;

const std::array<char16_t, 256>& CodePage1252() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) t[b] = font_ansi::ToUnicode(static_cast<std::uint8_t>(b));
    return t;
  }();
  return table;
}

}  // namespace

std::uint16_t AnsiCodeToUnicode(std::uint16_t code) { return code > 0xFF ? 0 : CodePage1252()[code]; }

std::uint16_t UnicodeToAnsiCode(std::uint16_t unicode) {
  if (unicode < kFirstTableCode || (unicode > kLastTableCode && unicode <= 0xFF)) return unicode;
  for (std::uint16_t b = kFirstTableCode; b <= kLastTableCode; ++b)
    if (CodePage1252()[b] == unicode) return b;
  return 0;
}

}  // namespace kelvo
