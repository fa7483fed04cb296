#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/TextHelpers.h"

namespace kelvo {
namespace {

TEST(FindTextFromTest, FindsFromTheOffset) {
  struct Case {
    std::string Sub, S;
    int Offset, Result;
  };
  const Case cases[] = {
      {"ab", "xxab", 1, 3},  {"ab", "xxab", 3, 3},   {"ab", "xxab", 4, 0},  {"ab", "abxxab", 2, 5},
      {"ab", "abab", 1, 1},  {"", "xxab", 1, 0},     {"ab", "", 1, 0},      {"AB", "xxab", 1, 0},
      {"ab", "xxab", 99, 0}, {"xxab", "xxab", 1, 1}, {"xxabc", "xxab", 1, 0},
      // Offsets before the text search from its start.
      {"ab", "abx", 0, 1},   {"ab", "xab", -5, 2},
      // Bytes are compared as they are: no code-page folding.
      {"\xE9", "caf\xC9\xE9", 1, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindTextFrom(c.Sub, c.S, c.Offset), c.Result) << c.Sub << " in " << c.S << " from " << c.Offset;
}

TEST(SortWordsTest, SortsUnsignedAndKeepsDuplicates) {
  std::vector<std::uint16_t> values = {0xFFFF, 0x0020, 0x8000};
  SortWords(values, 2);
  EXPECT_EQ(values, (std::vector<std::uint16_t>{0x0020, 0x8000, 0xFFFF}));

  values = {5, 3, 5, 1, 3, 0x7FFF, 0x8001};
  SortWords(values, 6);
  EXPECT_EQ(values, (std::vector<std::uint16_t>{1, 3, 3, 5, 5, 0x7FFF, 0x8001}));

  // Only the range up to High is sorted.
  values = {9, 8, 7, 1};
  SortWords(values, 2);
  EXPECT_EQ(values, (std::vector<std::uint16_t>{7, 8, 9, 1}));

  values = {4};
  SortWords(values, 0);
  EXPECT_EQ(values, (std::vector<std::uint16_t>{4}));
}

TEST(SortWordsTest, OutOfRangeHighStaysInsideTheArray) {
  std::vector<std::uint16_t> values = {3, 2, 1};
  SortWords(values, 10);
  EXPECT_EQ(values, (std::vector<std::uint16_t>{1, 2, 3}));
  SortWords(values, -1);
  EXPECT_EQ(values, (std::vector<std::uint16_t>{1, 2, 3}));
  SortWords({}, 3);
}

// The bytes 0x80 to 0x9F and their UTF-16 values.
const char16_t kWinAnsiTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

TEST(WinAnsiTest, TableOfBytes80To9F) {
  for (int i = 0; i < 32; ++i) {
    const auto byte = static_cast<std::uint8_t>(0x80 + i);
    EXPECT_EQ(WinAnsiToUnicode(byte), kWinAnsiTable[i]) << i;
    EXPECT_TRUE(IsWinAnsi(kWinAnsiTable[i])) << i;
    EXPECT_EQ(UnicodeToWinAnsi(kWinAnsiTable[i]), byte) << i;
  }
}

TEST(WinAnsiTest, SetHas255MembersThatRoundTrip) {
  int members = 0;
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    const auto c = static_cast<char16_t>(code);
    if (!IsWinAnsi(c)) {
      EXPECT_EQ(UnicodeToWinAnsi(c), 0) << std::hex << code;
      continue;
    }
    ++members;
    EXPECT_EQ(WinAnsiToUnicode(UnicodeToWinAnsi(c)), c) << std::hex << code;
  }
  EXPECT_EQ(members, 255);
}

TEST(WinAnsiTest, EdgeValues) {
  struct Case {
    char16_t Code;
    bool Member;
    std::uint8_t Byte;
  };
  const Case cases[] = {
      {0x0000, true, 0x00}, {0x007F, true, 0x7F}, {0x0080, false, 0},   {0x0081, true, 0x81}, {0x009F, false, 0},
      {0x00A0, true, 0xA0}, {0x00FE, true, 0xFE}, {0x00FF, false, 0},   {0x20AC, true, 0x80}, {0x0178, true, 0x9F},
      {0x0100, false, 0},   {0xFFFF, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWinAnsi(c.Code), c.Member) << std::hex << static_cast<unsigned>(c.Code);
    EXPECT_EQ(UnicodeToWinAnsi(c.Code), c.Byte) << std::hex << static_cast<unsigned>(c.Code);
  }
  EXPECT_EQ(WinAnsiToUnicode(0xFF), u'\u00FF');
  EXPECT_EQ(WinAnsiToUnicode(0xA0), u'\u00A0');
  EXPECT_EQ(WinAnsiToUnicode(0x41), u'A');
  EXPECT_EQ(WinAnsiToUnicode(0x00), u'\0');
}

TEST(CharsetToCodePageTest, EveryRowOfTheTable) {
  struct Case {
    int Charset, CodePage;
  };
  const Case cases[] = {
      {0, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},
      {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
      {222, 874},  {238, 1250},
      // Any other set, the symbol and OEM sets included.
      {2, 1252},   {255, 1252}, {3, 1252},   {76, 1252},  {200, 1252},
      // DEFAULT_CHARSET follows the screen's system font, an ANSI font here.
      {1, 1252},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CharsetToCodePage(static_cast<TFontCharset>(c.Charset)), c.CodePage) << c.Charset;
}

TEST(HexTest, UpperCaseDigits) {
  EXPECT_EQ(ByteToHex(10), "0A");
  EXPECT_EQ(ByteToHex(0), "00");
  EXPECT_EQ(ByteToHex(0xFF), "FF");
  EXPECT_EQ(ByteToHex(0xA5), "A5");
  EXPECT_EQ(WordToHex(0x00AB), "00AB");
  EXPECT_EQ(WordToHex(0xFEFF), "FEFF");
  EXPECT_EQ(WordToHex(0x1234), "1234");
  EXPECT_EQ(WordToHex(0), "0000");
}

TEST(TextToUnicodeHexTest, ConvertsWithItsOwnCharsetTable) {
  struct Case {
    std::string S;
    int Charset;
    std::string Result;
  };
  const Case cases[] = {
      {"A", 0, "FEFF0041"},
      {"", 0, ""},
      {"", 128, ""},
      {"Ab\x80", 0, "FEFF0041006220AC"},
      {"\x81", 0, "FEFF0081"},
      // Charsets outside its table read as 1252 (0xC3 is U+0102 in 1258, U+05B3 in 1255).
      {"\xC3", 163, "FEFF00C3"},
      {"\xC3", 177, "FEFF00C3"},
      {"\xC3", 1, "FEFF00C3"},
      {"\xC3", 130, "FEFF00C3"},
      {"\xC0", 204, "FEFF0410"},
      {"\xC1", 161, "FEFF0391"},
      {"\xD0", 162, "FEFF011E"},
      {"\xC0", 186, "FEFF0104"},
      {"\x8A", 238, "FEFF0160"},
      {"\x82\xA0" "a", 128, "FEFF30420061"},
      {"\x82", 128, "FEFF30FB"},
      {"\xB0\xA1", 129, "FEFFAC00"},
      {"\xB0\xA1", 134, "FEFF554A"},
      {"\xA4\x40", 136, "FEFF4E00"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToUnicodeHex(c.S, c.Charset), c.Result) << c.Charset << " " << c.S;
}

TEST(ReplaceCharTest, ReplacesEveryOccurrenceOnce) {
  EXPECT_EQ(ReplaceChar("Times New Roman", ' ', "#20"), "Times#20New#20Roman");
  EXPECT_EQ(ReplaceChar("a-b", '-', "--"), "a--b");
  EXPECT_EQ(ReplaceChar("  ", ' ', "#20"), "#20#20");
  EXPECT_EQ(ReplaceChar("Arial", ' ', "#20"), "Arial");
  EXPECT_EQ(ReplaceChar("", ' ', "#20"), "");
  EXPECT_EQ(ReplaceChar("a b", ' ', ""), "ab");
}

TEST(NextCommaTokenTest, WalksAPortList) {
  char text[] = "  LPT1:,LPT2:, FILE:";
  char* p = text;
  char* token = NextCommaToken(p);
  EXPECT_STREQ(token, "LPT1:");
  EXPECT_STREQ(p, "LPT2:, FILE:");
  token = NextCommaToken(p);
  EXPECT_STREQ(token, "LPT2:");
  token = NextCommaToken(p);
  EXPECT_STREQ(token, "FILE:");
  EXPECT_EQ(*p, '\0');
  EXPECT_EQ(p, text + sizeof text - 1);
  // An exhausted list gives empty tokens and stays on the zero.
  token = NextCommaToken(p);
  EXPECT_STREQ(token, "");
  EXPECT_EQ(p, text + sizeof text - 1);
}

TEST(NextCommaTokenTest, SingleTokensEmptyTokensAndNil) {
  char single[] = "FILE:";
  char* p = single;
  EXPECT_STREQ(NextCommaToken(p), "FILE:");
  EXPECT_EQ(p, single + 5);

  char empties[] = ",,x";
  p = empties;
  EXPECT_STREQ(NextCommaToken(p), "");
  EXPECT_STREQ(NextCommaToken(p), "");
  EXPECT_STREQ(NextCommaToken(p), "x");

  // Only blanks are skipped, not tabs.
  char tab[] = "\tA";
  p = tab;
  EXPECT_STREQ(NextCommaToken(p), "\tA");

  p = nullptr;
  EXPECT_EQ(NextCommaToken(p), nullptr);
  EXPECT_EQ(p, nullptr);
}

TEST(ChooseTest, PicksByFlag) {
  EXPECT_EQ(ChooseInt(true, 1, 2), 1);
  EXPECT_EQ(ChooseInt(false, 1, 2), 2);
  EXPECT_EQ(ChooseStr(true, "DCTDecode", "FlateDecode"), "DCTDecode");
  EXPECT_EQ(ChooseStr(false, "DCTDecode", "FlateDecode"), "FlateDecode");
}

}  // namespace
}  // namespace kelvo
