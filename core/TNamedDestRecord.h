#pragma once
// Named destinations: a name that a link or a viewer can go to, standing
// for a height on one page of the document.
#include <string>
#include <vector>

namespace kelvo {

struct TNamedDestRecord {
  std::string Name;
  // Index into the document's pages.
  int PageIndex = 0;
  // A y coordinate in device units of that page.
  int Top = 0;
  // Given by each Save.
  int ObjectNumber = 0;
};

using TNamedDestRecordArray = std::vector<TNamedDestRecord>;

// Sorts Dests[L..R] by name, byte by byte (equal names in no fixed order).
// Indices past either end of Dests are not touched.
void SortNamedDests(TNamedDestRecordArray& dests, int l, int r);

}  // namespace kelvo
