#include "platform/gdi/TDibSource.h"

#include <algorithm>

#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfRecord.h"
#include "platform/gdi/TBitmapPixels.h"

namespace kelvo {

namespace {

constexpr std::uint16_t kSkipped = 0xFFFF;

bool Indexed(unsigned bitCount) { return bitCount == 1 || bitCount == 4 || bitCount == 8; }

// Whether Windows draws a DIB of this depth and compression at all.
bool DrawableKind(const TDibFormat& f) {
  if (f.Core) return Indexed(f.BitCount) || f.BitCount == 24;
  switch (f.Compression) {
    case BI_RGB: return Indexed(f.BitCount) || f.BitCount == 16 || f.BitCount == 24 || f.BitCount == 32;
    case BI_RLE8: return f.BitCount == 8 && !f.TopDown;
    case BI_RLE4: return f.BitCount == 4 && !f.TopDown;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS: return f.BitCount == 16 || f.BitCount == 32;
    default: return false;
  }
}

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

TDibSource::TDibSource(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, DWORD usage,
                       const std::vector<PALETTEENTRY>& palette, std::int64_t firstScan, std::int64_t scanCount) {
  Open(info, bits, usage, palette, firstScan, scanCount);
}

TDibSource::TDibSource(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, DWORD usage,
                       const std::vector<PALETTEENTRY>& palette) {
  Open(info, bits, usage, palette, 0, -1);
}

void TDibSource::Open(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, DWORD usage,
                      const std::vector<PALETTEENTRY>& palette, std::int64_t firstScan, std::int64_t scanCount) {
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return;
  if (!ReadDibFormat(info, usage, format_) || !DrawableKind(format_)) return;
  if (format_.Width <= 0 || format_.Height <= 0) return;
  if (Indexed(format_.BitCount) && !ReadColorTable(info, usage, palette)) return;
  bits_ = bits;
  rle_ = format_.Compression == BI_RLE8 || format_.Compression == BI_RLE4;
  if (rle_) {
    firstScan_ = 0;
    scanCount_ = format_.Height;
    valid_ = true;
    return;
  }

  if (firstScan < 0) return;
  firstScan_ = firstScan;
  scanCount_ = scanCount < 0 ? format_.Height : scanCount;
  scanCount_ = firstScan_ >= format_.Height ? 0 : std::min(scanCount_, format_.Height - firstScan_);
  std::size_t needed = 0;
  if (!RowStride(format_.Width, format_.BitCount, stride_) ||
      !CheckedMul(stride_, static_cast<std::size_t>(scanCount_), needed) || needed > bits.size())
    return;

  if (format_.BitCount == 16 || format_.BitCount == 32) {
    if (format_.HasMasks) {
      SetMasks(format_.Masks[0], format_.Masks[1], format_.Masks[2], format_.Masks[3]);
    } else if (format_.BitCount == 16) {
      SetMasks(0x7C00, 0x03E0, 0x001F, 0);
    } else {
      alphaByte_ = true;
    }
  }
  valid_ = true;
}

bool TDibSource::ReadColorTable(std::span<const std::uint8_t> info, DWORD usage,
                                const std::vector<PALETTEENTRY>& palette) {
  const std::size_t count = std::min<std::size_t>(format_.ColorCount, std::size_t{1} << format_.BitCount);
  table_.resize(count);
  const std::uint8_t* entry = info.data() + format_.ColorTableOffset;
  for (std::size_t k = 0; k < count; ++k, entry += format_.EntrySize) {
    if (usage == DIB_PAL_COLORS) {
      const std::size_t index = static_cast<std::size_t>(entry[0] | entry[1] << 8);
      if (palette.empty()) {
        table_[k] = kBlackPixel;
      } else {
        const PALETTEENTRY& e = palette[index % palette.size()];
        table_[k] = static_cast<std::uint32_t>(e.peRed) << 16 | static_cast<std::uint32_t>(e.peGreen) << 8 | e.peBlue;
      }
    } else {
      // RGBQUAD or RGBTRIPLE: blue, green, red.
      table_[k] = static_cast<std::uint32_t>(entry[2]) << 16 | static_cast<std::uint32_t>(entry[1]) << 8 | entry[0];
    }
  }
  return true;
}

void TDibSource::SetMasks(DWORD red, DWORD green, DWORD blue, DWORD alpha) {
  const DWORD masks[4] = {red, green, blue, alpha};
  for (int k = 0; k < 4; ++k) {
    masks_[k] = masks[k];
    if (masks[k] == 0) continue;
    channels_[k].Shift = static_cast<unsigned>(__builtin_ctz(masks[k]));
    const DWORD shifted = masks[k] >> channels_[k].Shift;
    channels_[k].Width = 32 - static_cast<unsigned>(__builtin_clz(shifted));
  }
}

std::uint32_t TDibSource::TableColor(unsigned index) const {
  return index < table_.size() ? table_[index] : kBlackPixel;
}

std::uint32_t TDibSource::FromMasks(std::uint32_t value) const {
  // Each channel to 8 bits: a wider one keeps its top bits, a narrower one
  // repeats its bits downwards, so that a full channel becomes 255.
  static constexpr unsigned kPlace[4] = {16, 8, 0, 24};
  std::uint32_t pixel = 0;
  for (int k = 0; k < 4; ++k) {
    const unsigned width = channels_[k].Width;
    if (masks_[k] == 0 || width == 0) continue;
    const std::uint32_t v = (value & masks_[k]) >> channels_[k].Shift;
    std::uint32_t c = 0;
    if (width >= 8) {
      c = v >> (width - 8);
    } else {
      unsigned filled = 0;
      while (filled < 8) {
        c = c << width | v;
        filled += width;
      }
      c >>= filled - 8;
    }
    pixel |= (c & 0xFF) << kPlace[k];
  }
  return pixel;
}

bool TDibSource::Prepare(const TPixelRect& window) {
  if (!valid_ || !rle_) return valid_;
  TPixelRect w{std::max<std::int64_t>(window.Left, 0), std::max<std::int64_t>(window.Top, 0),
               std::min(window.Right, format_.Width), std::min(window.Bottom, format_.Height)};
  if (w.Right < w.Left) w.Right = w.Left;
  if (w.Bottom < w.Top) w.Bottom = w.Top;
  const std::uint64_t area = static_cast<std::uint64_t>(w.Right - w.Left) * static_cast<std::uint64_t>(w.Bottom - w.Top);
  rlePixels_.clear();
  window_ = TPixelRect{};
  if (area > kMaxBitmapPixels) return false;
  window_ = w;
  rlePixels_.assign(static_cast<std::size_t>(area), kSkipped);
  DecodeRle();
  return true;
}

void TDibSource::DecodeRle() {
  const bool rle4 = format_.Compression == BI_RLE4;
  const std::uint8_t* data = bits_.data();
  const std::size_t size = bits_.size();
  const std::int64_t windowWidth = window_.Right - window_.Left;
  std::size_t pos = 0;
  std::int64_t x = 0;
  std::int64_t scan = 0;  // from the bottom row
  // Pixels X + i for i in [0, Count) of the current scan line, as far as
  // they fall inside the window; Index(i) gives their colour index.
  auto put = [&](unsigned count, auto index) {
    const std::int64_t y = format_.Height - 1 - scan;
    if (y < window_.Top || y >= window_.Bottom) return;
    const std::int64_t first = std::max<std::int64_t>(0, window_.Left - x);
    const std::int64_t last = std::min<std::int64_t>(count, window_.Right - x);
    std::uint16_t* row = rlePixels_.data() + static_cast<std::size_t>((y - window_.Top) * windowWidth);
    for (std::int64_t i = first; i < last; ++i)
      row[static_cast<std::size_t>(x + i - window_.Left)] = static_cast<std::uint16_t>(index(static_cast<unsigned>(i)));
  };
  while (pos + 2 <= size && scan < format_.Height) {
    const unsigned count = data[pos];
    const unsigned value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      // A run of one index, or in RLE4 of two indices taking turns.
      put(count, [&](unsigned i) { return rle4 ? ((i & 1) == 0 ? value >> 4 : value & 0x0F) : value; });
      x += count;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++scan;
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // delta: right and up
      if (pos + 2 > size) return;
      x += data[pos];
      scan += data[pos + 1];
      pos += 2;
    } else {  // absolute run of Value indices, padded to a 16-bit boundary
      const std::size_t bytes = rle4 ? (value + 1) / 2 : value;
      const std::size_t available = std::min(bytes, size - pos);
      const std::size_t start = pos;
      const unsigned usable = rle4 ? static_cast<unsigned>(std::min<std::size_t>(value, available * 2))
                                   : static_cast<unsigned>(available);
      put(usable, [&](unsigned i) {
        const std::uint8_t b = data[start + (rle4 ? i / 2 : i)];
        return rle4 ? ((i & 1) == 0 ? b >> 4 : b & 0x0F) : b;
      });
      if (available < bytes) return;
      pos += bytes + (bytes & 1);
      x += value;
    }
  }
}

bool TDibSource::Fetch(std::int64_t x, std::int64_t y, std::uint32_t& pixel) const {
  if (!valid_ || x < 0 || y < 0 || x >= format_.Width || y >= format_.Height) return false;
  if (rle_) {
    if (x < window_.Left || x >= window_.Right || y < window_.Top || y >= window_.Bottom) return false;
    const std::uint16_t index =
        rlePixels_[static_cast<std::size_t>((y - window_.Top) * (window_.Right - window_.Left) + (x - window_.Left))];
    if (index == kSkipped) return false;
    pixel = TableColor(index);
    return true;
  }
  const std::int64_t scan = format_.Height - 1 - y;
  if (scan < firstScan_ || scan >= firstScan_ + scanCount_) return false;
  const std::int64_t stored = format_.TopDown ? firstScan_ + scanCount_ - 1 - scan : scan - firstScan_;
  const std::uint8_t* row = bits_.data() + static_cast<std::size_t>(stored) * stride_;
  const std::size_t column = static_cast<std::size_t>(x);
  switch (format_.BitCount) {
    case 1: pixel = TableColor(row[column >> 3] >> (7 - (column & 7)) & 1); break;
    case 4: pixel = TableColor((column & 1) == 0 ? row[column >> 1] >> 4 : row[column >> 1] & 0x0F); break;
    case 8: pixel = TableColor(row[column]); break;
    case 16: pixel = FromMasks(static_cast<std::uint32_t>(row[2 * column] | row[2 * column + 1] << 8)); break;
    case 24: {
      const std::uint8_t* p = row + 3 * column;
      pixel = static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
      break;
    }
    default: {
      const std::uint32_t value = Le32(row + 4 * column);
      pixel = alphaByte_ ? value : FromMasks(value);
      break;
    }
  }
  return true;
}

}  // namespace kelvo
