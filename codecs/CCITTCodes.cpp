#include "codecs/CCITTCodes.h"

#include <cstddef>

namespace kelvo::ccitt {

namespace {

// A code from its bits as the standard prints them.
consteval TFaxCode Code(const char* bits) {
  unsigned value = 0;
  std::uint8_t length = 0;
  for (const char* p = bits; *p != '\0'; ++p, ++length) value = value << 1 | (*p == '1' ? 1u : 0u);
  if (length == 0 || length > 13 || value > 0xFF) throw "a fax code has 1 to 13 bits and a value below 256";
  return {static_cast<std::uint8_t>(value), length};
}

constexpr std::array<TFaxCode, 64> kWhiteTerminating = {
    Code("00110101"), Code("000111"),   Code("0111"),     Code("1000"),     Code("1011"),     Code("1100"),
    Code("1110"),     Code("1111"),     Code("10011"),    Code("10100"),    Code("00111"),    Code("01000"),
    Code("001000"),   Code("000011"),   Code("110100"),   Code("110101"),   Code("101010"),   Code("101011"),
    Code("0100111"),  Code("0001100"),  Code("0001000"),  Code("0010111"),  Code("0000011"),  Code("0000100"),
    Code("0101000"),  Code("0101011"),  Code("0010011"),  Code("0100100"),  Code("0011000"),  Code("00000010"),
    Code("00000011"), Code("00011010"), Code("00011011"), Code("00010010"), Code("00010011"), Code("00010100"),
    Code("00010101"), Code("00010110"), Code("00010111"), Code("00101000"), Code("00101001"), Code("00101010"),
    Code("00101011"), Code("00101100"), Code("00101101"), Code("00000100"), Code("00000101"), Code("00001010"),
    Code("00001011"), Code("01010010"), Code("01010011"), Code("01010100"), Code("01010101"), Code("00100100"),
    Code("00100101"), Code("01011000"), Code("01011001"), Code("01011010"), Code("01011011"), Code("01001010"),
    Code("01001011"), Code("00110010"), Code("00110011"), Code("00110100"),
};

constexpr std::array<TFaxCode, 27> kWhiteMakeUp = {
    Code("11011"),     Code("10010"),     Code("010111"),    Code("0110111"),   Code("00110110"),
    Code("00110111"),  Code("01100100"),  Code("01100101"),  Code("01101000"),  Code("01100111"),
    Code("011001100"), Code("011001101"), Code("011010010"), Code("011010011"), Code("011010100"),
    Code("011010101"), Code("011010110"), Code("011010111"), Code("011011000"), Code("011011001"),
    Code("011011010"), Code("011011011"), Code("010011000"), Code("010011001"), Code("010011010"),
    Code("011000"),    Code("010011011"),
};

constexpr std::array<TFaxCode, 64> kBlackTerminating = {
    Code("0000110111"),   Code("010"),          Code("11"),           Code("10"),           Code("011"),
    Code("0011"),         Code("0010"),         Code("00011"),        Code("000101"),       Code("000100"),
    Code("0000100"),      Code("0000101"),      Code("0000111"),      Code("00000100"),     Code("00000111"),
    Code("000011000"),    Code("0000010111"),   Code("0000011000"),   Code("0000001000"),   Code("00001100111"),
    Code("00001101000"),  Code("00001101100"),  Code("00000110111"),  Code("00000101000"),  Code("00000010111"),
    Code("00000011000"),  Code("000011001010"), Code("000011001011"), Code("000011001100"), Code("000011001101"),
    Code("000001101000"), Code("000001101001"), Code("000001101010"), Code("000001101011"), Code("000011010010"),
    Code("000011010011"), Code("000011010100"), Code("000011010101"), Code("000011010110"), Code("000011010111"),
    Code("000001101100"), Code("000001101101"), Code("000011011010"), Code("000011011011"), Code("000001010100"),
    Code("000001010101"), Code("000001010110"), Code("000001010111"), Code("000001100100"), Code("000001100101"),
    Code("000001010010"), Code("000001010011"), Code("000000100100"), Code("000000110111"), Code("000000111000"),
    Code("000000100111"), Code("000000101000"), Code("000001011000"), Code("000001011001"), Code("000000101011"),
    Code("000000101100"), Code("000001011010"), Code("000001100110"), Code("000001100111"),
};

constexpr std::array<TFaxCode, 27> kBlackMakeUp = {
    Code("0000001111"),    Code("000011001000"),  Code("000011001001"),  Code("000001011011"),
    Code("000000110011"),  Code("000000110100"),  Code("000000110101"),  Code("0000001101100"),
    Code("0000001101101"), Code("0000001001010"), Code("0000001001011"), Code("0000001001100"),
    Code("0000001001101"), Code("0000001110010"), Code("0000001110011"), Code("0000001110100"),
    Code("0000001110101"), Code("0000001110110"), Code("0000001110111"), Code("0000001010010"),
    Code("0000001010011"), Code("0000001010100"), Code("0000001010101"), Code("0000001011010"),
    Code("0000001011011"), Code("0000001100100"), Code("0000001100101"),
};

consteval std::array<std::uint8_t, 256> LeadingBits(bool ones) {
  std::array<std::uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    std::uint8_t n = 0;
    while (n < 8 && ((b >> (7 - n) & 1) != 0) == ones) ++n;
    table[b] = n;
  }
  return table;
}

}  // namespace

const TRunCodes kWhiteCodes{kWhiteTerminating, kWhiteMakeUp};
const TRunCodes kBlackCodes{kBlackTerminating, kBlackMakeUp};

const std::array<TFaxCode, 13> kExtendedMakeUp = {
    Code("00000001000"),  Code("00000001100"),  Code("00000001101"),  Code("000000010010"), Code("000000010011"),
    Code("000000010100"), Code("000000010101"), Code("000000010110"), Code("000000010111"), Code("000000011100"),
    Code("000000011101"), Code("000000011110"), Code("000000011111"),
};

const TFaxCode kPass = Code("0001");
const TFaxCode kHorizontal = Code("001");
const std::array<TFaxCode, 7> kVertical = {
    Code("0000011"), Code("000011"), Code("011"), Code("1"), Code("010"), Code("000010"), Code("0000010"),
};
const TFaxCode kEndOfLine = Code("000000000001");

const std::array<std::uint8_t, 256> kLeadingZeros = LeadingBits(false);
const std::array<std::uint8_t, 256> kLeadingOnes = LeadingBits(true);

}  // namespace kelvo::ccitt
