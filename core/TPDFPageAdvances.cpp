#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "core/PdfSyntax.h"
#include "core/TPDFDocument.h"
#include "core/TPDFFont.h"
#include "core/TPDFFonts.h"
#include "core/TPDFPage.h"
#include "core/TWidthTally.h"
#include "core/TextHelpers.h"
#include "fonts/TTTFData.h"

// Text shown at the advances its caller laid it out with: each character
// stands where the advances put it, whatever the font's own widths say.
namespace kelvo {

namespace {

// How far (in units of the font size) a character's own advance may miss
// the given one and still be placed by the font.
constexpr long double kAdvanceTolerance = 0.1L;
// Where no installed face shows a character, it is written as this
// single-byte code, so that the text keeps its length and its place.
constexpr std::uint8_t kNoGlyphMark = '?';

bool Decorated(TFontStyles style) {
  return style.Contains(TFontStyle::fsUnderline) || style.Contains(TFontStyle::fsStrikeOut);
}

}  // namespace

// Units of one kind share a run. Begin selects the font of a run that
// starts at a unit and says whether the run is written as a literal string
// (else as hexadecimal glyph indices); Take appends a unit's text to the
// run and returns its own advance in thousandths of the font size.
struct TPDFPage::TRunSource {
  std::function<int(std::size_t)> Kind;
  std::function<bool(std::size_t)> Begin;
  std::function<long double(std::size_t, std::string&)> Take;
};

void TPDFPage::ShowAdvanceRuns(std::size_t count, const TTextAdvances& advances, TRunSource& source) {
  std::size_t pos = 0;
  while (pos < count) {
    long double natural = 0;
    long double wanted = 0;
    long double wantedY = 0;
    long long n = 0;
    const int kind = source.Kind(pos);
    const bool literal = source.Begin(pos);
    std::string text;
    // The mean difference over the characters the font placed.
    const auto spread = [&] {
      if (n > 0) RawSetCharacterSpacing((wanted - natural) / static_cast<long double>(n));
    };
    while (true) {
      if (pos == count || source.Kind(pos) != kind) {
        spread();
        break;
      }
      long double v = source.Take(pos, text) / 1000;
      const long double scaling = states_.Current().HorizontalScaling;
      if (scaling != 100) v = v * scaling / 100;
      const long double a = advances.X(pos);
      const long double ay = advances.Y(pos);
      if (std::fabs(v - a) <= kAdvanceTolerance) {
        natural += v;
        wanted += a;
        wantedY += ay;
        ++pos;
        ++n;
        // A character that moves off the line ends its run: the next one
        // starts where "Td" puts it.
        if (ay != 0) {
          spread();
          break;
        }
        continue;
      }
      // The font misses this character's advance: it ends the run.
      spread();
      wanted += a;
      wantedY += ay;
      ++pos;
      ++n;
      break;
    }
    AppendLine(literal ? "(" + EscapeString(text) + ") Tj" : "<" + text + "> Tj");
    if (pos == count) break;
    AppendOperator({wanted, wantedY}, "Td");
  }
}

void TPDFPage::ExtTextOut(std::string_view text, std::span<const float> dx, long double x, long double y,
                          long double angle, std::span<const float> dy) {
  if (text.empty()) return;
  if (dx.empty()) {
    TextOut(text, x, y, angle);
    return;
  }
  const TTextAdvances advances = TTextAdvances::FromDevice(dx, dy, text.size(), scale_, fontSize_);
  const long double d = AscentOffset();
  const TRealPoint origin = TextOrigin(x, y, angle, d);
  ShowTextDxAt(text, advances, origin.x, origin.y, angle);
  if (ScansForLinks(angle)) ScanAdvancesForLinks(text, dx, x, y, d);
}

void TPDFPage::ExtTextOutW(std::u16string_view text, long double x, long double y, long double angle,
                           std::span<const float> dx, std::span<const float> dy) {
  if (text.empty()) return;
  if (dx.empty()) {
    TextOutW(text, x, y, angle);
    return;
  }
  const TTextAdvances advances = TTextAdvances::FromDevice(dx, dy, text.size(), scale_, fontSize_);
  const long double d = AscentOffset();
  const TRealPoint origin = TextOrigin(x, y, angle, d);
  ShowTextWDxAt(text, origin.x, origin.y, angle, advances);
  if (ScansForLinks(angle)) {
    std::string low(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) low[i] = static_cast<char>(text[i] & 0xFF);
    ScanAdvancesForLinks(low, dx, x, y, d);
  }
}

void TPDFPage::ExtGlyphTextOut(std::span<const std::uint16_t> glyphs, long double x, long double y,
                               long double angle, std::span<const float> dx, std::span<const float> dy) {
  if (glyphs.empty()) return;
  const long double d = AscentOffset();
  const TRealPoint origin = TextOrigin(x, y, angle, d);
  if (dx.empty()) {
    ShowGlyphsAt(glyphs, origin.x, origin.y, angle, nullptr);
    return;
  }
  const TTextAdvances advances = TTextAdvances::FromDevice(dx, dy, glyphs.size(), scale_, fontSize_);
  ShowGlyphsAt(glyphs, origin.x, origin.y, angle, &advances);
}

void TPDFPage::ShowTextDxAt(std::string_view text, const TTextAdvances& advances, long double x, long double y,
                            long double angle) {
  SetTextMatrix(x, y, angle);
  ShowTextDx(text, advances);
}

void TPDFPage::ShowTextWDxAt(std::u16string_view text, long double x, long double y, long double angle,
                             const TTextAdvances& advances) {
  SetTextMatrix(x, y, angle);
  ShowTextWDx(text, advances);
}

void TPDFPage::ShowGlyphsAt(std::span<const std::uint16_t> glyphs, long double x, long double y, long double angle,
                            const TTextAdvances* advances) {
  SetTextMatrix(x, y, angle);
  ShowGlyphs(glyphs, advances);
}

void TPDFPage::ShowTextDx(std::string_view text, const TTextAdvances& advances) {
  if (text.empty()) return;
  usesText_ = true;
  SetHorizontalScaling(100);
  SetWordSpacing(0);
  SetCharacterSpacing(0);
  if (fontCharset_ != 0) {
    // The k-th code unit takes the k-th advance.
    ShowTextWDx(ConvertToUnicode(text), advances);
    return;
  }
  SelectFont(false);
  CurrentFont()->MarkUsedChars(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    AppendLine("(" + EscapeString(text.substr(i, 1)) + ") Tj " + FormatOperand(advances.X(i)) + " " +
               FormatOperand(advances.Y(i)) + " Td");
  }
  if (Decorated(fontStyle_)) DrawDecorations(advances.SumX(text.size()) * fontSize_);
}

void TPDFPage::ShowTextWDx(std::u16string_view text, const TTextAdvances& advances) {
  if (text.empty()) return;
  usesText_ = true;
  SetWordSpacing(0);
  // The font of the stretch of Unicode characters that a run belongs to,
  // found once per stretch: a stretch may be cut into many runs.
  std::size_t stretchEnd = 0;
  TPDFFont* font = nullptr;
  TRunSource source{
      [&](std::size_t pos) { return IsWinAnsi(text[pos]) ? 0 : 1; },
      [&](std::size_t pos) {
        if (IsWinAnsi(text[pos])) {
          SelectFont(false);
          font = CurrentFont();
          return true;
        }
        if (pos >= stretchEnd) {
          stretchEnd = pos + 1;
          while (stretchEnd < text.size() && !IsWinAnsi(text[stretchEnd])) ++stretchEnd;
          font = &UnicodeRunFont(text.substr(pos, stretchEnd - pos));
        }
        if (fontChanged_ || !UnicodeFont() || CurrentFont() != font) WriteFontSelection(*font, true);
        return font->TTFData() == nullptr;
      },
      [&](std::size_t pos, std::string& run) -> long double {
        const char16_t u = text[pos];
        if (IsWinAnsi(u)) {
          std::uint8_t b = UnicodeToWinAnsi(u);
          const long double width = font->CodeWidth(b);
          // The blank is written; the control code's width was measured.
          if (b < 32) b = 32;
          run += static_cast<char>(b);
          font->MarkUsedChar(b);
          return width;
        }
        if (TTTFData* data = font->TTFData()) {
          run += WordToHex(data->UseCharGlyph(u));
          return data->GetCharWidth(u);
        }
        run += static_cast<char>(kNoGlyphMark);
        return font->CodeWidth(kNoGlyphMark);
      }};
  ShowAdvanceRuns(text.size(), advances, source);
  if (Decorated(fontStyle_)) DrawDecorations(advances.SumX(text.size()) * fontSize_);
}

void TPDFPage::ShowGlyphs(std::span<const std::uint16_t> glyphs, const TTextAdvances* advances) {
  if (glyphs.empty()) return;
  usesText_ = true;
  SelectFont(true);
  TPDFFont& font = *CurrentFont();
  TTTFData* data = font.TTFData();
  // Glyph indices mean nothing without the face's own glyphs.
  const auto take = [&](std::uint16_t glyph, std::string& run, bool& blank) -> long double {
    if (data == nullptr) {
      run += static_cast<char>(kNoGlyphMark);
      blank = false;
      return font.CodeWidth(kNoGlyphMark);
    }
    TTTFCharRecord& record = data->FindCharByGlyph(glyph);
    record.Used = 1;
    run += WordToHex(glyph);
    blank = record.Code == 32;
    return record.Width;
  };
  const bool decorate = Decorated(fontStyle_);
  if (advances == nullptr) {
    std::string run;
    long double sum = 0;
    long long blanks = 0;
    for (std::uint16_t glyph : glyphs) {
      bool blank = false;
      sum += take(glyph, run, blank);
      if (blank) ++blanks;
    }
    AppendLine(data == nullptr ? "(" + run + ") Tj" : "<" + run + "> Tj");
    if (!decorate) return;
    const TWrittenState& written = states_.Current();
    long double width = sum * fontSize_ / 1000;
    if (written.HorizontalScaling != 100) width = width * written.HorizontalScaling / 100;
    if (written.WordSpacing > 0) width += static_cast<long double>(blanks) * written.WordSpacing;
    if (written.CharSpacing > 0) width += static_cast<long double>(glyphs.size()) * written.CharSpacing;
    DrawDecorations(width);
    return;
  }
  SetWordSpacing(0);
  TRunSource source{[](std::size_t) { return 0; }, [&](std::size_t) { return data == nullptr; },
                    [&](std::size_t pos, std::string& run) {
                      bool blank = false;
                      return take(glyphs[pos], run, blank);
                    }};
  ShowAdvanceRuns(glyphs.size(), *advances, source);
  if (decorate) DrawDecorations(advances->SumX(glyphs.size()) * fontSize_);
}

}  // namespace kelvo
