#pragma once
// Code-page conversion as Windows does it with no flags: MultiByteToWideChar
// and WideCharToMultiByte for the ANSI code pages of the GDI character sets
// (874, 932, 936, 949, 950, 1250 to 1258, 1361, 10000).
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

namespace kelvo {

// The process's ANSI code page; this platform's is Windows Latin 1.
constexpr UINT CP_ACP = 0;
constexpr UINT kAnsiCodePage = 1252;

UINT GetACP();

// Whether the conversions below know the code page (CP_ACP included).
bool IsSupportedCodePage(UINT codePage);

// The UTF-16 code units of bytes read in the code page, one for each
// character: a byte pair that the page leaves unassigned, or a lead byte that
// ends the text, gives the page's default character (U+30FB for 932, '?' for
// the others). Nothing (the case in which Windows returns 0 characters) for
// empty text, text longer than Windows can take, or an unknown code page.
std::optional<std::u16string> MultiByteToWideChar(UINT codePage, std::string_view bytes);

// The bytes of text in the code page. Each UTF-16 code unit is written on its
// own (surrogates included): by its exact mapping, else, in 1252, by Windows'
// best-fit substitute, else as the default character '?'. Empty for empty
// text or an unknown code page, the cases in which Windows writes nothing.
std::string WideCharToMultiByte(UINT codePage, std::u16string_view text);

}  // namespace kelvo
