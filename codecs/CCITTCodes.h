#pragma once
// The code tables of fax coding (ITU-T T.4 and T.6), each kept once: the
// run-length codes of the two colours, the make-up codes that both colours
// share, the modes of two-dimensional coding, the end-of-line code, and the
// counts of leading 0 and 1 bits of a byte that the run finders use.
#include <array>
#include <cstdint>

namespace kelvo::ccitt {

// A code of Length bits (1 to 13), the value of its bits, most significant
// bit first. Every code's value fits a byte: the long ones begin with 0s.
struct TFaxCode {
  std::uint8_t Bits = 0;
  std::uint8_t Length = 0;
};

// The run-length codes of one colour: terminating codes for runs 0 to 63 and
// make-up codes for 64 to 1728 in steps of 64 (index run / 64 - 1).
struct TRunCodes {
  const std::array<TFaxCode, 64>& Terminating;
  const std::array<TFaxCode, 27>& MakeUp;
};
extern const TRunCodes kWhiteCodes;
extern const TRunCodes kBlackCodes;

// Make-up codes for 1792 to 2560 in steps of 64, the same for both colours
// (index run / 64 - 28).
extern const std::array<TFaxCode, 13> kExtendedMakeUp;
constexpr int kLongestMakeUp = 2560;

// Two-dimensional modes.
extern const TFaxCode kPass;
extern const TFaxCode kHorizontal;
// Vertical modes by b1 - a1 + 3: VR3, VR2, VR1 (a1 right of b1), V0, VL1,
// VL2, VL3.
extern const std::array<TFaxCode, 7> kVertical;

// End of line: eleven 0 bits and a 1.
extern const TFaxCode kEndOfLine;

// For each byte, the number of leading 0 (1) bits from the most significant
// one; 8 for 0x00 (0xFF).
extern const std::array<std::uint8_t, 256> kLeadingZeros;
extern const std::array<std::uint8_t, 256> kLeadingOnes;

}  // namespace kelvo::ccitt
