#include "platform/fonts/FontMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvo {

namespace {

// Aspect of the device the metrics are for: the screen's resolution.
constexpr LONG kDigitizedAspect = 96;
// tmItalic, tmUnderlined, tmStruckOut: nonzero when set.
constexpr BYTE kFlagSet = 0xFF;

// Rounded to the nearest whole number, held within 32 bits whatever the size.
LONG Round(double value) {
  const double r = std::round(value);
  if (!(r > -2147483648.0)) return static_cast<LONG>(-2147483647 - 1);
  if (r > 2147483647.0) return 2147483647;
  return static_cast<LONG>(r);
}
UINT RoundUnsigned(double value) { return static_cast<UINT>(std::max<LONG>(0, Round(value))); }

BYTE SingleByte(int code, bool symbol) {
  if (symbol && code >= 0xF000) code -= 0xF000;
  return static_cast<BYTE>(std::clamp(code, 0, 255));
}

BYTE PitchAndFamily(const TFontFace& face) {
  BYTE family = FF_DONTCARE;
  const PANOSE& panose = face.Metrics().Panose;
  if (face.FixedPitch()) {
    family = FF_MODERN;
  } else if (panose.bFamilyType == 2) {  // Latin text
    family = panose.bSerifStyle >= 11 && panose.bSerifStyle <= 13 ? FF_SWISS : FF_ROMAN;
  } else if (panose.bFamilyType == 3) {
    family = FF_SCRIPT;
  } else if (panose.bFamilyType == 4 || panose.bFamilyType == 5) {
    family = FF_DECORATIVE;
  }
  const BYTE pitch = face.FixedPitch() ? 0 : TMPF_FIXED_PITCH;
  return static_cast<BYTE>(family | pitch | TMPF_VECTOR | TMPF_TRUETYPE);
}

std::uint32_t ToSfntTag(DWORD table) {
  return ((table & 0xFFu) << 24) | ((table & 0xFF00u) << 8) | ((table >> 8) & 0xFF00u) | (table >> 24);
}

}  // namespace

bool GetTextMetricsA(const TRealizedFont& font, TEXTMETRICA& metrics) {
  const TFontFace* face = font.Face();
  if (face == nullptr) return false;
  const TFaceMetrics& m = face->Metrics();
  const double s = font.Scale();
  const double sx = font.XScale();
  TEXTMETRICA tm;
  tm.tmAscent = Round(m.WinAscent * s);
  tm.tmDescent = Round(m.WinDescent * s);
  tm.tmHeight = Round(static_cast<double>(tm.tmAscent) + tm.tmDescent);
  tm.tmInternalLeading = Round(tm.tmHeight - std::round(font.Em()));
  const int lineSpacing = m.HheaAscender - m.HheaDescender + m.HheaLineGap;
  tm.tmExternalLeading = std::max<LONG>(0, Round((lineSpacing - (m.WinAscent + m.WinDescent)) * s));
  tm.tmAveCharWidth = Round(m.AvgCharWidth * sx);
  tm.tmMaxCharWidth = Round(m.AdvanceWidthMax * sx);
  tm.tmWeight = face->Weight();
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = kDigitizedAspect;
  tm.tmDigitizedAspectY = kDigitizedAspect;
  tm.tmFirstChar = SingleByte(m.FirstCharIndex, face->Symbol());
  tm.tmLastChar = SingleByte(m.LastCharIndex, face->Symbol());
  tm.tmDefaultChar = SingleByte(m.DefaultChar, face->Symbol());
  tm.tmBreakChar = SingleByte(m.BreakChar, face->Symbol());
  tm.tmItalic = face->Italic() ? kFlagSet : 0;
  tm.tmUnderlined = font.LogFont().lfUnderline != 0 ? kFlagSet : 0;
  tm.tmStruckOut = font.LogFont().lfStrikeOut != 0 ? kFlagSet : 0;
  tm.tmPitchAndFamily = PitchAndFamily(*face);
  tm.tmCharSet = font.Charset();
  metrics = tm;
  return true;
}

UINT GetOutlineTextMetricsA(const TRealizedFont& font, UINT size, OUTLINETEXTMETRICA* metrics) {
  const TFontFace* face = font.Face();
  if (face == nullptr) return 0;
  if (metrics == nullptr) return sizeof(OUTLINETEXTMETRICA);
  const TFaceMetrics& m = face->Metrics();
  const double s = font.Scale();
  const double sx = font.XScale();
  OUTLINETEXTMETRICA otm;
  if (size >= sizeof(otm.otmSize)) otm.otmSize = metrics->otmSize;
  GetTextMetricsA(font, otm.otmTextMetrics);
  otm.otmPanoseNumber = m.Panose;
  otm.otmfsSelection = m.FsSelection;
  otm.otmfsType = m.FsType;
  otm.otmsCharSlopeRise = m.CaretSlopeRise;
  otm.otmsCharSlopeRun = m.CaretSlopeRun;
  // post holds the angle in degrees as 16.16; GDI reports tenths of a degree.
  otm.otmItalicAngle = Round(m.ItalicAngle / 65536.0 * 10);
  otm.otmEMSquare = static_cast<UINT>(m.UnitsPerEm);
  otm.otmAscent = Round(m.TypoAscender * s);
  otm.otmDescent = Round(m.TypoDescender * s);
  otm.otmLineGap = RoundUnsigned(m.TypoLineGap * s);
  otm.otmsCapEmHeight = RoundUnsigned(m.CapHeight * s);
  otm.otmsXHeight = RoundUnsigned(m.XHeight * s);
  otm.otmrcFontBox = {Round(m.XMin * sx), Round(m.YMax * s), Round(m.XMax * sx), Round(m.YMin * s)};
  otm.otmMacAscent = Round(m.HheaAscender * s);
  otm.otmMacDescent = Round(m.HheaDescender * s);
  otm.otmMacLineGap = RoundUnsigned(m.HheaLineGap * s);
  otm.otmusMinimumPPEM = static_cast<UINT>(m.LowestRecPPEM);
  otm.otmptSubscriptSize = {Round(m.SubscriptXSize * sx), Round(m.SubscriptYSize * s)};
  otm.otmptSubscriptOffset = {Round(m.SubscriptXOffset * sx), Round(m.SubscriptYOffset * s)};
  otm.otmptSuperscriptSize = {Round(m.SuperscriptXSize * sx), Round(m.SuperscriptYSize * s)};
  otm.otmptSuperscriptOffset = {Round(m.SuperscriptXOffset * sx), Round(m.SuperscriptYOffset * s)};
  otm.otmsStrikeoutSize = RoundUnsigned(m.StrikeoutSize * s);
  otm.otmsStrikeoutPosition = Round(m.StrikeoutPosition * s);
  otm.otmsUnderscoreSize = Round(m.UnderlineThickness * s);
  otm.otmsUnderscorePosition = Round(m.UnderlinePosition * s);
  const UINT filled = std::min<UINT>(size, sizeof(OUTLINETEXTMETRICA));
  std::memcpy(metrics, &otm, filled);
  return filled;
}

bool GetCharABCWidthsA(const TRealizedFont& font, UINT first, UINT last, ABC* widths) {
  const TFontFace* face = font.Face();
  if (face == nullptr || widths == nullptr || first > last || last > 255) return false;
  const double sx = font.XScale();
  for (UINT code = first; code <= last; ++code) {
    const WORD glyph = face->GlyphOfChar(font.CharOfAnsiCode(static_cast<BYTE>(code)));
    const TGlyphMetrics g = face->GlyphMetrics(glyph);
    ABC& abc = widths[code - first];
    const LONG advance = Round(g.Advance * sx);
    abc.abcA = Round(g.XMin * sx);
    abc.abcB = RoundUnsigned(g.Width * sx);
    abc.abcC = Round(static_cast<double>(advance) - abc.abcA - static_cast<double>(abc.abcB));
  }
  return true;
}

DWORD GetFontData(const TRealizedFont& font, DWORD table, DWORD offset, void* buffer, DWORD length) {
  const TFontFace* face = font.Face();
  if (face == nullptr) return GDI_ERROR;
  const std::uint32_t tag = ToSfntTag(table);
  const DWORD size = face->TableLength(tag);
  if (size == GDI_ERROR || offset > size) return GDI_ERROR;
  if (buffer == nullptr || length == 0) return size - offset;
  const DWORD count = std::min(length, size - offset);
  return face->ReadTable(tag, offset, buffer, count) ? count : GDI_ERROR;
}

int TextWidth(const TRealizedFont& font, std::string_view text) {
  const TFontFace* face = font.Face();
  if (face == nullptr) return 0;
  std::int64_t width = 0;
  for (char c : text) width += font.GlyphAdvance(face->GlyphOfChar(font.CharOfAnsiCode(static_cast<BYTE>(c))));
  return static_cast<int>(std::min<std::int64_t>(width, 2147483647));
}

int TextWidthW(const TRealizedFont& font, std::u16string_view text) {
  const TFontFace* face = font.Face();
  if (face == nullptr) return 0;
  std::int64_t width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    width += font.GlyphAdvance(face->GlyphOfChar(c));
  }
  return static_cast<int>(std::min<std::int64_t>(width, 2147483647));
}

int TextHeight(const TRealizedFont& font, std::string_view) {
  TEXTMETRICA tm;
  return GetTextMetricsA(font, tm) ? tm.tmHeight : 0;
}

}  // namespace kelvo
