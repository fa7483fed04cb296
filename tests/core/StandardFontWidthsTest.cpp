// The widths of the standard fonts: the entries fixed whatever the fonts'
// metrics say, and samples of the metrics themselves.
#include <gtest/gtest.h>

#include "core/StandardFontWidths.h"

namespace kelvo {
namespace {

enum TRow : std::size_t {
  kHelvetica = 0,
  kHelveticaBold = 1,
  kTimesRoman = 4,
  kTimesBoldItalic = 7,
  kCourier = 8,
  kCourierBoldOblique = 11,
  kSymbol = 12,
  kZapfDingbats = 13,
};

bool IsHelvetica(std::size_t row) { return row < 4; }
bool IsTimes(std::size_t row) { return row >= 4 && row < 8; }
bool IsCourier(std::size_t row) { return row >= 8 && row < 12; }

TEST(StandardFontWidthsTest, FixedEntries) {
  for (std::size_t row = 0; row < kStandardFontCount; ++row) {
    SCOPED_TRACE(row);
    const auto& w = StandardFontWidths[row];
    EXPECT_EQ(w[0], IsHelvetica(row) ? 278 : IsCourier(row) ? 600 : 250);
    for (int code = 1; code < 32; ++code) EXPECT_EQ(w[code], 0) << code;
    if (row < kSymbol) {
      for (int code : {127, 129, 141, 143, 144, 157}) EXPECT_EQ(w[code], IsCourier(row) ? 600 : 350) << code;
      EXPECT_EQ(w[128], IsHelvetica(row) ? 558 : IsTimes(row) ? 500 : 600) << "euro";
    } else {
      for (int code = 127; code <= 160; ++code) EXPECT_EQ(w[code], 0) << code;
      EXPECT_EQ(w[240], 0);
      EXPECT_EQ(w[255], 0);
    }
    if (IsCourier(row)) {
      for (int code = 32; code < 256; ++code) EXPECT_EQ(w[code], 600) << code;
    }
  }
}

TEST(StandardFontWidthsTest, TheFontsMetrics) {
  struct Case {
    std::size_t Row;
    int Code;
    std::uint16_t Width;
  };
  const std::vector<Case> cases = {
      {kHelvetica, ' ', 278},      {kHelvetica, 'A', 667},       {kHelveticaBold, 'A', 722},
      {kTimesRoman, ' ', 250},     {kHelvetica, 0xA0, 278},      {kHelvetica, 0xAD, 333},  // space and hyphen
      {kHelvetica, 0xFF, 500},     {kTimesRoman, 'W', 944},      {kTimesBoldItalic, 'M', 889},  // ydieresis
      {kHelvetica, 0x95, 350},     {kSymbol, 'a', 631},          {kSymbol, ' ', 250},      // alpha
      {kZapfDingbats, 0x21, 974},  {kCourierBoldOblique, 'i', 600},
  };
  for (const Case& c : cases) EXPECT_EQ(StandardFontWidths[c.Row][c.Code], c.Width) << c.Row << " " << c.Code;
}

}  // namespace
}  // namespace kelvo
