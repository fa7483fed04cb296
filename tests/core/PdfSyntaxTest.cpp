#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "core/PdfSyntax.h"

namespace kelvo {
namespace {

TEST(FormatNumTest, FourDecimalsNoExponentNoTrailingZeros) {
  struct Case {
    long double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {12, "12"},
      {12.5L, "12.5"},
      {0.12345L, "0.1235"},
      {-0.5L, "-0.5"},
      {-0.00004L, "0"},
      {-0.00005L, "-0.0001"},
      {595.27559L, "595.2756"},
      {0.99996L, "1"},
      {-9.99995L, "-10"},
      {1.0L / 3, "0.3333"},
      {123456789012.34567L, "123456789012.3457"},
      {1e-30L, "0"},
      {-0.0L, "0"},
      {999999999999999999.0L, "999999999999999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNum(c.value), c.text) << static_cast<double>(c.value);
}

TEST(FormatNumTest, HugeAndNonFiniteValuesStayValidPdfNumbers) {
  // An exponent or "INF" in a content stream would corrupt the page.
  EXPECT_EQ(FormatNum(1e18L), "1000000000000000000");
  EXPECT_EQ(FormatNum(-2.5e19L), "-25000000000000000000");
  EXPECT_EQ(FormatNum(std::numeric_limits<long double>::infinity()), "0");
  EXPECT_EQ(FormatNum(std::numeric_limits<long double>::quiet_NaN()), "0");
}

TEST(FormatNumTest, IgnoresTheLocaleAndLeavesItAlone) {
  const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (german == nullptr) german = std::setlocale(LC_NUMERIC, "C.UTF-8");
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  EXPECT_EQ(FormatNum(12.5L), "12.5");
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
  std::setlocale(LC_NUMERIC, "C");
}

TEST(EscapeStringTest, EscapesExactlyTheFiveBytes) {
  EXPECT_EQ(EscapeString("a(b)c\\d"), "a\\(b\\)c\\\\d");
  EXPECT_EQ(EscapeString("line\r\nbreak"), "line\\r\\nbreak");
  const std::string raw("\x00\x01\x7f\x80\xff", 5);
  EXPECT_EQ(EscapeString(raw), raw);
}

TEST(ZeroPadTest, PadsToWidth) {
  EXPECT_EQ(ZeroPad(0, 5), "00000");
  EXPECT_EQ(ZeroPad(123, 10), "0000000123");
  EXPECT_EQ(ZeroPad(123456, 3), "123456");
  EXPECT_EQ(ZeroPad(-5, 4), "00-5");
}

}  // namespace
}  // namespace kelvo
