#include "metafile/DibAverage.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/TDibSource.h"

namespace kelvo {

namespace {

// At most this many pixels are read: a larger picture is sampled on a
// regular grid, which is as good an average and keeps the work bounded
// whatever size a run-length coded picture claims.
constexpr std::int64_t kMaxSamples = std::int64_t{1} << 20;

std::vector<PALETTEENTRY> DefaultPalette() {
  const HGDIOBJ palette = GetStockObject(DEFAULT_PALETTE);
  std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
  GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
  return entries;
}

}  // namespace

std::optional<COLORREF> DibAverageColor(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                                        DWORD usage) {
  TDibSource dib(info, bits, usage, DefaultPalette());
  if (!dib.Valid() || dib.Width() <= 0 || dib.Height() <= 0) return std::nullopt;
  if (!dib.Prepare({0, 0, dib.Width(), dib.Height()})) return std::nullopt;
  // A grid of Columns by Rows samples, spread evenly over the picture.
  const std::int64_t columns = std::min<std::int64_t>(dib.Width(), 1024);
  const std::int64_t rows = std::min<std::int64_t>(dib.Height(), kMaxSamples / columns);
  std::uint64_t r = 0, g = 0, b = 0, n = 0;
  for (std::int64_t j = 0; j < rows; ++j) {
    const std::int64_t y = j * dib.Height() / rows;
    for (std::int64_t i = 0; i < columns; ++i) {
      std::uint32_t pixel = 0;
      if (!dib.Fetch(i * dib.Width() / columns, y, pixel)) continue;
      r += (pixel >> 16) & 0xFF;
      g += (pixel >> 8) & 0xFF;
      b += pixel & 0xFF;
      ++n;
    }
  }
  if (n == 0) return std::nullopt;
  const auto mean = [n](std::uint64_t sum) { return static_cast<BYTE>((sum + n / 2) / n); };
  return RGB(mean(r), mean(g), mean(b));
}

}  // namespace kelvo
