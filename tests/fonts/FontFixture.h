#pragma once
// Fixtures of the fonts tests: faces made in code, the tables of font files
// read and written independently of the code under test, and the checks of
// written fonts with real readers (FreeType, fontTools).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "fonts/FontTables.h"

namespace kelvo::test {

using TBytes = std::vector<std::uint8_t>;
using TTableMap = std::map<std::string, TBytes>;

// The faces the tests read by path.
inline constexpr const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// fonts-wqy-microhei: a collection; face 0 is WenQuanYi Micro Hei.
inline constexpr const char* kWenQuanYi = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The file's bytes; fails the test when it cannot be read.
TBytes ReadBinaryFile(const std::string& path);

// The tables of a font file (one face of a collection), by tag.
TTableMap ReadSfntTables(const TBytes& file, unsigned face = 0);
// A font file of the tables: directory sorted, tables aligned, checksums set.
TBytes BuildSfntFile(const TTableMap& tables);

// One entry of a written font's directory, in the directory's order.
struct TDirectoryEntry {
  std::string Tag;
  std::uint32_t Checksum = 0, Offset = 0, Length = 0;
};
struct TSfntView {
  std::uint16_t NumTables = 0, SearchRange = 0, EntrySelector = 0, RangeShift = 0;
  std::vector<TDirectoryEntry> Directory;
  TTableMap Tables;
};
// Fails the test for a directory entry that does not lie within the file.
TSfntView ParseSfnt(const TBytes& file);

// Tables served from a map; every call is counted.
class TMapFontTables : public TFontTables {
public:
  explicit TMapFontTables(TTableMap tables, bool fixedPitch = false) : tables_(std::move(tables)), fixedPitch_(fixedPitch) {}
  DWORD GetFontData(DWORD table, DWORD offset, void* buffer, DWORD length) const override;
  bool FixedPitch() const override { return fixedPitch_; }
  int Calls() const { return calls_; }

private:
  TTableMap tables_;
  bool fixedPitch_;
  mutable int calls_ = 0;
};

std::uint16_t Be16(std::span<const std::uint8_t> data, std::size_t at);
std::uint32_t Be32(std::span<const std::uint8_t> data, std::size_t at);
void PutBe16(TBytes& data, std::size_t at, std::uint16_t value);

// A segment of a format 4 subtable.
struct TSegment {
  std::uint16_t Start, End, Delta, RangeOffset;
};
// A format 4 subtable of these segments and glyph index array.
TBytes Format4(const std::vector<TSegment>& segments, const std::vector<std::uint16_t>& glyphIds = {});
// A `cmap` table: encoding records (platform, encoding, index of the
// subtable) over the subtables.
struct TEncodingRecord {
  std::uint16_t Platform, Encoding;
  std::size_t Subtable;
};
TBytes CmapTable(const std::vector<TEncodingRecord>& records, const std::vector<TBytes>& subtables);

// A face made in code: glyph 0 is a simple .notdef; glyphs are triangles,
// empty, or composites of others.
class TTestFace {
public:
  struct TComponent {
    std::uint16_t Glyph;
    // 0, or one of the transform flags (0x0008, 0x0040, 0x0080).
    std::uint16_t Transform = 0;
  };

  TTestFace();
  // InstructionBytes: that many bytes of instructions that do nothing.
  std::uint16_t AddSimple(std::uint16_t advance = 500, std::size_t instructionBytes = 0);
  std::uint16_t AddEmpty(std::uint16_t advance = 250);
  std::uint16_t AddComposite(const std::vector<TComponent>& components, std::uint16_t advance = 500);
  // The Windows (3,1) map gets the code; consecutive codes of consecutive
  // glyphs share a segment.
  void Map(std::uint16_t code, std::uint16_t glyph) { codes_[code] = glyph; }

  bool LongLoca = false;
  bool FixedPitch = false;
  std::uint16_t UnitsPerEm = 1000;
  // hhea numberOfHMetrics; 0 for one long metric per glyph.
  std::uint16_t LongMetrics = 0;

  std::size_t GlyphCount() const { return glyphs_.size(); }
  // The description of a glyph as the face's `glyf` holds it (completed to
  // an even length for a short `loca`).
  TBytes Description(std::uint16_t glyph) const;
  TTableMap Tables() const;
  TBytes File() const { return BuildSfntFile(Tables()); }

private:
  std::vector<TBytes> glyphs_;
  std::vector<std::uint16_t> advances_;
  std::map<std::uint16_t, std::uint16_t> codes_;
};

// The glyph FreeType's Unicode map gives the character.
std::uint16_t FreeTypeGlyphOf(const TBytes& font, char32_t c);

// The components of a composite glyph as FreeType reads them, and theirs
// in turn; the glyph itself first.
std::vector<std::uint16_t> GlyphClosure(const TBytes& font, std::uint16_t glyph);

// Every glyph loads in FreeType, unscaled and hinted at 16 pixels.
::testing::AssertionResult LoadsInFreeType(const TBytes& font);
// `ttx -l` lists the tables, and the checks of check_font.py pass.
::testing::AssertionResult LoadsInFontTools(const TBytes& font);
// Both.
::testing::AssertionResult LoadsInReaders(const TBytes& font);
// The number of outline points of every glyph, as FreeType loads it
// unscaled (components included).
std::vector<int> GlyphPoints(const TBytes& font);

}  // namespace kelvo::test
