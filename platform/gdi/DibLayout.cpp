#include "platform/gdi/DibLayout.h"

#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

namespace {
// A V3 header (56 bytes) and every later one hold the alpha mask too.
constexpr std::size_t kHeaderWithAlphaMask = 56;
constexpr std::size_t kMasksOffset = 40;
}  // namespace

bool ReadDibFormat(std::span<const std::uint8_t> info, DWORD usage, TDibFormat& format) {
  const TEmfRecord view(info);  // only for its checked reads
  if (!view.Fits(0, 4)) return false;
  TDibFormat f;
  f.HeaderSize = view.U32(0);
  if (f.HeaderSize == kBitmapCoreHeaderSize) {
    f.Core = true;
    f.Width = view.U16(4);
    f.Height = view.U16(6);
    f.Planes = view.U16(8);
    f.BitCount = view.U16(10);
    f.ColorCount = f.BitCount >= 1 && f.BitCount <= 8 ? (std::size_t{1} << f.BitCount) : 0;
    f.EntrySize = usage == DIB_PAL_COLORS ? 2 : 3;
  } else if (f.HeaderSize >= kBitmapInfoHeaderSize) {
    f.Width = view.I32(4);
    const std::int64_t height = view.I32(8);
    f.TopDown = height < 0;
    f.Height = height < 0 ? -height : height;
    f.Planes = view.U16(12);
    f.BitCount = view.U16(14);
    f.Compression = view.U32(16);
    f.SizeImage = view.U32(20);
    const DWORD used = view.U32(32);
    f.ColorCount = used != 0 ? used : (f.BitCount >= 1 && f.BitCount <= 8 ? (std::size_t{1} << f.BitCount) : 0);
    f.EntrySize = usage == DIB_PAL_COLORS ? 2 : 4;
  } else {
    return false;
  }
  if (!view.Fits(0, f.HeaderSize)) return false;

  // The masks stand at the same place whether a plain info header is
  // followed by them or a later version holds them.
  std::size_t masksSize = 0;
  if (!f.Core && (f.Compression == BI_BITFIELDS || f.Compression == BI_ALPHABITFIELDS)) {
    const bool alpha = f.Compression == BI_ALPHABITFIELDS || f.HeaderSize >= kHeaderWithAlphaMask;
    masksSize = alpha ? 16 : 12;
    if (!view.Fits(kMasksOffset, masksSize)) return false;
    for (std::size_t k = 0; k < masksSize / 4; ++k) f.Masks[k] = view.U32(kMasksOffset + 4 * k);
    f.HasMasks = true;
  }
  const std::size_t extraMasks = f.HeaderSize == kBitmapInfoHeaderSize ? masksSize : 0;
  std::size_t table = 0;
  if (!CheckedAdd(f.HeaderSize, extraMasks, f.ColorTableOffset) || !CheckedMul(f.ColorCount, f.EntrySize, table) ||
      !CheckedAdd(f.ColorTableOffset, table, f.InfoSize) || f.InfoSize > info.size()) {
    return false;
  }
  format = f;
  return true;
}

bool MeasureDib(std::span<const std::uint8_t> dib, DWORD usage, TDibLayout& layout) {
  TDibFormat format;
  if (!ReadDibFormat(dib, usage, format)) return false;
  layout.InfoSize = format.InfoSize;
  layout.BitsSize = dib.size() - format.InfoSize;
  return true;
}

}  // namespace kelvo
