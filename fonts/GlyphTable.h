#pragma once
// The glyph descriptions of a face (`glyf`, located by `loca`), one entry
// per glyph, with the marks of the glyphs a subset keeps.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelvo {

struct TGlyphEntry {
  std::int32_t Number = 0;  // glyph index + 1
  std::int32_t Length = 0;  // bytes of the description; 0 once left out
  std::size_t Offset = 0;   // of the description within `glyf`
  std::uint8_t Used = 0;
};

class TGlyphTable {
public:
  // Raises Error (a plain Exception) when `loca` has fewer than
  // NumGlyphs + 1 entries, an entry lies below the one before it, or an
  // entry lies past the end of `glyf`.
  TGlyphTable(std::vector<std::uint8_t> glyf, std::span<const std::uint8_t> loca, bool longLoca,
              std::uint16_t numGlyphs, const char* error);

  std::size_t Count() const { return entries_.size(); }
  const TGlyphEntry& Entry(std::size_t glyph) const { return entries_[glyph]; }
  std::span<const std::uint8_t> Description(std::size_t glyph) const;
  // A description that starts with numberOfContours -1.
  bool IsComposite(std::size_t glyph) const;

  // Marks a glyph for the subset; a glyph the face does not have is passed
  // over.
  void Mark(std::uint32_t glyph);
  // Marks the components of every marked composite glyph, and theirs in
  // turn. Raises Error when a component record runs past its description
  // or a composite glyph contains itself, directly or through others.
  // Components the face does not have are passed over.
  void MarkComponents();
  // Empties every unmarked entry: its description is no longer written.
  void DropUnmarked();

  // Where each component record of a composite glyph keeps its glyphIndex,
  // counted from the start of the description.
  std::vector<std::size_t> ComponentIndexFields(std::size_t glyph) const;
  // Rewrites the glyphIndex at one of those places.
  void SetComponentIndex(std::size_t glyph, std::size_t field, std::uint16_t index);

private:
  std::vector<std::uint8_t> glyf_;
  std::vector<TGlyphEntry> entries_;
  const char* error_;
};

}  // namespace kelvo
