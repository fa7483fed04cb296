#pragma once
// One installed TrueType face: a file (and its index in a collection) that
// carries every table the font embedders need. What the face list, the text
// metrics and the character widths need is read once when the face is
// scanned; the file itself is opened on first use and stays open.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fonts/FontTypes.h"

struct FT_FaceRec_;
struct hb_font_t;

namespace kelvo {

// A four-character table tag with the first character in the highest byte,
// the order of the font file.
constexpr std::uint32_t SfntTag(const char (&tag)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(tag[3]));
}

// The face's design metrics in font units, from `head`, `hhea`, `OS/2` and
// `post`.
struct TFaceMetrics {
  int UnitsPerEm = 0;
  std::int32_t FontRevision = 0;  // head fontRevision, 16.16
  int XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  int LowestRecPPEM = 0;
  int HheaAscender = 0, HheaDescender = 0, HheaLineGap = 0;
  int AdvanceWidthMax = 0;
  int CaretSlopeRise = 0, CaretSlopeRun = 0;
  int WeightClass = FW_NORMAL;
  unsigned FsSelection = 0;
  unsigned FsType = 0;
  int AvgCharWidth = 0;
  int WinAscent = 0, WinDescent = 0;
  int TypoAscender = 0, TypoDescender = 0, TypoLineGap = 0;
  int XHeight = 0, CapHeight = 0;
  int SubscriptXSize = 0, SubscriptYSize = 0, SubscriptXOffset = 0, SubscriptYOffset = 0;
  int SuperscriptXSize = 0, SuperscriptYSize = 0, SuperscriptXOffset = 0, SuperscriptYOffset = 0;
  int StrikeoutSize = 0, StrikeoutPosition = 0;
  int FirstCharIndex = 0, LastCharIndex = 0, DefaultChar = 0, BreakChar = 0;
  std::uint32_t CodePageRange1 = 0;
  PANOSE Panose;
  std::int32_t ItalicAngle = 0;  // post italicAngle, 16.16
  int UnderlinePosition = 0, UnderlineThickness = 0;
  bool FixedPitch = false;  // post isFixedPitch
};

// A glyph's horizontal metrics in font units.
struct TGlyphMetrics {
  int Advance = 0;
  int XMin = 0;   // left side bearing of the outline
  int Width = 0;  // xMax - xMin, 0 for a glyph without outline
};

// What a face's file says, read cheaply, of the face that Scan would
// make: Known gives the family, weight, italic and revision Scan gives when
// it accepts the face (it may still refuse it); Refused means Scan refuses
// it; Unsure, that only Scan can tell.
struct TFacePeek {
  enum TOutcome { Known, Refused, Unsure } Outcome = Unsure;
  std::u16string Family;
  LONG Weight = FW_NORMAL;
  bool Italic = false;
  std::int32_t FontRevision = 0;
};

class TFontFace {
public:
  // Reads the table directory, `head`, `OS/2` and the family records of
  // `name` straight from the file, without the font library.
  static TFacePeek Peek(const std::string& path, int index);
  // Reads a face; nullptr when it is not offered: no TrueType outlines, a
  // table of the embedders missing, no readable Windows format 4 map, no
  // OS/2 table or no family name, or a file that cannot be read at all.
  static std::shared_ptr<TFontFace> Scan(const std::string& path, int index);

  ~TFontFace();
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  const std::string& Path() const { return path_; }
  int Index() const { return index_; }
  // Family name of the `name` table, cut to 31 characters.
  const std::u16string& Family() const { return family_; }
  // usWeightClass, with the old 1 to 9 scale read as 100 to 900.
  LONG Weight() const { return weight_; }
  bool Italic() const { return (metrics_.FsSelection & 1u) != 0; }
  bool Bold() const { return weight_ >= FW_SEMIBOLD; }
  bool FixedPitch() const { return metrics_.FixedPitch; }
  // The map in use is the Windows symbol map (3,0): a single-byte code c is
  // looked up as U+F000 + c.
  bool Symbol() const { return symbol_; }
  const std::vector<BYTE>& Charsets() const { return charsets_; }
  bool HasCharset(BYTE charset) const;
  const TFaceMetrics& Metrics() const { return metrics_; }
  // maxp numGlyphs.
  int GlyphCount() const { return numGlyphs_; }

  // Glyph of a character through the Windows map that the embedders read
  // (the (3,1) subtable, else the last (3,0) one); 0 when unmapped.
  WORD GlyphOfChar(char32_t c) const;
  // Glyph 0's metrics for a glyph the face does not have. Advance reads
  // only the horizontal metrics; GlyphMetrics also the outline's extent.
  int Advance(WORD glyph) const;
  TGlyphMetrics GlyphMetrics(WORD glyph) const;
  // Length of a table (tag 0: the whole file), or GDI_ERROR when the face
  // has no such table or it does not fit in the file.
  DWORD TableLength(std::uint32_t sfntTag) const;
  // Copies length bytes of a table from offset; false when they are not
  // all there.
  bool ReadTable(std::uint32_t sfntTag, DWORD offset, void* buffer, DWORD length) const;
  // The HarfBuzz font over this face, scaled to font units; null when it
  // cannot be made. Owned by the face.
  hb_font_t* ShapingFont() const;

private:
  struct TSegment {
    std::uint16_t Start = 0, End = 0, Delta = 0, RangeOffset = 0;
  };

  TFontFace() = default;
  // Opens the file when it is not open; false when that fails.
  bool EnsureOpen() const;

  std::string path_;
  int index_ = 0;
  std::u16string family_;
  LONG weight_ = FW_NORMAL;
  bool symbol_ = false;
  std::vector<BYTE> charsets_;
  TFaceMetrics metrics_;
  int numGlyphs_ = 0;

  // Read when the file is opened.
  mutable std::mutex mutex_;
  mutable std::vector<TSegment> segments_;
  mutable std::vector<std::uint16_t> glyphIds_;
  mutable bool ordered_ = false;  // segments ascending and apart: searched by halving
  mutable FT_FaceRec_* face_ = nullptr;
  mutable bool openFailed_ = false;
  mutable hb_font_t* shaping_ = nullptr;
};

}  // namespace kelvo
