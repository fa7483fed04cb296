#pragma once
// Code page 1252 for the font layer: single-byte face names, the codes of
// GetCharABCWidthsA, TextWidth and GetCharacterPlacementA.
#include <cstdint>
#include <string>

#include "platform/text/CodePage.h"

namespace kelvo::font_ansi {

inline char16_t ToUnicode(std::uint8_t code) {
  const auto text = MultiByteToWideChar(kAnsiCodePage, std::string(1, static_cast<char>(code)));
  return text && text->size() == 1 ? (*text)[0] : static_cast<char16_t>(code);
}

// '?' for a character the code page cannot hold, as WideCharToMultiByte
// writes its default character.
inline std::uint8_t FromUnicode(char16_t c) {
  const std::string bytes = WideCharToMultiByte(kAnsiCodePage, std::u16string(1, c));
  return bytes.size() == 1 ? static_cast<std::uint8_t>(bytes[0]) : static_cast<std::uint8_t>('?');
}

}  // namespace kelvo::font_ansi
