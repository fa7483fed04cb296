#include "core/TNamedDestRecord.h"

#include <algorithm>

namespace kelvo {

void SortNamedDests(TNamedDestRecordArray& dests, int l, int r) {
  l = std::max(l, 0);
  r = std::min(r, static_cast<int>(dests.size()) - 1);
  if (l >= r) return;
  // std::string compares its bytes as unsigned values.
  std::sort(dests.begin() + l, dests.begin() + r + 1,
            [](const TNamedDestRecord& a, const TNamedDestRecord& b) { return a.Name < b.Name; });
}

}  // namespace kelvo
