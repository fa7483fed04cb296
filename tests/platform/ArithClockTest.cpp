#include <gtest/gtest.h>

#include "platform/base/Arith.h"
#include "platform/base/Clock.h"

namespace kelvo {
namespace {

TEST(ArithTest, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, result;
  };
  const Case cases[] = {
      {842, 96, 72, 1123}, {595, 96, 72, 793}, {1, 3, 2, 2}, {-1, 3, 2, -2}, {5, 1, 2, 3},
      {-5, 1, 2, -3},      {7, 1, -2, -4},     {1, 1, 0, -1}, {0x7fffffff, 2, 1, -1}, {1 << 30, 1 << 30, 1 << 30, 1 << 30},
  };
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(ArithTest, RoundHalvesToEven) {
  EXPECT_EQ(Round(595.5L), 596);
  EXPECT_EQ(Round(594.5L), 594);
  EXPECT_EQ(Round(-0.5L), 0);
  EXPECT_EQ(Round(-1.5L), -2);
  EXPECT_EQ(Round(-0.75L), -1);
  EXPECT_EQ(Round(2.4999L), 2);
  EXPECT_EQ(Trunc(-2.7L), -2);
}

TEST(ClockTest, DateTimeRoundTripsAndFormats) {
  const TLocalTime t{2026, 12, 26, 5, 7, 9, 42};
  const TDateTime d = EncodeDateTime(t);
  EXPECT_NEAR(d, 46382.2132991, 1e-6);
  const TLocalTime back = DecodeDateTime(d);
  EXPECT_EQ(FormatDateTime("yyyymmddhhnnss", back), "20261226050709");
  EXPECT_EQ(FormatDateTime("ddd dd-mm-yyyy hh:nn:ss.zzz", back), "Sat 26-12-2026 05:07:09.042");
  EXPECT_EQ(EncodeDateTime({1899, 12, 30, 0, 0, 0, 0}), 0.0);
}

TEST(ClockTest, FixedClockFixesTheGenerator) {
  testing_hooks::SetClock([] { return TLocalTime{2020, 1, 2, 3, 4, 5, 6}; });
  Randomize();
  const int a = Random(200), b = Random(200);
  Randomize();
  EXPECT_EQ(Random(200), a);
  EXPECT_EQ(Random(200), b);
  EXPECT_EQ(FormatDateTime("yyyy", LocalNow()), "2020");
  testing_hooks::SetClock({});
  for (int i = 0; i < 1000; ++i) {
    const int r = Random(200);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 200);
  }
}

}  // namespace
}  // namespace kelvo
