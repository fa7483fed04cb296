#include "platform/gdi/DibLayout.h"

#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

namespace {
constexpr DWORD kBiAlphaBitfields = 6;
}  // namespace

bool MeasureDib(std::span<const std::uint8_t> dib, DWORD usage, TDibLayout& layout) {
  const TEmfRecord view(dib);  // only for its checked reads
  const std::size_t headerSize = view.U32(0);
  std::size_t colours = 0;
  std::size_t entrySize = 0;
  std::size_t masks = 0;
  if (headerSize == kBitmapCoreHeaderSize) {
    const unsigned bitCount = view.U16(10);
    colours = bitCount <= 8 ? (std::size_t{1} << bitCount) : 0;
    entrySize = usage == DIB_PAL_COLORS ? 2 : 3;
  } else if (headerSize >= kBitmapInfoHeaderSize) {
    const unsigned bitCount = view.U16(14);
    const DWORD compression = view.U32(16);
    const DWORD used = view.U32(32);
    colours = used != 0 ? used : (bitCount <= 8 ? (std::size_t{1} << bitCount) : 0);
    entrySize = usage == DIB_PAL_COLORS ? 2 : 4;
    // A plain info header is followed by its masks; later versions hold them.
    if (headerSize == kBitmapInfoHeaderSize) {
      if (compression == BI_BITFIELDS) masks = 12;
      if (compression == kBiAlphaBitfields) masks = 16;
    }
  } else {
    return false;
  }
  std::size_t table = 0;
  std::size_t info = 0;
  if (!CheckedMul(colours, entrySize, table) || !CheckedAdd(headerSize, masks, info) ||
      !CheckedAdd(info, table, info) || info > dib.size()) {
    return false;
  }
  layout.InfoSize = info;
  layout.BitsSize = dib.size() - info;
  return true;
}

}  // namespace kelvo
