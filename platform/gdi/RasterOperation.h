#pragma once
// Ternary raster operations: how a transfer combines the pattern (the
// destination context's brush), the source and the destination, bit by bit.
// Only the operation index (bits 16 to 23 of the code) decides the result;
// the low word is the encoding GDI keeps for its own drivers.
#include <cstdint>

#include "platform/base/WinTypes.h"

namespace kelvo {

constexpr DWORD SRCCOPY = 0x00CC0020;      // S
constexpr DWORD SRCPAINT = 0x00EE0086;     // S or D
constexpr DWORD SRCAND = 0x008800C6;       // S and D
constexpr DWORD SRCINVERT = 0x00660046;    // S xor D
constexpr DWORD SRCERASE = 0x00440328;     // S and not D
constexpr DWORD NOTSRCCOPY = 0x00330008;   // not S
constexpr DWORD NOTSRCERASE = 0x001100A6;  // not (S or D)
constexpr DWORD MERGECOPY = 0x00C000CA;    // P and S
constexpr DWORD MERGEPAINT = 0x00BB0226;   // not S or D
constexpr DWORD PATCOPY = 0x00F00021;      // P
constexpr DWORD PATPAINT = 0x00FB0A09;     // P or not S or D
constexpr DWORD PATINVERT = 0x005A0049;    // P xor D
constexpr DWORD DSTINVERT = 0x00550009;    // not D
constexpr DWORD BLACKNESS = 0x00000042;    // 0
constexpr DWORD WHITENESS = 0x00FF0062;    // 1

// Operation Rop applied to every bit of the three values at once: bit k of
// the result is bit (p << 2 | s << 1 | d) of the operation index, where p, s
// and d are bit k of Pattern, Source and Destination.
std::uint32_t ApplyRop3(DWORD rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t destination);

// Whether the result depends on the source at all.
bool RopUsesSource(DWORD rop);
// Whether it depends on the destination at all.
bool RopUsesDestination(DWORD rop);

// What a transfer makes of a pixel of the destination it lands on, told
// from what it gives over an all-white and over an all-black destination:
// rkTransparent where it gives the destination back both times, rkOpaque
// where it gives the same whatever lies beneath, rkDependent where it
// combines with it otherwise (inverts it, say). White is the value of a
// white pixel (1 for an index bit, kWhitePixel for a colour).
enum class TRopPixelKind { rkTransparent, rkOpaque, rkDependent };
TRopPixelKind ClassifyRopPixel(std::uint32_t overWhite, std::uint32_t overBlack, std::uint32_t white);

}  // namespace kelvo
