#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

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

// FormatNum takes a shortcut for ordinary values; whatever the value, its
// text must be the one the 18-digit rule gives.
TEST(FormatNumTest, AgreesWithTheEighteenDigitRuleOverMillionsOfValues) {
  std::mt19937_64 random(20);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> sign(0, 1);
  int mismatches = 0;
  auto check = [&](long double value) {
    const std::string fast = FormatNum(value);
    const std::string exact = FormatNumByDigits(value);
    if (fast != exact && ++mismatches <= 10)
      ADD_FAILURE() << "value " << static_cast<double>(value) << ": " << fast << " instead of " << exact;
    std::string appended = "x";
    AppendNum(appended, value);
    if (appended != "x" + exact && ++mismatches <= 10) ADD_FAILURE() << "AppendNum gives " << appended;
  };
  auto signed_ = [&](long double v) { return sign(random) ? -v : v; };
  for (int i = 0; i < 500000; ++i) {
    // Magnitudes spread evenly over the decades from 10^-7 to 10^12.
    check(signed_(std::pow(10.0L, -7 + 19 * static_cast<long double>(unit(random)))));
    // Device units over the resolutions and scales a page uses.
    const long double device = std::floor(unit(random) * 200000) - 100000;
    check(device / (static_cast<long double>(1 + (i % 600)) / 72));
    check(device * static_cast<long double>(unit(random)));
    // Colour components: bytes over 255.
    check(static_cast<long double>(i % 256) / 255);
    // Right at and around the ties of the fourth decimal.
    const long double tie = (std::floor(unit(random) * 2e8) + 0.5L) / 10000;
    const long double step = tie * std::numeric_limits<long double>::epsilon();
    check(signed_(tie));
    check(signed_(tie + step * static_cast<long double>(i % 9 - 4)));
    check(signed_(tie + static_cast<long double>(unit(random) - 0.5) * 2e-9L));
    check(signed_(tie + static_cast<long double>(unit(random) - 0.5) * 3e-8L));
  }
  // Any bit pattern of a long double with an exponent in range.
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_int_distribution<int> exponent(16383 - 40, 16383 + 40);
  for (int i = 0; i < 500000; ++i) {
    unsigned char raw[16] = {};
    const std::uint64_t mantissa = bits(random) | (1ull << 63);
    const auto top = static_cast<std::uint16_t>(exponent(random) | (sign(random) << 15));
    std::memcpy(raw, &mantissa, 8);
    std::memcpy(raw + 8, &top, 2);
    long double value;
    std::memcpy(&value, raw, sizeof value);
    check(value);
  }
  EXPECT_EQ(mismatches, 0);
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
