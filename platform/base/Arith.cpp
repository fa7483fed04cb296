#include "platform/base/Arith.h"

#include <cmath>
#include <limits>

namespace kelvo {

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  std::int64_t q = product / c;
  const std::int64_t r = product % c;
  // Half away from zero: compare twice the remainder with the divisor.
  const std::int64_t r2 = r < 0 ? -r : r;
  const std::int64_t c2 = c < 0 ? -static_cast<std::int64_t>(c) : c;
  if (2 * r2 >= c2) q += ((product < 0) != (c < 0)) ? -1 : 1;
  if (q > std::numeric_limits<std::int32_t>::max() || q < std::numeric_limits<std::int32_t>::min()) return -1;
  return static_cast<std::int32_t>(q);
}

std::int64_t Round(long double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= 9.2e18L) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9.2e18L) return std::numeric_limits<std::int64_t>::min();
  const long double f = std::floor(value);
  const long double diff = value - f;
  long double r = f;
  if (diff > 0.5L) {
    r = f + 1;
  } else if (diff == 0.5L) {
    r = std::fmod(f, 2.0L) == 0 ? f : f + 1;
  }
  return static_cast<std::int64_t>(r);
}

std::int64_t Trunc(long double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= 9.2e18L) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9.2e18L) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::int32_t RoundToInt32(long double value) {
  const std::int64_t r = Round(value);
  if (r > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (r < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

}  // namespace kelvo
