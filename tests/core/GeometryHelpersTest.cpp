#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/GeometryHelpers.h"

namespace kelvo {
namespace {

TEST(GeometryHelpersTest, Swaps) {
  int a = 1, b = -2;
  SwapInt(a, b);
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, 1);
  long double x = 0.25L, y = 1e300L;
  SwapReal(x, y);
  EXPECT_EQ(x, 1e300L);
  EXPECT_EQ(y, 0.25L);
}

TEST(GeometryHelpersTest, NormalizeRectOrdersCorners) {
  struct Case {
    int In[4], Out[4];
  };
  const Case cases[] = {
      {{10, 5, 2, 8}, {2, 5, 10, 8}},
      {{1, 9, 3, 4}, {1, 4, 3, 9}},
      {{7, 7, 7, 7}, {7, 7, 7, 7}},
      {{5, 6, -5, -6}, {-5, -6, 5, 6}},
  };
  for (const auto& c : cases) {
    int x1 = c.In[0], y1 = c.In[1], x2 = c.In[2], y2 = c.In[3];
    NormalizeRect(x1, y1, x2, y2);
    EXPECT_EQ(x1, c.Out[0]);
    EXPECT_EQ(y1, c.Out[1]);
    EXPECT_EQ(x2, c.Out[2]);
    EXPECT_EQ(y2, c.Out[3]);
  }
}

TEST(GeometryHelpersTest, NormalizeRealRectSwapsUnlessOrdered) {
  long double x1 = 3.5L, y1 = 2, x2 = 3.5L, y2 = -1;
  NormalizeRealRect(x1, y1, x2, y2);
  EXPECT_EQ(x1, 3.5L);  // equal coordinates stay
  EXPECT_EQ(x2, 3.5L);
  EXPECT_EQ(y1, -1);
  EXPECT_EQ(y2, 2);

  // A pair with a NaN is exchanged either way round.
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  x1 = nan, x2 = 1, y1 = 1, y2 = nan;
  NormalizeRealRect(x1, y1, x2, y2);
  EXPECT_EQ(x1, 1);
  EXPECT_TRUE(std::isnan(x2));
  EXPECT_TRUE(std::isnan(y1));
  EXPECT_EQ(y2, 1);
}

TEST(GeometryHelpersTest, RealPointIsXFirst) {
  const TRealPoint p = RealPoint(1.5L, -2.25L);
  EXPECT_EQ(p.x, 1.5L);
  EXPECT_EQ(p.y, -2.25L);
}

TEST(GeometryHelpersTest, RotatePointCounterClockwise) {
  struct Case {
    long double U, V, Angle, X, Y;
  };
  const Case cases[] = {
      {1, 0, 90, 0, 1},   {0, 1, 90, -1, 0}, {1, 1, 180, -1, -1}, {2, 0, -90, 0, -2},
      {3, 4, 360, 3, 4},  {1, 0, 45, std::sqrt(0.5L), std::sqrt(0.5L)},
  };
  for (const auto& c : cases) {
    long double x = 99, y = 99;
    RotatePoint(c.U, c.V, c.Angle, x, y);
    EXPECT_NEAR(static_cast<double>(x), static_cast<double>(c.X), 1e-15) << c.Angle;
    EXPECT_NEAR(static_cast<double>(y), static_cast<double>(c.Y), 1e-15) << c.Angle;
  }
  // No rotation gives the vector back exactly.
  long double x = 0, y = 0;
  RotatePoint(12.75L, -3.125L, 0, x, y);
  EXPECT_EQ(x, 12.75L);
  EXPECT_EQ(y, -3.125L);
}

}  // namespace
}  // namespace kelvo
