#pragma once
// Local date and time, the class library's date type and its formatting, and
// the pseudo-random generator seeded from the clock.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelvo {

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

struct TLocalTime {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// The current local date and time, with milliseconds.
TLocalTime LocalNow();
TDateTime Now();

TDateTime EncodeDateTime(const TLocalTime& t);
TLocalTime DecodeDateTime(TDateTime value);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(const TLocalTime& t);

// Formats with the tokens yyyy, mm, dd, ddd (abbreviated English weekday),
// hh, nn, ss, zzz; other characters are copied.
std::string FormatDateTime(std::string_view format, const TLocalTime& t);

// Seeds the generator from the clock.
void Randomize();
// A whole number from 0 to Range - 1.
std::int32_t Random(std::int32_t range);

namespace testing_hooks {
// Replaces the clock for tests, so that whole files can be compared byte for
// byte; an empty function restores the real clock. The generator follows
// the clock, since Randomize seeds it from there.
void SetClock(std::function<TLocalTime()> clock);
}  // namespace testing_hooks

}  // namespace kelvo
