#include "platform/base/Clock.h"

#include <sys/time.h>

#include <cmath>
#include <ctime>

namespace kelvo {

namespace {
std::function<TLocalTime()>& ClockOverride() {
  static std::function<TLocalTime()> clock;
  return clock;
}
std::uint32_t& RandSeed() {
  static std::uint32_t seed = 0;
  return seed;
}

// Days from 1899-12-30 to the given civil date (proleptic Gregorian).
long DaysFromEpoch(int y, int m, int d) {
  // Days from 1970-01-01, then shift.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25569;
}

void CivilFromDays(long days, int& y, int& m, int& d) {
  long z = days - 25569 + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

void Two(std::string& out, int v) {
  out += static_cast<char>('0' + (v / 10) % 10);
  out += static_cast<char>('0' + v % 10);
}
}  // namespace

TLocalTime LocalNow() {
  if (ClockOverride()) return ClockOverride()();
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm tm{};
  const std::time_t secs = tv.tv_sec;
  localtime_r(&secs, &tm);
  TLocalTime t;
  t.Year = tm.tm_year + 1900;
  t.Month = tm.tm_mon + 1;
  t.Day = tm.tm_mday;
  t.Hour = tm.tm_hour;
  t.Minute = tm.tm_min;
  t.Second = tm.tm_sec;
  t.Millisecond = static_cast<int>(tv.tv_usec / 1000);
  return t;
}

TDateTime Now() { return EncodeDateTime(LocalNow()); }

TDateTime EncodeDateTime(const TLocalTime& t) {
  const double days = static_cast<double>(DaysFromEpoch(t.Year, t.Month, t.Day));
  const double ms = ((t.Hour * 60.0 + t.Minute) * 60.0 + t.Second) * 1000.0 + t.Millisecond;
  return days + ms / 86400000.0;
}

TLocalTime DecodeDateTime(TDateTime value) {
  TLocalTime t;
  if (!std::isfinite(value)) return t;
  // Whole milliseconds, as the class library decodes them.
  const double totalMs = std::floor(value * 86400000.0 + 0.5);
  long days = static_cast<long>(std::floor(totalMs / 86400000.0));
  long ms = static_cast<long>(totalMs - static_cast<double>(days) * 86400000.0);
  CivilFromDays(days, t.Year, t.Month, t.Day);
  t.Hour = static_cast<int>(ms / 3600000);
  ms %= 3600000;
  t.Minute = static_cast<int>(ms / 60000);
  ms %= 60000;
  t.Second = static_cast<int>(ms / 1000);
  t.Millisecond = static_cast<int>(ms % 1000);
  return t;
}

int DayOfWeek(const TLocalTime& t) {
  // 1899-12-30 was a Saturday.
  long d = DaysFromEpoch(t.Year, t.Month, t.Day);
  long r = ((d + 6) % 7 + 7) % 7;  // 0 = Sunday
  return static_cast<int>(r) + 1;
}

std::string FormatDateTime(std::string_view format, const TLocalTime& t) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string out;
  std::size_t i = 0;
  auto starts = [&](std::string_view token) { return format.substr(i, token.size()) == token; };
  while (i < format.size()) {
    if (starts("yyyy")) {
      const int y = t.Year;
      Two(out, (y / 100) % 100);
      Two(out, y % 100);
      i += 4;
    } else if (starts("ddd")) {
      out += kDays[DayOfWeek(t) - 1];
      i += 3;
    } else if (starts("dd")) {
      Two(out, t.Day);
      i += 2;
    } else if (starts("mm")) {
      Two(out, t.Month);
      i += 2;
    } else if (starts("hh")) {
      Two(out, t.Hour);
      i += 2;
    } else if (starts("nn")) {
      Two(out, t.Minute);
      i += 2;
    } else if (starts("ss")) {
      Two(out, t.Second);
      i += 2;
    } else if (starts("zzz")) {
      out += static_cast<char>('0' + (t.Millisecond / 100) % 10);
      Two(out, t.Millisecond % 100);
      i += 3;
    } else {
      out += format[i++];
    }
  }
  return out;
}

void Randomize() {
  const TLocalTime t = LocalNow();
  RandSeed() = static_cast<std::uint32_t>(((t.Hour * 60 + t.Minute) * 60 + t.Second) * 1000 + t.Millisecond);
}

std::int32_t Random(std::int32_t range) {
  std::uint32_t& seed = RandSeed();
  seed = seed * 0x08088405u + 1u;
  if (range <= 0) return 0;
  return static_cast<std::int32_t>((static_cast<std::uint64_t>(seed) * static_cast<std::uint32_t>(range)) >> 32);
}

namespace testing_hooks {
void SetClock(std::function<TLocalTime()> clock) { ClockOverride() = std::move(clock); }
}  // namespace testing_hooks

}  // namespace kelvo
