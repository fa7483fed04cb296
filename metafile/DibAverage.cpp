#include "metafile/DibAverage.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfRecord.h"
#include "platform/gdi/GdiObjects.h"

namespace kelvo {

namespace {

struct TRgb {
  unsigned R = 0, G = 0, B = 0;
};

// A channel of a bit-field pixel, scaled to 0 to 255.
unsigned Channel(DWORD pixel, DWORD mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const DWORD max = mask >> shift;
  return static_cast<unsigned>((static_cast<std::uint64_t>((pixel & mask) >> shift) * 255 + max / 2) / max);
}

struct TDibFormat {
  long Width = 0;
  long Height = 0;
  unsigned BitCount = 0;
  DWORD Compression = BI_RGB;
  std::array<DWORD, 3> Masks{};  // red, green, blue
  std::vector<TRgb> Palette;
};

std::optional<TDibFormat> ReadFormat(std::span<const std::uint8_t> info, DWORD usage) {
  const TEmfRecord view(info);  // only for its checked reads
  const std::size_t headerSize = view.U32(0);
  TDibFormat f;
  std::size_t colours = 0;
  std::size_t entrySize = usage == DIB_PAL_COLORS ? 2 : 4;
  std::size_t table = headerSize;
  if (headerSize == kBitmapCoreHeaderSize) {
    f.Width = view.U16(4);
    f.Height = view.U16(6);
    f.BitCount = view.U16(10);
    if (usage != DIB_PAL_COLORS) entrySize = 3;
    colours = f.BitCount <= 8 ? (std::size_t{1} << f.BitCount) : 0;
  } else if (headerSize >= kBitmapInfoHeaderSize && headerSize <= info.size()) {
    f.Width = view.I32(4);
    f.Height = std::labs(static_cast<long>(view.I32(8)));
    f.BitCount = view.U16(14);
    f.Compression = view.U32(16);
    const DWORD used = view.U32(32);
    // The table may hold fewer colours than the pixels can index, never
    // more that they use.
    const std::size_t indexable = f.BitCount <= 8 ? std::size_t{1} << f.BitCount : 0;
    colours = used != 0 && used < indexable ? used : indexable;
    if (f.Compression == BI_BITFIELDS) {
      // A plain info header is followed by its masks; later versions hold
      // them at the same place.
      f.Masks = {view.U32(40), view.U32(44), view.U32(48)};
      if (headerSize == kBitmapInfoHeaderSize) table += 12;
    }
  } else {
    return std::nullopt;
  }
  if (f.Width <= 0 || f.Height <= 0) return std::nullopt;
  if (f.Compression != BI_RGB && !(f.Compression == BI_BITFIELDS && (f.BitCount == 16 || f.BitCount == 32)))
    return std::nullopt;
  if (f.Compression == BI_RGB && f.BitCount == 16) f.Masks = {0x7C00, 0x03E0, 0x001F};
  if (f.Compression == BI_RGB && f.BitCount == 32) f.Masks = {0xFF0000, 0x00FF00, 0x0000FF};
  switch (f.BitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return std::nullopt;
  }
  if (!view.Fits(table, colours, entrySize)) return std::nullopt;
  const HGDIOBJ palette = GetStockObject(DEFAULT_PALETTE);
  for (std::size_t i = 0; i < colours; ++i) {
    const std::size_t at = table + i * entrySize;
    if (usage == DIB_PAL_COLORS) {
      PALETTEENTRY e;
      const bool found = GetPaletteEntries(palette, view.U16(at), 1, &e) == 1;
      f.Palette.push_back(found ? TRgb{e.peRed, e.peGreen, e.peBlue} : TRgb{});
    } else {
      f.Palette.push_back({view.U8(at + 2), view.U8(at + 1), view.U8(at)});
    }
  }
  return f;
}

}  // namespace

std::optional<COLORREF> DibAverageColor(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                                        DWORD usage) {
  const std::optional<TDibFormat> format = ReadFormat(info, usage);
  if (!format) return std::nullopt;
  const TDibFormat& f = *format;
  const auto width = static_cast<std::size_t>(f.Width);
  const auto height = static_cast<std::size_t>(f.Height);
  std::size_t rowBits = 0;
  if (!CheckedMul(width, f.BitCount, rowBits) || rowBits > SIZE_MAX - 31) return std::nullopt;
  const std::size_t stride = (rowBits + 31) / 32 * 4;
  const TEmfRecord rows(bits);
  if (!rows.Fits(0, height, stride)) return std::nullopt;

  std::uint64_t r = 0, g = 0, b = 0;
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t row = y * stride;
    for (std::size_t x = 0; x < width; ++x) {
      TRgb c;
      if (f.BitCount <= 8) {
        const std::size_t bit = x * f.BitCount;
        const unsigned byte = rows.U8(row + bit / 8);
        const unsigned index = (byte >> (8 - f.BitCount - bit % 8)) & ((1u << f.BitCount) - 1);
        if (index < f.Palette.size()) c = f.Palette[index];
      } else if (f.BitCount == 24) {
        const std::size_t at = row + 3 * x;
        c = {rows.U8(at + 2), rows.U8(at + 1), rows.U8(at)};
      } else {
        const DWORD pixel = f.BitCount == 16 ? rows.U16(row + 2 * x) : rows.U32(row + 4 * x);
        c = {Channel(pixel, f.Masks[0]), Channel(pixel, f.Masks[1]), Channel(pixel, f.Masks[2])};
      }
      r += c.R;
      g += c.G;
      b += c.B;
    }
  }
  const std::uint64_t n = static_cast<std::uint64_t>(width) * height;
  const auto mean = [n](std::uint64_t sum) { return static_cast<BYTE>((sum + n / 2) / n); };
  return RGB(mean(r), mean(g), mean(b));
}

}  // namespace kelvo
