#pragma once
// The font program of an embedded single-byte TrueType font: only the
// glyphs of the codes that text used (and their components), renumbered
// from 3 after three empty glyphs, in the order of their indices in the
// face, with a character map of their single-byte codes and Unicode values.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fonts/CMap4.h"
#include "fonts/FontStyleBits.h"
#include "fonts/FontTables.h"
#include "fonts/GlyphTable.h"
#include "platform/io/TStream.h"

namespace kelvo {

// Codes: the Unicode values of the single-byte codes that text used,
// ascending. Writes the program at the stream's position; writes nothing
// and reads no table for no codes. The face is opened through GDI with
// ANSI_CHARSET. Raises "Cannot recieve data from font" for a table the face
// lacks (every table but the hinting tables `cvt `, `fpgm` and `prep`,
// which are carried when the face has them) and "Offset Error" for tables
// that are not what they say (a plain Exception either way).
void SaveAnsiFontSubset(const std::string& fontName, TFontStyleBits style, TStream& stream,
                        std::span<const std::uint16_t> codes);
// The same over tables from elsewhere.
void SaveAnsiFontSubset(const TFontTables& tables, TStream& stream, std::span<const std::uint16_t> codes);

class TAnsiFontSubset {
public:
  explicit TAnsiFontSubset(const TFontTables& tables) : tables_(tables) {}

  void Run(const std::string& fontName, TFontStyleBits style, TStream& stream, std::span<const std::uint16_t> codes);

private:
  // One retained glyph as the writer keeps it.
  struct TSubsetGlyph {
    std::uint16_t AnsiCode = 0;  // 0 when it has none
    std::uint16_t Unicode = 0;   // of that code, or 0
    std::uint16_t FaceIndex = 0;  // index in the face + 1
    std::uint16_t NewIndexPlusOne = 0;
  };
  struct TSubsetSegment {
    std::uint16_t StartCode = 0, EndCode = 0, Delta = 0;
  };

  void LoadFont();
  bool HasCode(std::uint16_t code) const;
  void MarkGlyphOfCode(std::uint16_t code);
  std::uint16_t CodeOfGlyph(std::uint16_t glyph);
  void Renumber();
  void RemapComponents(std::size_t glyph);
  bool Retained(std::size_t glyph) const;
  void WriteFont(TStream& stream);

  std::vector<std::uint8_t> BuildCmap(const std::vector<TSubsetGlyph>& records);
  std::vector<std::uint8_t> BuildHmtx() const;
  // Advance and left side bearing of a glyph of the face.
  std::pair<std::uint16_t, std::uint16_t> FaceMetric(std::size_t glyph) const;

  const TFontTables& tables_;
  std::vector<std::uint8_t> head_, hmtx_, hhea_, maxp_;
  // The hinting tables, when the face has them.
  std::optional<std::vector<std::uint8_t>> prep_, fpgm_, cvt_;
  std::optional<TCMap4> map_;
  std::optional<TGlyphTable> glyphs_;
  std::uint32_t cmapSize_ = 0;
  std::uint16_t numberOfHMetrics_ = 0;
  std::int32_t keptCount_ = 0;
  bool isFixedPitch_ = false;
  std::string fontName_;
  TFontStyleBits style_ = 0;
  // New index of every glyph of the face.
  std::vector<std::uint16_t> newIndex_;
  // Lowest code of every glyph + 1 (0: none), built on first use.
  std::vector<std::uint32_t> codeOfGlyph_;
};

}  // namespace kelvo
