#pragma once
// The TrueType data of one face used as a Unicode font: for every character
// code that the face's Windows character map covers, its glyph and the
// glyph's width, and whether text has used it. From the codes marked used it
// writes the embedded glyph-preserving subset (glyph indices stay those of
// the face, so that they serve as CIDs of an Identity-H font), the "/W"
// array and the ToUnicode CMap.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/CMap4.h"
#include "fonts/FontStyleBits.h"
#include "fonts/FontTables.h"
#include "platform/io/TStream.h"

namespace kelvo {

struct TTTFCharRecord {
  std::uint16_t Code = 0;   // UTF-16 code unit
  std::uint16_t Glyph = 0;  // glyph of the code in the face
  std::uint16_t Width = 0;  // advance of the glyph, thousandths of the em
  std::uint8_t Used = 0;    // 1 once text used the code or its glyph
};

class TTTFData {
public:
  // Reads the installed face of that name and style through GDI (charset
  // DEFAULT_CHARSET). Raises "Cannot recieve data from font" when a table
  // cannot be read, "Incorrect or unknown font format" when the tables are
  // not what they say (a plain Exception either way).
  TTTFData(const std::string& fontName, TFontStyleBits style, bool embed);
  // The same over tables from elsewhere (a face's bytes in memory).
  TTTFData(std::shared_ptr<const TFontTables> tables, const std::string& fontName, TFontStyleBits style,
           bool embed);
  ~TTTFData();
  TTTFData(const TTTFData&) = delete;
  TTTFData& operator=(const TTTFData&) = delete;

  // Width of the code's glyph; for a code the face does not map, that of
  // the first record. Marks nothing.
  std::int32_t GetCharWidth(std::uint16_t code) const;
  // Glyph of the code (of the first record for a code the face does not
  // map), marking that record used.
  std::uint16_t UseCharGlyph(std::uint16_t code);
  // The first record that has the glyph, else the first record; the caller
  // may mark it used.
  TTTFCharRecord& FindCharByGlyph(std::uint16_t glyph);

  // Writes the embedded font program at the stream's position: every table
  // a viewer needs, with every glyph that no used record needs emptied.
  // With fewer than two records used, the third record is marked first (the
  // mark stays). Raises as the constructor does for the tables it reads
  // here (`loca`, `glyf`); the hinting tables (`cvt `, `fpgm`, `prep`) are
  // carried when the face has them.
  void SaveFontSubset(TStream& stream);
  // The text of the "/W" array: each used record's glyph and width.
  std::string GetWidthsArray() const;
  // The ToUnicode CMap of the used records, named after CMapTag.
  void SaveToUnicodeCMap(std::string_view cmapTag, TStream& dest) const;

  const std::vector<TTTFCharRecord>& Chars() const { return chars_; }
  const std::string& FontName() const { return fontName_; }
  TFontStyleBits Style() const { return style_; }
  bool Embed() const { return embed_; }
  bool FixedPitch() const { return fixedPitch_; }
  std::uint16_t UnitsPerEm() const { return unitsPerEm_; }
  std::uint16_t NumberOfHMetrics() const { return numberOfHMetrics_; }
  std::uint16_t NumGlyphs() const { return numGlyphs_; }

private:
  void LoadTables();
  void BuildCharTable();
  std::size_t FindByCode(std::uint16_t code) const;
  std::uint16_t GlyphWidth(std::uint16_t glyph) const;

  std::shared_ptr<const TFontTables> tables_;
  std::string fontName_;
  TFontStyleBits style_ = 0;
  bool embed_ = false;
  bool fixedPitch_ = false;

  // Whole tables as the face holds them.
  std::vector<std::uint8_t> cmapTable_, hmtxTable_, maxpTable_, headTable_, hheaTable_;
  std::uint16_t unitsPerEm_ = 0;
  std::uint16_t numberOfHMetrics_ = 0;
  std::uint16_t numGlyphs_ = 0;
  bool longLoca_ = false;
  std::optional<TCMap4> map_;

  std::vector<TTTFCharRecord> chars_;
  // For each glyph up to the highest one mapped: its first record + 1, or 0.
  std::vector<std::uint32_t> firstRecordOfGlyph_;
};

}  // namespace kelvo
