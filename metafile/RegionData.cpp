#include "metafile/RegionData.h"

#include "platform/gdi/EmfFormat.h"

namespace kelvo {

namespace {

constexpr std::size_t kCountField = 8;  // nCount, after dwSize and iType
constexpr std::size_t kRectSize = 16;

}  // namespace

std::optional<TRegionData> TRegionData::Read(const TEmfRecord& record, std::size_t offset, std::size_t size) {
  if (size == 0) return TRegionData(record, offset, 0, false);
  if (size < kRgnDataHeaderSize || !record.Fits(offset, size)) return std::nullopt;
  const std::size_t count = record.U32(offset + kCountField);
  // The rectangles must lie inside the region data, not just inside the
  // record.
  if (count > (size - kRgnDataHeaderSize) / kRectSize) return std::nullopt;
  return TRegionData(record, offset + kRgnDataHeaderSize, count, true);
}

RECTL TRegionData::Rect(std::size_t index) const { return record_->Rect(rects_ + index * kRectSize); }

}  // namespace kelvo
