#pragma once
// The three pieces of PDF syntax every writer uses.
#include <string>
#include <string_view>

namespace kelvo {

// The PDF number text: at most four decimals, no exponent, no trailing zeros,
// "." as the separator whatever the locale.
std::string FormatNum(long double value);
// Appends FormatNum(Value) to Out.
void AppendNum(std::string& out, long double value);
// The same text by the 18-significant-digit rule alone, without the
// shortcut FormatNum takes for ordinary values: the reference that shortcut
// is checked against.
std::string FormatNumByDigits(long double value);

// Text made safe for the inside of a literal string "(...)".
std::string EscapeString(std::string_view text);

// The decimal text of Value with "0" put in front up to Width characters.
std::string ZeroPad(long long value, int width);

// The decimal text of an integer (locale-independent).
std::string IntToStr(long long value);
// Appends IntToStr(Value) to Out.
void AppendInt(std::string& out, long long value);

}  // namespace kelvo
