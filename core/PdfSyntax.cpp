#include "core/PdfSyntax.h"

#include <charconv>
#include <cmath>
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

}  // namespace

std::string FormatNum(long double value) {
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

std::string ZeroPad(long long value, int width) {
  std::string text = IntToStr(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

}  // namespace kelvo
