#pragma once
// Small text helpers of the PDF core: searching, sorting, the WinAnsi
// encoding, code pages of GDI character sets, hexadecimal text, token
// reading. None of them keeps state or raises.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/TPDFTypes.h"

namespace kelvo {

// 1-based position of the first occurrence of SubStr in S that starts at or
// after position Offset (positions before 1 count as 1); 0 when there is
// none or either text is empty. Byte for byte, case-sensitive.
int FindTextFrom(std::string_view SubStr, std::string_view S, int Offset);

// Sorts Values[0..High] in place in ascending unsigned order. Indices past
// the end of Values are not touched; a negative High sorts nothing.
void SortWords(std::span<std::uint16_t> Values, int High);

// WinAnsi: the single-byte encoding of the standard fonts. Its set is
// U+0000-U+007F, U+00A0-U+00FE and the 32 values of bytes 0x80-0x9F (code
// page 1252, with the five bytes that 1252 leaves undefined standing for
// themselves); U+00FF is not part of it.
bool IsWinAnsi(char16_t Code);
// The WinAnsi byte of Code, 0 when Code is not in the set.
std::uint8_t UnicodeToWinAnsi(char16_t Code);
// The UTF-16 value of a WinAnsi byte (0xFF gives U+00FF).
char16_t WinAnsiToUnicode(std::uint8_t B);

// The Windows code page of a GDI character set; DEFAULT_CHARSET stands for
// the character set of the screen's system font.
int CharsetToCodePage(TFontCharset Charset);

// Two upper-case hexadecimal digits, high nibble first.
std::string ByteToHex(std::uint8_t B);
// Four upper-case hexadecimal digits, high byte first.
std::string WordToHex(std::uint16_t W);

// "FEFF" followed by the hexadecimal UTF-16 code units of S read in the code
// page of Charset; empty when S is empty or cannot be converted. This table
// of character sets is smaller than that of CharsetToCodePage and takes
// DEFAULT_CHARSET as 1252.
std::string TextToUnicodeHex(std::string_view S, int Charset);

// S with every Ch replaced by Repl (which is not searched again).
std::string ReplaceChar(std::string_view S, char Ch, std::string_view Repl);

// Reads the next comma-separated token of the zero-terminated text at P,
// blanks before it skipped. The comma that ends the token is overwritten with
// a zero byte and P moves behind it; at the end of the text P stays on the
// terminating zero. Returns the token's start; nullptr (and P unchanged) when
// P is nullptr.
char* NextCommaToken(char*& P);

int ChooseInt(bool Flag, int A, int B);
std::string ChooseStr(bool Flag, std::string A, std::string B);

}  // namespace kelvo
