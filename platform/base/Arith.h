#pragma once
// Integer and real arithmetic of the platform, with its rounding rules.
#include <cstdint>

namespace kelvo {

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0
// or the result does not fit 32 bits.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// Nearest integer, halves to the even neighbour (the class library's Round).
std::int64_t Round(long double value);

// Towards zero (the class library's Trunc).
std::int64_t Trunc(long double value);

// Round clamped to the 32-bit range, for values read from files.
std::int32_t RoundToInt32(long double value);

}  // namespace kelvo
