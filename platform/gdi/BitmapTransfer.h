#pragma once
// Bitmaps and the transfers into them: a memory device context with a
// bitmap selected draws DIBs (StretchDIBits, SetDIBitsToDevice) and other
// contexts' bitmaps (StretchBlt, BitBlt, AlphaBlend) into its bitmap,
// combining source, destination and the context's brush by a raster
// operation, evaluated bitwise on every channel.
//
// Coordinates are device pixels of the destination bitmap (its context's
// mapping is not applied); what falls outside the bitmap is clipped. A call
// on a context without a bitmap (the screen's, a metafile's) draws nothing.
// Stretching follows the destination context's stretching mode: when rows
// or columns are dropped, BLACKONWHITE (the default) keeps their AND,
// WHITEONBLACK their OR, COLORONCOLOR one of them and HALFTONE their mean.
#include <cstdint>
#include <span>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"

namespace kelvo {

// A device-dependent bitmap of Width x Height pixels in one plane: one bit
// per pixel (monochrome: 0 black, 1 white) or the screen's colour format
// for more. Bits must be null: the new bitmap's pixels are all 0. A zero
// width or height gives the one-pixel monochrome bitmap. Null for planes
// other than 1, a negative size, or a bitmap larger than kMaxBitmapPixels.
HGDIOBJ CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);

// The colour of a pixel of the context's bitmap; CLR_INVALID outside it.
COLORREF GetPixel(HDC dc, int x, int y);
// Sets a pixel; returns the colour that the bitmap now holds there (the
// nearer of black and white in a monochrome one), or CLR_INVALID.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

// Draws the rectangle of the DIB (Info: header and colour table; Bits: its
// pixels) at (XSrc, YSrc) of SrcWidth x SrcHeight pixels stretched onto the
// destination rectangle. The origin of a bottom-up DIB is its lower-left
// corner (YSrc counts rows from the bottom one and the rectangle reaches up
// from there), that of a top-down DIB its upper-left corner. Opposite signs
// of a destination and a source extent mirror the picture on that axis.
// Pixels that RLE bits skip are left alone. Returns the number of rows
// drawn, or 0 when nothing could be drawn (a DIB that is not valid, or
// whose header, table or bits do not fit the bytes given).
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, std::span<const std::uint8_t> bits, std::span<const std::uint8_t> info, UINT usage,
                  DWORD rop);

// Copies Width x Height pixels of the DIB, unstretched, to (XDest, YDest).
// Bits hold ScanLines scan lines beginning with scan line StartScan, scan
// lines and YSrc both counting from the bottom row whichever way the rows
// are stored; rows of the rectangle that the bits do not hold are left
// alone. Returns the number of scan lines the bits hold, or 0.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, std::span<const std::uint8_t> bits, std::span<const std::uint8_t> info,
                      UINT usage);

// Stretches the rectangle of the source context's bitmap onto the
// destination rectangle. A monochrome source gives the destination's text
// colour for 0 and its background colour for 1; a colour source drawn into
// a monochrome bitmap gives white where it has the source context's
// background colour and black elsewhere. The source may be null when the
// operation does not read it. False when nothing could be drawn.
bool StretchBlt(HDC dest, int xDest, int yDest, int destWidth, int destHeight, HDC source, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop);
bool BitBlt(HDC dest, int xDest, int yDest, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);

// The blend function of AlphaBlend, in the byte order of the four bytes of
// a metafile record's blend field.
struct BLENDFUNCTION {
  BYTE BlendOp = 0;
  BYTE BlendFlags = 0;
  BYTE SourceConstantAlpha = 255;
  BYTE AlphaFormat = 0;
};
constexpr BYTE AC_SRC_OVER = 0;
constexpr BYTE AC_SRC_ALPHA = 1;
// The four bytes of a 32-bit field, lowest first.
BLENDFUNCTION BlendFunctionFromBytes(DWORD packed);

// Blends the source rectangle over the destination rectangle (stretched by
// picking the nearest pixels): each channel becomes
// S * SCA / 255 + D * (255 - SCA) / 255, or with AC_SRC_ALPHA, for a source
// whose colours are premultiplied by the alpha in its fourth byte,
// S' + D * (255 - A') / 255 where S' and A' are the source's colour and
// alpha times SCA / 255 (capped at 255). False, drawing nothing, for an
// operation other than AC_SRC_OVER, nonzero flags, a negative or zero
// extent, a source rectangle outside the source bitmap, or AC_SRC_ALPHA on
// a source that is not 32 bits per pixel.
bool AlphaBlend(HDC dest, int xDest, int yDest, int destWidth, int destHeight, HDC source, int xSrc, int ySrc,
                int srcWidth, int srcHeight, BLENDFUNCTION blend);

}  // namespace kelvo
