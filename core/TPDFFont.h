#pragma once
// One font resource of the document: a standard font, a single-byte
// TrueType font (WinAnsi codes, its own width table and a record of the
// codes shown) or a Unicode TrueType font (glyph indices through its
// TTTFData, written as a Type0 font over a CIDFontType2 descendant).
// Fonts are made by the document's collection (TPDFFonts::GetFont).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/TPDFTypes.h"
#include "platform/fonts/FontTypes.h"

namespace kelvo {

class TPDFDocument;
class TTTFData;

// The PDF name (without its "/") of a TrueType face in a style: the face
// name with every blank written "#20", and so every other byte that cannot
// stand in a name as itself, then "#20Bold" and "#20Italic" for the style.
std::string FontBaseName(std::string_view faceName, TFontStyles style);

class TPDFFont {
public:
  virtual ~TPDFFont();
  TPDFFont(const TPDFFont&) = delete;
  TPDFFont& operator=(const TPDFFont&) = delete;

  // The object number of the font dictionary; -1 until the first page that
  // uses the font is written, which gives it one.
  int ObjectNumber() const { return objectNumber_; }
  void SetObjectNumber(int number) { objectNumber_ = number; }
  // The name pages refer to it by: "F" + standard index, or "TT" + number.
  const std::string& ResourceName() const { return resourceName_; }
  // Set by font selection on a page; only such fonts are written.
  bool UsedOnPage() const { return usedOnPage_; }
  void MarkUsedOnPage() { usedOnPage_ = true; }

  bool Standard() const { return standard_; }
  std::size_t StandardIndex() const { return standardIndex_; }
  bool Unicode() const { return unicode_; }
  // TrueType fonts: the face as the enumeration spells it and the style
  // resolved for it (bold and italic only); empty for standard fonts.
  const std::string& FaceName() const { return faceName_; }
  TFontStyles Style() const { return style_; }
  bool Embed() const { return embed_; }
  bool Symbolic() const { return symbolic_; }
  bool FixedPitch() const { return fixedPitch_; }
  const OUTLINETEXTMETRICA& OutlineMetrics() const { return outlineMetrics_; }
  // Unicode fonts: the face's character data; null otherwise.
  TTTFData* TTFData() const { return ttfData_.get(); }

  // The ascent in thousandths of the font size.
  int GetAscent() const;
  // The advance of a single-byte code in thousandths of the font size.
  int CodeWidth(std::uint8_t code) const;

  // Records single-byte codes as shown; only single-byte TrueType fonts
  // keep them, for their widths and their subset.
  void MarkUsedChars(std::string_view text);
  void MarkUsedChar(std::uint8_t code);
  bool CodeUsed(std::uint8_t code) const { return usedChars_[code] != 0; }
  // 255 and 0 until a code is recorded.
  std::uint8_t FirstUsed() const { return firstUsed_; }
  std::uint8_t LastUsed() const { return lastUsed_; }

  // Writes the font's objects; nothing for a font no page selected.
  virtual void Save(TPDFDocument& document);

protected:
  TPDFFont();

private:
  friend class TPDFFonts;

  static std::unique_ptr<TPDFFont> CreateStandard(std::size_t index);
  static std::unique_ptr<TPDFFont> CreateTrueType(std::string faceName, TFontStyles style, bool unicode,
                                                  bool symbolic, bool embed);
  // Measures a new TrueType font at a character height of 1000 units, so
  // that every metric is in thousandths of the font size.
  void LoadMetrics();

  void SaveStandard(TPDFDocument& document);
  void SaveSingleByte(TPDFDocument& document);
  void SaveUnicode(TPDFDocument& document);
  // The one place a font program is written: the subset of the face,
  // deflated at the best level; its object number, or 0 when the font has
  // none (not embedded, or a single-byte font that showed no code).
  int SaveFontProgram(TPDFDocument& document);
  // Returns the descriptor's object number.
  int SaveDescriptor(TPDFDocument& document, int fontProgram);
  std::string BaseName() const;

  int objectNumber_ = -1;
  std::string faceName_;
  TFontStyles style_;
  bool unicode_ = false;
  bool standard_ = false;
  std::string resourceName_;
  std::size_t standardIndex_ = 0;
  // Single-byte TrueType fonts only.
  std::unique_ptr<std::array<std::int32_t, 256>> widths_;
  int ascent_ = 0;
  bool embed_ = false;
  OUTLINETEXTMETRICA outlineMetrics_;
  std::array<std::uint8_t, 256> usedChars_{};
  std::uint8_t firstUsed_ = 255;
  std::uint8_t lastUsed_ = 0;
  bool usedOnPage_ = false;
  std::unique_ptr<TTTFData> ttfData_;
  bool symbolic_ = false;
  bool fixedPitch_ = false;
};

}  // namespace kelvo
