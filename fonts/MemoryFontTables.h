#pragma once
// The tables of a face held in memory: a TrueType file, or one face of a
// TrueType collection. A directory entry whose table does not lie within
// the bytes counts as a table the face lacks, as GDI reports it.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "fonts/FontTables.h"

namespace kelvo {

class TMemoryFontTables : public TFontTables {
public:
  // Bytes that are no font, or a face index the collection does not have,
  // give a face without tables: every fetch fails.
  explicit TMemoryFontTables(std::vector<std::uint8_t> file, unsigned faceIndex = 0);

  DWORD GetFontData(DWORD table, DWORD offset, void* buffer, DWORD length) const override;
  // isFixedPitch of `post`, which is what GDI's text metrics report.
  bool FixedPitch() const override { return fixedPitch_; }

  bool HasTables() const { return !tables_.empty(); }

private:
  std::vector<std::uint8_t> file_;
  // By GetFontData tag: offset and length within file_.
  std::map<DWORD, std::pair<std::size_t, std::size_t>> tables_;
  bool fixedPitch_ = false;
};

}  // namespace kelvo
