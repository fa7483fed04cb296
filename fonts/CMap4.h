#pragma once
// The Windows character map of a face: the format 4 subtable of its `cmap`
// table that the first (3,1) encoding record names, else the last (3,0)
// one, with the segment arrays in host order.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelvo {

class TCMap4 {
public:
  // The subtable's first seven fields, as the font holds them.
  struct THeader {
    std::uint16_t Format = 0, Length = 0, Language = 0;
    std::uint16_t SegCountX2 = 0, SearchRange = 0, EntrySelector = 0, RangeShift = 0;
  };

  // Raises Error (a plain Exception) when the table has no Windows record,
  // the subtable is not format 4, or its header and segment arrays do not
  // lie within the table. The glyph index array is what the subtable's
  // length holds, within the table.
  TCMap4(std::span<const std::uint8_t> cmap, const char* error);

  const THeader& Header() const { return header_; }
  std::size_t SegCount() const { return end_.size(); }
  std::uint16_t StartCount(std::size_t i) const { return start_[i]; }
  std::uint16_t EndCount(std::size_t i) const { return end_[i]; }
  std::uint16_t IdDelta(std::size_t i) const { return delta_[i]; }
  std::uint16_t IdRangeOffset(std::size_t i) const { return rangeOffset_[i]; }
  const std::vector<std::uint16_t>& GlyphIdArray() const { return glyphIds_; }

  // The first code of segment i that no earlier segment holds: the
  // segment's own codes run from there to EndCount(i), none when it is above
  // that. In a well-formed map (segments ascending and apart) this is
  // StartCount(i); in any map, the own codes of all segments are ascending,
  // apart and at most 65536 in all.
  std::uint32_t FirstOwnCode(std::size_t i) const { return firstOwn_[i]; }
  // The segment whose own codes hold Code (in a well-formed map, the first
  // segment that spans it), or SegCount() when none does.
  std::size_t SegmentOf(std::uint16_t code) const;
  // The glyph of a code by segment i's mapping; 0 unless the segment spans
  // the code, or when the glyph index array has no such entry.
  std::uint16_t GlyphOfCode(std::uint16_t code, std::size_t i) const;

private:
  THeader header_;
  std::vector<std::uint16_t> end_, start_, delta_, rangeOffset_, glyphIds_;
  std::vector<std::uint32_t> firstOwn_;
  // Segments with own codes, in ascending order of them.
  std::vector<std::size_t> owning_;
};

}  // namespace kelvo
