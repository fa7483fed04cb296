#include "core/PdfSyntax.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kelvo {

namespace {

// Digits of |value| rounded to a whole number (no exponent), for the values
// too large for the fixed form.
std::string LargeNumber(long double value) {
  // Fifteen significant digits, then the rest of the integer part as zeros:
  // a PDF number has no exponent form, so "1E18" would corrupt the content.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  std::string sci(buf, res.ptr);
  const auto e = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + e + 1);
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  while (static_cast<int>(digits.size()) < exponent + 1) digits += '0';
  digits.resize(static_cast<std::size_t>(exponent + 1));
  return (value < 0 ? "-" : "") + digits;
}

// How close to half a unit of the fourth decimal the scaled value may come
// before the 18-digit form has to decide. The scaled value is off by at most
// 2^-21 units (a long double product below 10^13) and the 18-digit form by at
// most 5e-6 units (values below 10^9): well inside this.
constexpr long double kTieMargin = 1e-4L;

// The number text of the common case, values below 10^9 not within a hair of
// a rounding tie, which the 18-digit rule rounds exactly as the value itself
// rounds; written to Out (room for 16 characters). False, and nothing
// written, for every other value.
bool FormatOrdinary(long double value, char* out, std::size_t& length) {
  const long double magnitude = value < 0 ? -value : value;
  if (!(magnitude < 1e9L)) return false;  // NaN too
  const long double scaled = magnitude * 10000.0L;
  const auto whole = static_cast<std::uint64_t>(scaled);
  const long double fraction = scaled - static_cast<long double>(whole);
  if (fraction > 0.5L - kTieMargin && fraction < 0.5L + kTieMargin) return false;
  const std::uint64_t units = whole + (fraction > 0.5L ? 1 : 0);

  char* p = out;
  if (value < 0 && units != 0) *p++ = '-';
  std::uint64_t intPart = units / 10000;
  auto fracPart = static_cast<unsigned>(units % 10000);
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + intPart % 10);
    intPart /= 10;
  } while (intPart != 0);
  while (n > 0) *p++ = digits[--n];
  if (fracPart != 0) {
    *p++ = '.';
    for (unsigned scale = 1000; fracPart != 0; scale /= 10) {
      *p++ = static_cast<char>('0' + fracPart / scale);
      fracPart %= scale;
    }
  }
  length = static_cast<std::size_t>(p - out);
  return true;
}

}  // namespace

std::string FormatNum(long double value) {
  char buf[24];
  std::size_t length = 0;
  if (FormatOrdinary(value, buf, length)) return std::string(buf, length);
  return FormatNumByDigits(value);
}

void AppendNum(std::string& out, long double value) {
  char buf[24];
  std::size_t length = 0;
  if (FormatOrdinary(value, buf, length))
    out.append(buf, length);
  else
    out += FormatNumByDigits(value);
}

std::string FormatNumByDigits(long double value) {
  if (std::isnan(value) || std::isinf(value)) return "0";
  if (std::fabs(value) >= 1e18L) return LargeNumber(value);

  // The value's decimal form with 18 significant digits decides the rounding.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
  const std::string sci(buf, res.ptr);
  const auto e = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + e + 1);
  std::string digits;  // 18 digits; digit i stands for 10^(exponent - i)
  for (std::size_t i = 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];

  // Keep the digits down to 10^-4: the kept number, in units of 10^-4.
  const int keep = exponent + 5;  // how many leading digits are at or above 10^-4
  std::string units;
  if (keep > 0) {
    for (int i = 0; i < keep; ++i) units += i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
  } else {
    units = "0";
  }
  const int roundIndex = keep;  // the digit at 10^-5
  const bool roundUp =
      roundIndex >= 0 && roundIndex < static_cast<int>(digits.size()) && digits[static_cast<std::size_t>(roundIndex)] >= '5';
  if (roundUp) {
    int i = static_cast<int>(units.size()) - 1;
    while (i >= 0) {
      if (units[static_cast<std::size_t>(i)] == '9') {
        units[static_cast<std::size_t>(i)] = '0';
        --i;
      } else {
        ++units[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) units.insert(units.begin(), '1');
  }
  while (units.size() < 5) units.insert(units.begin(), '0');
  std::string intPart = units.substr(0, units.size() - 4);
  std::string fracPart = units.substr(units.size() - 4);
  const auto firstNonZero = intPart.find_first_not_of('0');
  intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);
  while (!fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();

  std::string out;
  if (value < 0 && !(intPart == "0" && fracPart.empty())) out += '-';
  out += intPart;
  if (!fracPart.empty()) {
    out += '.';
    out += fracPart;
  }
  return out;
}

std::string EscapeString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string IntToStr(long long value) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

void AppendInt(std::string& out, long long value) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

std::string ZeroPad(long long value, int width) {
  std::string text = IntToStr(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

}  // namespace kelvo
