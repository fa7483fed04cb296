#include "metafile/RegionData.h"

#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfLayout.h"

namespace kelvo {

namespace {

using L = TRgnDataLayout;

}  // namespace

std::optional<TRegionData> TRegionData::Read(const TEmfRecord& record, std::size_t offset, std::size_t size) {
  if (size == 0) return TRegionData(record, offset, 0, false);
  if (size < kRgnDataHeaderSize || !record.Fits(offset, size)) return std::nullopt;
  const std::size_t count = record.U32(offset + L::nCount);
  // The rectangles must lie inside the region data, not just inside the
  // record.
  if (count > (size - kRgnDataHeaderSize) / L::RectSize) return std::nullopt;
  return TRegionData(record, offset + L::Buffer, count, true);
}

RECTL TRegionData::Rect(std::size_t index) const { return record_->Rect(rects_ + index * L::RectSize); }

}  // namespace kelvo
