#include "platform/fonts/TRealizedFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "platform/fonts/FontFaceAnsi.h"

namespace kelvo {

namespace {

// The em of a font given no height.
constexpr double kDefaultEm = 12;

LONG RequestedWeight(LONG weight) { return weight <= FW_DONTCARE ? FW_NORMAL : std::min<LONG>(weight, 1000); }

// The style that serves a request. The font resources of a document name
// a style by its bold (weight 600 and more) and italic bits and look for it
// in this order: the style itself, without italic, plain, then the first
// style of the face. Following the same order here makes a selected font use
// the very file whose tables the document embeds. Within the chosen style
// the nearest weight wins, the lighter one on a tie.
const TInstalledFace& ChooseStyle(std::span<const TInstalledFace> styles, LONG weight, bool italic) {
  const bool bold = weight >= FW_SEMIBOLD;
  const std::pair<bool, bool> wanted[] = {{bold, italic}, {bold, false}, {false, false}};
  for (std::size_t step = 0; step < std::size(wanted); ++step) {
    if (step == 1 && !italic) continue;
    const TInstalledFace* best = nullptr;
    for (const TInstalledFace& entry : styles) {
      if (entry.Face->Bold() != wanted[step].first || entry.Face->Italic() != wanted[step].second) continue;
      if (best == nullptr || std::abs(entry.Face->Weight() - weight) < std::abs(best->Face->Weight() - weight))
        best = &entry;
    }
    if (best != nullptr) return *best;
  }
  return styles.front();
}

// The charset a face is realised in: the one asked for when the face has
// it, else ANSI when it has that, else its first.
BYTE RealizedCharset(const TFontFace& face, BYTE requested) {
  if (requested != DEFAULT_CHARSET && face.HasCharset(requested)) return requested;
  if (face.HasCharset(ANSI_CHARSET)) return ANSI_CHARSET;
  return face.Charsets().front();
}

}  // namespace

std::u16string_view FaceNameOf(const LOGFONTW& logFont) {
  std::size_t length = 0;
  while (length < LF_FACESIZE - 1 && logFont.lfFaceName[length] != 0) ++length;
  return std::u16string_view(logFont.lfFaceName, length);
}

LOGFONTW LogFontAToW(const LOGFONTA& logFont) {
  LOGFONTW result;
  result.lfHeight = logFont.lfHeight;
  result.lfWidth = logFont.lfWidth;
  result.lfEscapement = logFont.lfEscapement;
  result.lfOrientation = logFont.lfOrientation;
  result.lfWeight = logFont.lfWeight;
  result.lfItalic = logFont.lfItalic;
  result.lfUnderline = logFont.lfUnderline;
  result.lfStrikeOut = logFont.lfStrikeOut;
  result.lfCharSet = logFont.lfCharSet;
  result.lfOutPrecision = logFont.lfOutPrecision;
  result.lfClipPrecision = logFont.lfClipPrecision;
  result.lfQuality = logFont.lfQuality;
  result.lfPitchAndFamily = logFont.lfPitchAndFamily;
  for (std::size_t i = 0; i < LF_FACESIZE - 1 && logFont.lfFaceName[i] != 0; ++i)
    result.lfFaceName[i] = font_ansi::ToUnicode(static_cast<BYTE>(logFont.lfFaceName[i]));
  return result;
}

TRealizedFont::TRealizedFont(const TFontFace& face, const LOGFONTW& logFont, BYTE charset, bool fallback)
    : face_(&face), fallback_(fallback), logFont_(logFont), charset_(charset) {
  const TFaceMetrics& m = face.Metrics();
  const auto height = static_cast<double>(logFont.lfHeight);
  const int cell = m.WinAscent + m.WinDescent;
  if (logFont.lfHeight < 0)
    em_ = -height;
  else if (logFont.lfHeight > 0)
    em_ = cell > 0 ? height * m.UnitsPerEm / cell : height;
  else
    em_ = kDefaultEm;
  scale_ = em_ / m.UnitsPerEm;
  if (logFont.lfWidth != 0) {
    // The stretch is against the average width GDI reports for the
    // unstretched font, a whole number of pixels.
    const double average = std::max(1.0, std::round(m.AvgCharWidth * scale_));
    stretch_ = std::abs(static_cast<double>(logFont.lfWidth)) / average;
  }
}

TRealizedFont TRealizedFont::RealizeEntry(const TInstalledFace& entry, const LOGFONTW& logFont) {
  TRealizedFont font(*entry.Face, logFont, RealizedCharset(*entry.Face, logFont.lfCharSet), false);
  font.entry_ = &entry;
  return font;
}

TRealizedFont TRealizedFont::Realize(const LOGFONTW& logFont, const TFontFaceList& faces) {
  const std::u16string_view name = FaceNameOf(logFont);
  const LONG weight = RequestedWeight(logFont.lfWeight);
  const bool italic = logFont.lfItalic != 0;
  const std::span<const TInstalledFace> styles = name.empty() ? std::span<const TInstalledFace>() : faces.Find(name);
  if (!styles.empty()) return RealizeEntry(ChooseStyle(styles, weight, italic), logFont);
  const TFontFace* fallback = faces.Fallback(name, weight, italic, logFont.lfCharSet);
  if (fallback == nullptr) return TRealizedFont();
  return TRealizedFont(*fallback, logFont, RealizedCharset(*fallback, logFont.lfCharSet), true);
}

TRealizedFont TRealizedFont::Realize(const LOGFONTA& logFont, const TFontFaceList& faces) {
  return Realize(LogFontAToW(logFont), faces);
}

char16_t TRealizedFont::CharOfAnsiCode(BYTE code) const {
  if (face_ != nullptr && face_->Symbol()) return static_cast<char16_t>(0xF000 + code);
  return font_ansi::ToUnicode(code);
}

int TRealizedFont::GlyphAdvance(WORD glyph) const {
  if (face_ == nullptr) return 0;
  const double advance = std::round(face_->Advance(glyph) * XScale());
  return advance >= 2147483647.0 ? 2147483647 : static_cast<int>(advance);
}

HFONT CreateFontIndirectW(const LOGFONTW& logFont) { return std::make_shared<const TFontObject>(TFontObject{logFont}); }

HFONT CreateFontIndirectA(const LOGFONTA& logFont) { return CreateFontIndirectW(LogFontAToW(logFont)); }

HFONT GetStockFont(int index) {
  if (index != SYSTEM_FONT) return nullptr;
  static const HFONT system = [] {
    LOGFONTW logFont;
    logFont.lfHeight = 16;
    logFont.lfWidth = 7;
    logFont.lfWeight = FW_BOLD;
    logFont.lfCharSet = ANSI_CHARSET;
    logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    const std::u16string_view face = u"System";
    std::copy(face.begin(), face.end(), logFont.lfFaceName);
    return CreateFontIndirectW(logFont);
  }();
  return system;
}

}  // namespace kelvo
