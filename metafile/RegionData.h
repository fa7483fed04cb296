#pragma once
// The region data (RGNDATA) that region records carry: a 32-byte header,
// whose third field is the rectangle count, and the rectangles after it
// (left, top, right, bottom, in device units of the recording). The data is
// handed out only when its size lies inside the record, holds the header,
// and holds every rectangle that the header counts.
#include <cstddef>
#include <optional>

#include "platform/gdi/EmfRecord.h"
#include "platform/base/WinTypes.h"

namespace kelvo {

class TRegionData {
public:
  // The region data of Size bytes (the record's cbRgnData) at Offset of
  // Record; nullopt when it is malformed. Size 0 is no region at all, which
  // is not malformed: see HasRegion.
  static std::optional<TRegionData> Read(const TEmfRecord& record, std::size_t offset, std::size_t size);

  // False for a record that carries no region data (cbRgnData 0).
  bool HasRegion() const { return hasRegion_; }
  std::size_t Count() const { return count_; }
  RECTL Rect(std::size_t index) const;

private:
  TRegionData(const TEmfRecord& record, std::size_t rects, std::size_t count, bool hasRegion)
      : record_(&record), rects_(rects), count_(count), hasRegion_(hasRegion) {}

  const TEmfRecord* record_;
  std::size_t rects_;  // offset of the first rectangle in the record
  std::size_t count_;
  bool hasRegion_;
};

}  // namespace kelvo
