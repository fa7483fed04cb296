#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"

namespace kelvo {
namespace {

using namespace std::string_literals;

const UINT kSingleBytePages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000};
const UINT kDoubleBytePages[] = {932, 936, 949, 950, 1361};

std::string Hex(std::u16string_view units) {
  std::string out;
  char buffer[8];
  for (char16_t u : units) {
    std::snprintf(buffer, sizeof buffer, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(u));
    out += buffer;
  }
  return out;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  char buffer[8];
  for (char b : bytes) {
    std::snprintf(buffer, sizeof buffer, "%s%02X", out.empty() ? "" : " ", static_cast<unsigned char>(b));
    out += buffer;
  }
  return out;
}

std::string Decode(UINT codePage, std::string_view bytes) {
  const auto units = MultiByteToWideChar(codePage, bytes);
  return units ? Hex(*units) : "failed";
}

struct TDecodeCase {
  UINT CodePage;
  std::string Bytes;
  std::string Units;  // the code units in hex, as Hex() writes them
};

// Bytes that glibc's iconv refuses or reads differently from Windows, and
// the Windows departures from the published tables.
TEST(CodePageTest, SingleBytePagesMapEveryByteAsWindowsDoes) {
  const TDecodeCase cases[] = {
      {1252, "\x81\x8D\x8F\x90\x9D", "0081 008D 008F 0090 009D"},
      {1252, "\x80\x9F\xFF", "20AC 0178 00FF"},
      {874, "\xDB\xDC\xDD\xDE", "F8C1 F8C2 F8C3 F8C4"},
      {874, "\xFC\xFF\x81\x80\xA1", "F8C5 F8C8 0081 20AC 0E01"},
      {1250, "\x81\x83\x88\x90\x98\x8A", "0081 0083 0088 0090 0098 0160"},
      {1251, "\x98\xC0\x88", "0098 0410 20AC"},
      {1253, "\xAA\xD2\xFF\x81\xC1", "F8F9 F8FA F8FB 0081 0391"},
      {1254, "\x8E\x9E\xD0", "008E 009E 011E"},
      {1255, "\xCA\xD9\xDF\xFB\xFC\xFF", "05BA F88D F893 F894 F895 F896"},
      {1255, "\xE0\xFD", "05D0 200E"},
      {1256, "\x81\xFF", "067E 06D2"},
      {1257, "\xA1\xA5\x8D\x83", "F8FC F8FD 00A8 0083"},
      {1258, "\xC3\xD2\x8A", "0102 0309 008A"},
      {10000, "\xBD\xDB\x80\xF0\xCA", "2126 00A4 00C4 F8FF 00A0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.CodePage, c.Bytes), c.Units) << "code page " << c.CodePage;
}

TEST(CodePageTest, SingleBytePagesGiveOneUnitPerByteAndRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (UINT page : kSingleBytePages) {
    const auto units = MultiByteToWideChar(page, all);
    ASSERT_TRUE(units) << page;
    ASSERT_EQ(units->size(), 256u) << page;
    EXPECT_EQ(Hex(WideCharToMultiByte(page, *units)), Hex(all)) << page;
  }
}

TEST(CodePageTest, DoubleBytePagesMapPairsSinglesAndGaps) {
  const TDecodeCase cases[] = {
      // 932: the single bytes glibc refuses, the user-defined area, an
      // unassigned pair (both bytes taken) and a lead byte at the end.
      {932, "\x80\xA0\xFD\xFE\xFF", "0080 F8F0 F8F1 F8F2 F8F3"},
      {932, "\x82\xA0\xB1\x5C\x7E", "3042 FF71 005C 007E"},
      {932, "\xF0\x40\xF9\xFC\xED\x40", "E000 E757 7E8A"},
      {932, "\x81\x20" "A", "30FB 0041"},
      {932, "A\x82", "0041 30FB"},
      {932, "\x81\x00"s, "30FB"},
      // 936: the euro byte, the private-use fill of the double-byte space.
      {936, "\x80\xFF", "20AC F8F5"},
      {936, "\xB0\xA1\x81\x40", "554A 4E02"},
      {936, "\xAA\xA1\xA2\xAB\xA2\xE3\xFE\x50\xA1\x40", "E000 E766 E76C E815 E4C6"},
      {936, "\x81\x7F\x81", "003F 003F"},
      // 949: Unified Hangul Code and the user-defined rows.
      {949, "\x80\xFF\xB0\xA1\x81\x41", "0080 F8F7 AC00 AC02"},
      {949, "\xC9\xA1\xFE\xFE\x81\x5B", "E000 E0BB 003F"},
      // 950: the user-defined areas Windows maps instead of the ETEN kana.
      {950, "\x80\xFF\xA4\x40\xA3\xE1", "0080 F8F8 4E00 20AC"},
      {950, "\xFA\x40\x8E\x40\x81\x40\xC6\xA1\xC8\xFE", "E000 E311 EEB8 F6B1 F848"},
      {950, "\xA3\xC0", "003F"},
      // Both codes of the box drawing that Big5 has twice are read.
      {950, "\xA2\xA4\xF9\xF9\xA2\xA6\xF9\xEA", "2550 2550 256A 256A"},
      // 1361: conjoining jamo, old jamo, the user-defined lead byte.
      {1361, "\x88\x61\x88\x62\x88\x41\x84\x61\x84\x42", "AC00 AC01 1100 1161 11A8"},
      {1361, "\x84\x41\xDA\xA1\xDA\xD4\xD8\x31\xD9\x31\xE0\x31", "003F 003F 115F E000 3000 4F3D"},
      {1361, "\x5C\x80\x83\xD4\xDF\xFF", "005C 0080 0083 F8EC F8F0 F8F6"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.CodePage, c.Bytes), c.Units) << "code page " << c.CodePage << " bytes " << Hex(c.Bytes);
}

// Every assigned pair of a double-byte page reads as one code unit that
// writes back to bytes reading as the same code unit.
TEST(CodePageTest, DoubleBytePagesRoundTripEveryAssignedPair) {
  for (UINT page : kDoubleBytePages) {
    int assigned = 0;
    for (int lead = 0x80; lead < 256; ++lead) {
      const std::string alone(1, static_cast<char>(lead));
      const auto single = MultiByteToWideChar(page, alone + "A");
      ASSERT_TRUE(single);
      if (single->size() == 2) continue;  // not a lead byte
      const std::u16string defaultChar = *MultiByteToWideChar(page, alone);
      for (int trail = 0; trail < 256; ++trail) {
        const std::string pair = alone + static_cast<char>(trail);
        const auto units = MultiByteToWideChar(page, pair);
        ASSERT_TRUE(units);
        ASSERT_EQ(units->size(), 1u) << page << " " << Hex(pair);
        if (*units == defaultChar) continue;
        ++assigned;
        const std::string back = WideCharToMultiByte(page, *units);
        ASSERT_EQ(MultiByteToWideChar(page, back), units) << page << " " << Hex(pair) << " -> " << Hex(back);
      }
    }
    EXPECT_GT(assigned, 8000) << page;
  }
}

TEST(CodePageTest, NothingForEmptyTextOrUnknownPages) {
  for (UINT page : kSingleBytePages) EXPECT_FALSE(MultiByteToWideChar(page, ""));
  for (UINT page : kDoubleBytePages) EXPECT_FALSE(MultiByteToWideChar(page, ""));
  EXPECT_FALSE(MultiByteToWideChar(65001, "A"));
  EXPECT_FALSE(MultiByteToWideChar(437, "A"));
  EXPECT_EQ(WideCharToMultiByte(1252, u""), "");
  EXPECT_EQ(WideCharToMultiByte(437, u"A"), "");
  EXPECT_FALSE(IsSupportedCodePage(65001));
  EXPECT_TRUE(IsSupportedCodePage(1361));
}

TEST(CodePageTest, AnsiCodePageIs1252) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(Decode(CP_ACP, "\x80\x81"), "20AC 0081");
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, u"\u20AC"), "\x80");
}

struct TEncodeCase {
  UINT CodePage;
  std::u16string Text;
  std::string Bytes;
};

TEST(CodePageTest, WideCharToMultiByteUsesExactThenBestFitThenQuestionMark) {
  const TEncodeCase cases[] = {
      {1252, u"A\u00E9\u20AC\u0081", "41 E9 80 81"},
      // Best fit, as Windows' 1252 table has it.
      {1252, u"\u0100\u0131\u2264\u221E\uFF21\u3000\u0301", "41 69 3D 38 41 20 B4"},
      // No mapping: one '?' per code unit, surrogates included.
      {1252, u"\u0080\u4E00\U0001F600", "3F 3F 3F 3F"},
      {1251, u"\u0410\u0100", "C0 3F"},
      {932, u"\u3042\uFF71a", "82 A0 B1 61"},
      // Duplicates: JIS X 0208, then NEC row 13, then the IBM extension.
      {932, u"\u2252\uFFE2\u2160\u2170\u7E8A", "81 E0 81 CA 87 54 FA 40 FA 5C"},
      {932, u"\u0100\uE000", "3F F0 40"},
      {936, u"\u20AC\u554A\uE76C", "80 B0 A1 A2 E3"},
      {949, u"\uAC00\uE000", "B0 A1 C9 A1"},
      {950, u"\u4E00\u20AC\uF6B1", "A4 40 A3 E1 C6 A1"},
      // Box drawing that Big5 has twice: Windows writes the second code.
      {950, u"\u2550\u255E\u2561\u256A", "F9 F9 F9 E9 F9 EB F9 EA"},
      {1361, u"\uAC00\u1100\u3000", "88 61 88 41 D9 31"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(WideCharToMultiByte(c.CodePage, c.Text)), c.Bytes) << "code page " << c.CodePage;
}

}  // namespace
}  // namespace kelvo
