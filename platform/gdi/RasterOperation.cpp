#include "platform/gdi/RasterOperation.h"

namespace kelvo {

std::uint32_t ApplyRop3(DWORD rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t destination) {
  const unsigned index = (rop >> 16) & 0xFF;
  if (index == 0xCC) return source;  // SRCCOPY, by far the most common
  std::uint32_t result = 0;
  // One minterm per set bit of the index: the bits where P, S and D take
  // exactly the values that the position of that bit stands for.
  for (unsigned k = 0; k < 8; ++k) {
    if ((index >> k & 1) == 0) continue;
    const std::uint32_t p = (k & 4) != 0 ? pattern : ~pattern;
    const std::uint32_t s = (k & 2) != 0 ? source : ~source;
    const std::uint32_t d = (k & 1) != 0 ? destination : ~destination;
    result |= p & s & d;
  }
  return result;
}

bool RopUsesSource(DWORD rop) {
  const unsigned index = (rop >> 16) & 0xFF;
  // The result ignores S when the positions with s = 1 repeat those with s = 0.
  return ((index >> 2) & 0x33) != (index & 0x33);
}

bool RopUsesDestination(DWORD rop) {
  const unsigned index = (rop >> 16) & 0xFF;
  // The same with the positions of d = 1 against those of d = 0.
  return ((index >> 1) & 0x55) != (index & 0x55);
}

TRopPixelKind ClassifyRopPixel(std::uint32_t overWhite, std::uint32_t overBlack, std::uint32_t white) {
  // Bit by bit: a bit that is 1 over white and 0 over black is the
  // destination's; one that is equal both times is the transfer's own.
  if (overWhite == white && overBlack == 0) return TRopPixelKind::rkTransparent;
  if (overWhite == overBlack) return TRopPixelKind::rkOpaque;
  return TRopPixelKind::rkDependent;
}

}  // namespace kelvo
