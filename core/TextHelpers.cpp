#include "core/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "core/FontProbes.h"
#include "platform/text/CodePage.h"
#include "platform/fonts/FontTypes.h"

namespace kelvo {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The UTF-16 values of the WinAnsi bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kWinAnsiHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// Not among the font layer's character sets: GDI has no fonts of it.
constexpr int kMacCharset = 77;

struct TCharsetCodePage {
  int Charset;
  int CodePage;
};

constexpr TCharsetCodePage kCharsetCodePages[] = {
    {ANSI_CHARSET, 1252},      {kMacCharset, 10000},        {SHIFTJIS_CHARSET, 932},   {HANGUL_CHARSET, 949},
    {JOHAB_CHARSET, 1361},     {GB2312_CHARSET, 936},       {CHINESEBIG5_CHARSET, 950}, {GREEK_CHARSET, 1253},
    {TURKISH_CHARSET, 1254},   {VIETNAMESE_CHARSET, 1258},  {HEBREW_CHARSET, 1255},    {ARABIC_CHARSET, 1256},
    {BALTIC_CHARSET, 1257},    {RUSSIAN_CHARSET, 1251},     {THAI_CHARSET, 874},       {EASTEUROPE_CHARSET, 1250},
};

// The outline titles know fewer character sets; Vietnamese, Hebrew, Arabic,
// Thai, Johab and Mac text is read as 1252 there.
constexpr TCharsetCodePage kUnicodeHexCodePages[] = {
    {SHIFTJIS_CHARSET, 932}, {HANGUL_CHARSET, 949},  {GB2312_CHARSET, 936},   {CHINESEBIG5_CHARSET, 950},
    {GREEK_CHARSET, 1253},   {TURKISH_CHARSET, 1254}, {BALTIC_CHARSET, 1257}, {RUSSIAN_CHARSET, 1251},
    {EASTEUROPE_CHARSET, 1250},
};

constexpr int kFallbackCodePage = 1252;

template <std::size_t N>
int LookUpCodePage(const TCharsetCodePage (&table)[N], int charset) {
  for (const TCharsetCodePage& entry : table)
    if (entry.Charset == charset) return entry.CodePage;
  return kFallbackCodePage;
}

}  // namespace

int FindTextFrom(std::string_view SubStr, std::string_view S, int Offset) {
  if (SubStr.empty() || S.empty()) return 0;
  // A start before the text would compare bytes that are not there.
  const long long first = std::max(Offset, 1);
  const long long starts = static_cast<long long>(S.size()) - (static_cast<long long>(SubStr.size()) - 1) - (first - 1);
  for (long long i = 0; i < starts; ++i) {
    const auto at = static_cast<std::size_t>(first - 1 + i);
    if (S.compare(at, SubStr.size(), SubStr) == 0) return static_cast<int>(at + 1);
  }
  return 0;
}

void SortWords(std::span<std::uint16_t> Values, int High) {
  if (High < 0 || Values.empty()) return;
  const std::size_t count = std::min(static_cast<std::size_t>(High) + 1, Values.size());
  // Plain values: any correct sort leaves the same order.
  std::sort(Values.begin(), Values.begin() + static_cast<std::ptrdiff_t>(count));
}

bool IsWinAnsi(char16_t Code) {
  if (Code <= 0x7F || (Code >= 0xA0 && Code <= 0xFE)) return true;
  return std::find(kWinAnsiHigh.begin(), kWinAnsiHigh.end(), Code) != kWinAnsiHigh.end();
}

std::uint8_t UnicodeToWinAnsi(char16_t Code) {
  if (Code <= 0x7F || (Code >= 0xA0 && Code <= 0xFE)) return static_cast<std::uint8_t>(Code);
  const auto found = std::find(kWinAnsiHigh.begin(), kWinAnsiHigh.end(), Code);
  if (found == kWinAnsiHigh.end()) return 0;
  return static_cast<std::uint8_t>(0x80 + (found - kWinAnsiHigh.begin()));
}

char16_t WinAnsiToUnicode(std::uint8_t B) {
  if (B >= 0x80 && B <= 0x9F) return kWinAnsiHigh[B - 0x80];
  return B;
}

int CharsetToCodePage(TFontCharset Charset) {
  if (Charset == DEFAULT_CHARSET) Charset = SystemFontCharset();
  return LookUpCodePage(kCharsetCodePages, Charset);
}

std::string ByteToHex(std::uint8_t B) { return {kHexDigits[B >> 4], kHexDigits[B & 0x0F]}; }

std::string WordToHex(std::uint16_t W) {
  return ByteToHex(static_cast<std::uint8_t>(W >> 8)) + ByteToHex(static_cast<std::uint8_t>(W & 0xFF));
}

std::string TextToUnicodeHex(std::string_view S, int Charset) {
  const auto codePage = static_cast<UINT>(LookUpCodePage(kUnicodeHexCodePages, Charset));
  const std::optional<std::u16string> units = MultiByteToWideChar(codePage, S);
  if (!units || units->empty()) return {};
  std::string result = "FEFF";
  result.reserve(4 + units->size() * 4);
  for (char16_t unit : *units) result += WordToHex(unit);
  return result;
}

std::string ReplaceChar(std::string_view S, char Ch, std::string_view Repl) {
  std::string result;
  result.reserve(S.size());
  for (char c : S) {
    if (c == Ch)
      result.append(Repl);
    else
      result.push_back(c);
  }
  return result;
}

char* NextCommaToken(char*& P) {
  if (P == nullptr) return nullptr;
  while (*P == ' ') ++P;
  char* const start = P;
  while (*P != '\0' && *P != ',') ++P;
  if (*P == ',') *P++ = '\0';
  return start;
}

int ChooseInt(bool Flag, int A, int B) { return Flag ? A : B; }

std::string ChooseStr(bool Flag, std::string A, std::string B) { return Flag ? std::move(A) : std::move(B); }

}  // namespace kelvo
