#pragma once
// A device-independent bitmap as the transfer calls read it: header, masks
// and colour table, and the pixel bits, every size checked against the bytes
// given before anything is read. Decodes 1, 4 and 8 bits with a colour table
// (RGB colours or indices into a palette), 16 bits (555 or masks), 24 bits,
// 32 bits (with the fourth byte as alpha, or masks), and RLE8 and RLE4.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/DibLayout.h"
#include "platform/gdi/GdiObjects.h"

namespace kelvo {

// A rectangle of pixels: Left <= x < Right, Top <= y < Bottom.
struct TPixelRect {
  std::int64_t Left = 0;
  std::int64_t Top = 0;
  std::int64_t Right = 0;
  std::int64_t Bottom = 0;
};

class TDibSource {
public:
  // Reads the DIB. Usage is DIB_RGB_COLORS or DIB_PAL_COLORS; Palette gives
  // the colours that DIB_PAL_COLORS indices name (an index past its end
  // wraps around). Bits hold ScanCount scan lines beginning at scan line
  // FirstScan, scan lines being counted from the bottom row of the picture
  // whichever way its rows are stored (in storage order: bottom-up from
  // FirstScan, or top-down ending with it); a count past the picture's top
  // is cut there. RLE bits always describe the whole picture. Valid() is
  // false when anything does not fit or is not a kind of DIB that Windows
  // draws; nothing is read then.
  TDibSource(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, DWORD usage,
             const std::vector<PALETTEENTRY>& palette, std::int64_t firstScan, std::int64_t scanCount);
  // The whole picture in the bits.
  TDibSource(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, DWORD usage,
             const std::vector<PALETTEENTRY>& palette);

  bool Valid() const { return valid_; }
  const TDibFormat& Format() const { return format_; }
  std::int64_t Width() const { return format_.Width; }
  std::int64_t Height() const { return format_.Height; }
  // Scan lines that the bits hold, after the cut at the top.
  std::int64_t ScanCount() const { return scanCount_; }

  // RLE pictures are decoded before they are read: the part of them inside
  // Window (rows from the top) is kept. False, keeping nothing, when that
  // part is larger than a bitmap may be. Other pictures are read in place
  // and need no preparing.
  bool Prepare(const TPixelRect& window);

  // The pixel in column X and row Y from the top, as 0xAARRGGBB (alpha from
  // a 32-bit pixel or an alpha mask, else 0). False for a pixel outside the
  // picture or the scan lines held, outside the prepared window, or one that
  // RLE bits skipped, which a transfer leaves as it was.
  bool Fetch(std::int64_t x, std::int64_t y, std::uint32_t& pixel) const;

private:
  struct TChannel {
    unsigned Shift = 0;
    unsigned Width = 0;
  };

  void Open(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, DWORD usage,
            const std::vector<PALETTEENTRY>& palette, std::int64_t firstScan, std::int64_t scanCount);
  bool ReadColorTable(std::span<const std::uint8_t> info, DWORD usage, const std::vector<PALETTEENTRY>& palette);
  void SetMasks(DWORD red, DWORD green, DWORD blue, DWORD alpha);
  std::uint32_t TableColor(unsigned index) const;
  std::uint32_t FromMasks(std::uint32_t value) const;
  void DecodeRle();

  TDibFormat format_;
  bool valid_ = false;
  bool rle_ = false;
  std::span<const std::uint8_t> bits_;
  std::size_t stride_ = 0;
  std::int64_t firstScan_ = 0;
  std::int64_t scanCount_ = 0;
  std::vector<std::uint32_t> table_;
  DWORD masks_[4] = {};
  TChannel channels_[4];
  bool alphaByte_ = false;  // 32 bits without masks: the fourth byte is alpha
  // The decoded part of an RLE picture: one colour-table index per pixel,
  // kSkipped where the bits left the pixel alone.
  TPixelRect window_;
  std::vector<std::uint16_t> rlePixels_;
};

}  // namespace kelvo
