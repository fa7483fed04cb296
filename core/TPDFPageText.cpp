#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/FontProbes.h"
#include "core/PdfSyntax.h"
#include "core/TPDFDocument.h"
#include "core/TPDFException.h"
#include "core/TPDFFont.h"
#include "core/TPDFPage.h"
#include "core/TWidthTally.h"
#include "core/TextHelpers.h"
#include "fonts/TTTFData.h"
#include "platform/text/CodePage.h"

// The text state of a page and the operations that show text: each one
// writes whole content lines, one operator with its operands per line.
namespace kelvo {

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kDegToRad = 0.017453292519943295L;
// Where no installed face shows a character, it is written as this
// single-byte code, so that the text keeps its length and its place.
constexpr std::uint8_t kNoGlyphMark = '?';

// Calls Run(unicode, run) for each stretch of code units of one kind:
// WinAnsi characters, or the others. Code units are taken one at a time.
template <class F>
void ForEachRun(std::u16string_view text, F&& run) {
  std::size_t start = 0;
  while (start < text.size()) {
    const bool unicode = !IsWinAnsi(text[start]);
    std::size_t end = start + 1;
    while (end < text.size() && !IsWinAnsi(text[end]) == unicode) ++end;
    run(unicode, text.substr(start, end - start));
    start = end;
  }
}

}  // namespace

long double TPDFPage::WidthOf(const TWidthTally& tally) const {
  const TWrittenState& written = states_.Current();
  long double width = tally.Sum * fontSize_ / 1000;
  if (written.HorizontalScaling != 100) width = width * written.HorizontalScaling / 100;
  if (written.WordSpacing > 0) width += static_cast<long double>(tally.CountedBlanks()) * written.WordSpacing;
  if (written.CharSpacing > 0) width += static_cast<long double>(tally.Counted()) * written.CharSpacing;
  return width;
}

// ---- Text state

void TPDFPage::SetTextMatrix(long double x, long double y, long double angle) {
  BeginText();
  const long double a = angle * kPi / 180;
  const long double c = std::cos(a) * fontSize_;
  const long double s = std::sin(a) * fontSize_;
  AppendOperator({c, s, -s, c, x, y}, "Tm");
  textAngle_ = angle;
  textX_ = x;
  textY_ = y;
}

void TPDFPage::SetActiveFont(const std::string& fontName, TFontStyles style, long double fontSize,
                             TFontCharset charset) {
  if (fontName != fontName_ || style != fontStyle_ || fontSize != fontSize_) {
    fontName_ = fontName;
    fontStyle_ = style;
    fontSize_ = fontSize;
    fontChanged_ = true;
  }
  fontCharset_ = charset == DEFAULT_CHARSET ? SystemFontCharset() : charset;
}

void TPDFPage::SelectFont(bool unicode) {
  if (!fontChanged_ && UnicodeFont() == unicode && CurrentFont() != nullptr) return;
  BeginText();
  WriteFontSelection(owner_.Fonts().GetFont(fontName_, fontStyle_, unicode), unicode);
}

void TPDFPage::WriteFontSelection(TPDFFont& font, bool unicode) {
  BeginText();
  usesText_ = true;
  if (std::find(pageFonts_.begin(), pageFonts_.end(), &font) == pageFonts_.end()) pageFonts_.push_back(&font);
  AppendLine("/" + font.ResourceName() + " 1 Tf");
  font.MarkUsedOnPage();
  fontChanged_ = false;
  states_.FontWritten(&font, unicode);
}

TPDFFont& TPDFPage::UnicodeRunFont(std::u16string_view run) {
  TPDFFonts& fonts = owner_.Fonts();
  TPDFFont& variant = fonts.GetFont(fontName_, fontStyle_, true);
  if (variant.TTFData() != nullptr) return variant;
  // The face could not be resolved and the lookup gave a standard font,
  // which has no glyphs for these characters.
  if (TPDFFont* fallback = fonts.GetFallbackFont(fontStyle_, run, CurrentFont())) return *fallback;
  return variant;
}

TPDFFont& TPDFPage::SingleByteMeasureFont() {
  if (fontChanged_ || UnicodeFont() || CurrentFont() == nullptr)
    return owner_.Fonts().GetFont(fontName_, fontStyle_, false);
  return *CurrentFont();
}

void TPDFPage::RawSetCharacterSpacing(long double value) {
  if (value == states_.Current().CharSpacing) return;
  BeginText();
  AppendOperator({value}, "Tc");
  states_.Current().CharSpacing = value;
}

void TPDFPage::SetCharacterSpacing(long double value) { RawSetCharacterSpacing(value / scale_); }

void TPDFPage::SetWordSpacing(long double value) {
  const long double v = value / scale_;
  if (v == states_.Current().WordSpacing) return;
  BeginText();
  AppendOperator({v}, "Tw");
  states_.Current().WordSpacing = v;
}

void TPDFPage::SetHorizontalScaling(long double value) {
  if (value == states_.Current().HorizontalScaling) return;
  BeginText();
  AppendOperator({value}, "Tz");
  states_.Current().HorizontalScaling = value;
}

long double TPDFPage::AscentOffset() {
  if (baseLine_) return 0;
  TPDFFont& font = fontChanged_ || CurrentFont() == nullptr ? owner_.Fonts().GetFont(fontName_, fontStyle_, false)
                                                              : *CurrentFont();
  return font.GetAscent() * fontSize_ / 1000;
}

// ---- Text showing

TRealPoint TPDFPage::TextOrigin(long double x, long double y, long double angle, long double d) {
  const long double x0 = ToPageX(x);
  const long double y0 = ToPageY(y);
  if (angle == 0) return {x0, y0 - d};
  const long double a = angle * kPi / 180;
  return {x0 + d * std::sin(a), y0 - d * std::cos(a)};
}

bool TPDFPage::ScansForLinks(long double angle) const {
  return angle == 0 && owner_.AutoCreateURL() && !isForm_;
}

void TPDFPage::TextOut(std::string_view text, long double x, long double y, long double angle) {
  if (text.empty()) return;
  const long double d = AscentOffset();
  const TRealPoint origin = TextOrigin(x, y, angle, d);
  ShowTextAt(text, origin.x, origin.y, angle);
  if (ScansForLinks(angle)) ScanTextForLinks(text, x, y, d);
}

void TPDFPage::TextOutW(std::u16string_view text, long double x, long double y, long double angle) {
  if (text.empty()) return;
  const long double d = AscentOffset();
  const TRealPoint origin = TextOrigin(x, y, angle, d);
  ShowTextWAt(text, origin.x, origin.y, angle);
  if (ScansForLinks(angle)) ScanTextWForLinks(text, x, y, d);
}

void TPDFPage::ShowTextAt(std::string_view text, long double x, long double y, long double angle) {
  SetTextMatrix(x, y, angle);
  ShowText(text);
}

void TPDFPage::ShowTextWAt(std::u16string_view text, long double x, long double y, long double angle) {
  SetTextMatrix(x, y, angle);
  ShowTextW(text);
}

std::u16string TPDFPage::ConvertToUnicode(std::string_view text) const {
  const auto wide = MultiByteToWideChar(static_cast<UINT>(CharsetToCodePage(fontCharset_)), text);
  if (!wide || wide->empty()) throw TPDFException(SCannotConvertToUnicode);
  return *wide;
}

void TPDFPage::ShowText(std::string_view text) {
  usesText_ = true;
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<std::uint8_t>(c) < 32) c = ' ';
  if (fontCharset_ != 0) {
    ShowTextW(ConvertToUnicode(shown));
    return;
  }
  SelectFont(false);
  CurrentFont()->MarkUsedChars(shown);
  AppendLine("(" + EscapeString(shown) + ") Tj");
  if (fontStyle_.Contains(TFontStyle::fsUnderline) || fontStyle_.Contains(TFontStyle::fsStrikeOut))
    DrawDecorations(RawTextWidth(shown));
}

void TPDFPage::ShowTextW(std::u16string_view text) {
  if (text.empty()) return;
  usesText_ = true;
  const bool decorate = fontStyle_.Contains(TFontStyle::fsUnderline) || fontStyle_.Contains(TFontStyle::fsStrikeOut);
  TWidthTally tally;
  ForEachRun(text, [&](bool unicode, std::u16string_view run) {
    if (!unicode) {
      SelectFont(false);
      TPDFFont& font = *CurrentFont();
      std::string bytes;
      for (char16_t c : run) bytes += static_cast<char>(UnicodeToWinAnsi(c));
      font.MarkUsedChars(bytes);
      AppendLine("(" + EscapeString(bytes) + ") Tj");
      for (char b : bytes) tally.Add(font.CodeWidth(static_cast<std::uint8_t>(b)), b == ' ');
      return;
    }
    TPDFFont& font = UnicodeRunFont(run);
    if (fontChanged_ || !UnicodeFont() || CurrentFont() != &font) WriteFontSelection(font, true);
    if (TTTFData* data = font.TTFData()) {
      std::string glyphs;
      for (char16_t c : run) {
        glyphs += WordToHex(data->UseCharGlyph(c));
        tally.Add(data->GetCharWidth(c), false);
      }
      AppendLine("<" + glyphs + "> Tj");
      return;
    }
    // No installed face shows these characters.
    AppendLine("(" + std::string(run.size(), static_cast<char>(kNoGlyphMark)) + ") Tj");
    for (std::size_t i = 0; i < run.size(); ++i) tally.Add(font.CodeWidth(kNoGlyphMark), false);
  });
  if (decorate) DrawDecorations(WidthOf(tally));
}

long double TPDFPage::RawTextWidth(std::string_view text) {
  if (states_.Current().HorizontalScaling <= 0 || text.empty()) return 0;
  if (fontCharset_ != 0) return RawTextWidthW(ConvertToUnicode(text));
  const TPDFFont& font = SingleByteMeasureFont();
  TWidthTally tally;
  for (char b : text) tally.Add(font.CodeWidth(static_cast<std::uint8_t>(b)), b == ' ');
  return WidthOf(tally);
}

void TPDFPage::TallyWidthsW(TWidthTally& tally, std::u16string_view text) {
  ForEachRun(text, [&](bool unicode, std::u16string_view run) {
    if (!unicode) {
      const TPDFFont& font = SingleByteMeasureFont();
      for (char16_t c : run) tally.Add(font.CodeWidth(UnicodeToWinAnsi(c)), c == u' ');
      return;
    }
    const TPDFFont& font = UnicodeRunFont(run);
    for (char16_t c : run) {
      if (const TTTFData* data = font.TTFData())
        tally.Add(data->GetCharWidth(c), false);
      else
        tally.Add(font.CodeWidth(kNoGlyphMark), false);
    }
  });
}

long double TPDFPage::RawTextWidthW(std::u16string_view text) {
  if (text.empty()) return 0;
  TWidthTally tally;
  TallyWidthsW(tally, text);
  return WidthOf(tally);
}

long double TPDFPage::TextWidth(std::string_view text) { return RawTextWidth(text) * scale_; }

long double TPDFPage::TextWidthW(std::u16string_view text) { return ToDeviceX(RawTextWidthW(text)); }

void TPDFPage::DrawDecorations(long double width) {
  const bool underline = fontStyle_.Contains(TFontStyle::fsUnderline);
  const bool strikeOut = fontStyle_.Contains(TFontStyle::fsStrikeOut);
  if (!underline && !strikeOut) return;
  const long double s = fontSize_;
  const long double t = 0.05L * s;
  const long double a = textAngle_ * kDegToRad;
  if (underline) {
    if (textAngle_ == 0)
      RawRectangle(textX_, textY_ - t, width, -t);
    else  // a fixed 3 points below the baseline
      RawRotatedRectangle(textX_ + 3 * std::sin(a), textY_ - 3 * std::cos(a), width, -t, textAngle_);
  }
  if (strikeOut) {
    if (textAngle_ == 0)
      RawRectangle(textX_, textY_ + s / 4, width, t);
    else
      RawRotatedRectangle(textX_ - (s / 4) * std::sin(a), textY_ + (s / 4) * std::cos(a), width, t, textAngle_);
  }
  switch (decorationPaint_) {
    case 1: Stroke(); break;
    case 2: FillAndStroke(); break;
    default: Fill(); break;
  }
}

}  // namespace kelvo
