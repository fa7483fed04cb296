#include "metafile/TextRecords.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FontProbes.h"
#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "metafile/TEMWParser.h"
#include "metafile/WorldPath.h"
#include "platform/base/Arith.h"
#include "platform/fonts/CharacterPlacement.h"
#include "platform/fonts/FontMeasure.h"
#include "platform/fonts/TRealizedFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfLayout.h"
#include "platform/text/CodePage.h"

namespace kelvo {

namespace {

using L = TEmrExtTextOutA;
using T = TEmrTextLayout;
constexpr std::size_t kText = L::emrtext;
constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr DWORD kShapingFlags = GCP_DIACRITIC | GCP_GLYPHSHAPE | GCP_REORDER;
constexpr DWORD kGcpResultsSize = 36;

// The font selected in the shadow context, at the size its mapping gives it.
TRealizedFont ShadowFont(HDC dc) { return TRealizedFont::Realize(DeviceLogFont(dc)); }

// Device pixels per logical unit along x and along y in the shadow context.
struct TUnitLengths {
  long double X = 1;
  long double Y = 1;
};

TUnitLengths UnitLengths(HDC dc) {
  const TAffine m = LogicalToDeviceTransform(dc);
  TUnitLengths u{std::hypot(m.m11, m.m12), std::hypot(m.m21, m.m22)};
  if (!(u.X > 0) || !std::isfinite(u.X)) u.X = 1;
  if (!(u.Y > 0) || !std::isfinite(u.Y)) u.Y = 1;
  return u;
}

// The cell height of the selected font in logical units.
long double CellHeight(HDC dc) { return TextHeight(ShadowFont(dc), "Wg") / UnitLengths(dc).Y; }

// A coordinate of the current position, held to 32 bits.
LONG Advanced(LONG position, long double by) {
  const long double moved = static_cast<long double>(position) + static_cast<long double>(Round(by));
  return RoundToInt32(moved);
}

// The code page text is converted with for shaping without world
// transforms.
UINT ShapingCodePage(BYTE charset) {
  switch (charset) {
    case SHIFTJIS_CHARSET: return 932;
    case HANGUL_CHARSET: return 949;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    case GREEK_CHARSET: return 1253;
    case TURKISH_CHARSET: return 1254;
    case VIETNAMESE_CHARSET: return 1258;
    case BALTIC_CHARSET: return 1257;
    case RUSSIAN_CHARSET: return 1251;
    case EASTEUROPE_CHARSET: return 1250;
    default: return 1252;
  }
}

bool HasCombiningMark(std::u16string_view text) {
  for (char16_t c : text)
    if (c >= 0x0300 && c <= 0x036F) return true;
  return false;
}

// The glyphs of text whose combining marks the font composes with their
// base letters; none when the placement fails or composes nothing.
std::optional<std::vector<std::uint16_t>> ShapedGlyphs(const TEMWParser& parser, std::u16string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  const TRealizedFont font = ShadowFont(parser.ShadowDC());
  std::vector<WCHAR> glyphs;
  UINT count = 0;
  if (parser.DCKeepsTransform()) {
    glyphs.resize(text.size());
    GCP_RESULTSW results;
    results.lStructSize = kGcpResultsSize;
    results.lpGlyphs = glyphs.data();
    results.nGlyphs = static_cast<UINT>(text.size());
    results.nMaxFit = static_cast<INT>(text.size());
    if (GetCharacterPlacementW(font, text.data(), static_cast<int>(text.size()), 0, results, kShapingFlags) == 0)
      return std::nullopt;
    if (results.nGlyphs == text.size()) return std::nullopt;
    count = results.nGlyphs;
  } else {
    BYTE charset = parser.Text().Font.lfCharSet;
    if (charset == DEFAULT_CHARSET) charset = SystemFontCharset();
    const std::string bytes = WideCharToMultiByte(ShapingCodePage(charset), text);
    if (bytes.empty()) return std::nullopt;
    glyphs.resize(bytes.size());
    GCP_RESULTSA results;
    results.lStructSize = kGcpResultsSize;
    results.lpGlyphs = glyphs.data();
    results.nGlyphs = static_cast<UINT>(bytes.size());
    results.nMaxFit = static_cast<INT>(bytes.size());
    if (GetCharacterPlacementA(font, bytes.data(), static_cast<int>(bytes.size()), 0, results, kShapingFlags) == 0)
      return std::nullopt;
    if (results.nGlyphs == bytes.size()) return std::nullopt;
    count = results.nGlyphs;
  }
  if (count > glyphs.size()) return std::nullopt;
  return std::vector<std::uint16_t>(glyphs.begin(), glyphs.begin() + count);
}

// A clip level of the text's own, inside the clip in force: the text is
// clipped to both, as Windows clips it.
class TTextClipLevel {
public:
  explicit TTextClipLevel(TEMWParser& parser) : parser_(parser) {}

  void Open(const TLogicalBox& box, bool opaque) {
    TPDFPage& page = parser_.Page();
    fillAtSave_ = parser_.LastFillColor();
    page.GStateSave();
    page.NewPath();
    if (opaque) parser_.ApplyBackgroundColor();
    TWorldPath::RectangleFigure(parser_, box);
    page.Clip();
    if (opaque)
      page.Fill();
    else
      page.NewPath();
  }

  // The "Q" takes back the colours and the font written for the text.
  void Close() {
    parser_.Page().GStateRestore();
    parser_.FillColorRestored(fillAtSave_);
    parser_.SetStateDirty(true);
  }

private:
  TEMWParser& parser_;
  COLORREF fillAtSave_ = 0;
};

TLogicalBox BoxOf(const RECTL& r) {
  return {static_cast<long double>(r.left), static_cast<long double>(r.top), static_cast<long double>(r.right),
          static_cast<long double>(r.bottom)};
}

// The origin of text of Width (logical units) drawn at (X, Y) by the
// alignment, in page device units; sets the page's baseline rule.
TRealPoint AlignedOrigin(TEMWParser& parser, long double x, long double y, long double width) {
  TPDFPage& page = parser.Page();
  const TMirrorText& text = parser.Text();
  const LONG escapement = text.Font.lfEscapement;
  if (escapement == 0) {
    long double top = y;
    if (text.VerticalAlign == 1) page.SetBaseLine(true);
    if (text.VerticalAlign == 2) top = y - CellHeight(parser.ShadowDC());
    long double left = x;
    if (text.HorizontalAlign == 1) left = x - width / 2;
    if (text.HorizontalAlign == 2) left = x - width;
    return parser.MapPoint(left, top);
  }
  if (text.VerticalAlign != 0 || text.HorizontalAlign != 0) {
    const long double h = text.VerticalAlign == 0 ? 0 : CellHeight(parser.ShadowDC());
    const long double w = text.HorizontalAlign == 1 ? width / 2 : text.HorizontalAlign == 2 ? width : 0;
    const long double a = escapement * kPi / 1800;
    if (h == 0) {
      x -= std::cos(a) * w;
      y += std::sin(a) * w;
    } else {
      const long double r = std::sqrt(w * w + h * h);
      const long double b = std::asin(h / r);
      x -= std::cos(a - b) * r;
      y += std::sin(a - b) * r;
    }
  }
  return parser.MapPoint(x, y);
}

// Where the text starts in logical units: the reference point, or the
// current position, which the text then moves on by its width.
TRealPoint TextStart(TEMWParser& parser, POINTL reference, long double width) {
  const TMirrorText& text = parser.Text();
  if (!text.UpdateCP) return {static_cast<long double>(reference.x), static_cast<long double>(reference.y)};
  TPoint p = parser.Path().CurrentPos;
  const TRealPoint start{static_cast<long double>(p.X), static_cast<long double>(p.Y)};
  if (text.Font.lfEscapement != 0) {
    const long double a = text.Font.lfEscapement * kPi / 1800;
    p.X = Advanced(p.X, std::cos(a) * width);
    p.Y = Advanced(p.Y, -(std::sin(a) * width));
  } else {
    p.X = Advanced(p.X, width);
  }
  parser.SetCurrentPos(p);
  return start;
}

// The angle of the text on the page in degrees, counter-clockwise: its
// escapement, turned further by a world transform that turns the axes.
// (Mirroring mappings keep the text upright, as they always have.)
long double TextAngle(const TEMWParser& parser, TRealPoint at) {
  const long double escapement = static_cast<long double>(parser.Text().Font.lfEscapement) / 10;
  if (parser.World().AxisAligned()) return escapement;
  const long double a = escapement * kPi / 180;
  // The direction of the baseline in logical units, y down.
  const TRealPoint along = parser.MapPoint(at.x + std::cos(a), at.y - std::sin(a));
  const TRealPoint from = parser.MapPoint(at.x, at.y);
  return std::atan2(-(along.y - from.y), along.x - from.x) * 180 / kPi;
}

// How long a logical unit of the font's height comes out on the page: the
// world transform's scale of the y axis, whichever way it points.
long double FontScale(const TMirrorWorld& world) { return std::hypot(world.M21, world.ScaleY); }

}  // namespace

void HandleExtTextOut(TEMWParser& parser, const TEmfRecord& record) {
  const bool wide = record.Type() == EMR_EXTTEXTOUTW;
  const POINTL reference = record.Point(kText + T::ptlReference);
  const DWORD nChars = record.U32(kText + T::nChars);
  const DWORD offString = record.U32(kText + T::offString);
  const DWORD options = record.U32(kText + T::fOptions);
  const RECTL rcl = record.Rect(kText + T::rcl);
  const DWORD offDx = record.U32(kText + T::offDx);
  // With ETO_PDY every character has an x and a y advance.
  const bool pairs = (options & ETO_PDY) != 0;
  const bool hasDx = offDx != 0 && nChars > 0;
  // Characters or advances that the record does not hold: nothing is
  // drawn, and the count is not used.
  if (nChars > 0 && !record.Fits(offString, nChars, wide ? 2 : 1)) return;
  if (hasDx && !record.Fits(offDx, nChars, pairs ? 8 : 4)) return;

  TPDFPage& page = parser.Page();
  page.SetBaseLine(false);
  bool glyphs = wide && (options & ETO_GLYPH_INDEX) != 0;

  std::optional<TTextClipLevel> level;
  const bool clipped = (options & ETO_CLIPPED) != 0;
  const bool opaqueOption = (options & ETO_OPAQUE) != 0;
  if (!parser.Path().InPath && (clipped || opaqueOption || parser.Text().OpaqueBackground)) {
    const bool opaque = (opaqueOption || parser.Text().OpaqueBackground) &&
                        static_cast<std::int64_t>(rcl.right) - rcl.left > 0 &&
                        static_cast<std::int64_t>(rcl.bottom) - rcl.top > 0;
    if (clipped && nChars > 0) {
      level.emplace(parser);
      level->Open(BoxOf(rcl), opaque);
    } else if (opaque) {
      parser.ApplyBackgroundColor();
      page.NewPath();
      TWorldPath::RectangleFigure(parser, BoxOf(rcl));
      page.Fill();
    }
  }
  if (nChars == 0) return;

  parser.ApplyTextColor();
  parser.SelectFont();

  std::string bytes;
  std::u16string units;
  if (wide) {
    units.resize(nChars);
    for (std::size_t i = 0; i < nChars; ++i) units[i] = static_cast<char16_t>(record.U16(offString + 2 * i));
  } else {
    const auto slice = record.Slice(offString, nChars);
    bytes.assign(slice.begin(), slice.end());
  }
  std::vector<long double> dx;
  std::vector<long double> dy;
  if (hasDx) {
    dx.resize(nChars);
    if (pairs) dy.resize(nChars);
    for (std::size_t i = 0; i < nChars; ++i) {
      dx[i] = record.I32(offDx + (pairs ? 8 : 4) * i);
      if (pairs) dy[i] = record.I32(offDx + 8 * i + 4);
    }
  }

  std::vector<std::uint16_t> glyphIndices;
  // A shaped text is shown at its glyphs' own advances: there are no
  // longer as many glyphs as advances.
  bool shaped = false;
  if (glyphs) {
    glyphIndices.assign(units.begin(), units.end());
  } else if (wide && HasCombiningMark(units)) {
    if (auto composed = ShapedGlyphs(parser, units)) {
      glyphIndices = std::move(*composed);
      glyphs = true;
      shaped = true;
    }
  }

  // The width of the text in logical units: the sum of its advances, else
  // its extent in the selected font.
  long double width = 0;
  if (hasDx) {
    for (long double d : dx) width += d;
  } else {
    const TRealizedFont font = ShadowFont(parser.ShadowDC());
    width = (wide ? TextWidthW(font, units) : TextWidth(font, bytes)) / UnitLengths(parser.ShadowDC()).X;
  }
  std::vector<float> adv;
  std::vector<float> advY;
  if (hasDx && !shaped) {
    // The advances are distances along x: a world transform that scales x
    // and y apart must not move the characters off the places that the
    // reference points of the records around them give.
    const long double xUnit = parser.World().WidthScale() * parser.ScaleFactorX() * parser.FactorX();
    // Vertical advances run along logical y, as the mapping turns it.
    const long double yUnit =
        parser.World().AxisAligned()
            ? parser.MapY(true, 1) - parser.MapY(true, 0)
            : (parser.LogicalToDeviceY(1) - parser.LogicalToDeviceY(0)) * FontScale(parser.World()) * parser.FactorY();
    adv.resize(nChars);
    for (std::size_t i = 0; i < nChars; ++i) adv[i] = static_cast<float>(xUnit * dx[i]);
    if (pairs) {
      advY.resize(nChars);
      for (std::size_t i = 0; i < nChars; ++i) advY[i] = static_cast<float>(yUnit * dy[i]);
    }
  }

  const TRealPoint start = TextStart(parser, reference, width);
  const TRealPoint origin = AlignedOrigin(parser, start.x, start.y, width);
  const long double angle = TextAngle(parser, start);
  if (glyphs)
    page.ExtGlyphTextOut(glyphIndices, origin.x, origin.y, angle, adv, advY);
  else if (wide)
    page.ExtTextOutW(units, origin.x, origin.y, angle, adv, advY);
  else
    page.ExtTextOut(bytes, adv, origin.x, origin.y, angle, advY);

  if (level) level->Close();
}

void HandleSmallTextOut(TEMWParser& parser, const TEmfRecord& record) {
  using S = TEmrSmallTextOut;
  constexpr std::size_t kRect = S::FixedSize;
  constexpr std::size_t kRectSize = 16;
  const DWORD count = record.U32(S::cChars);
  if (count == 0) return;
  const DWORD options = record.U32(S::fuOptions);
  const bool hasRect = (options & ETO_NO_RECT) == 0;
  const bool bytesOnly = (options & ETO_SMALL_CHARS) != 0;
  const std::size_t offText = hasRect ? kRect + kRectSize : kRect;
  if (!record.Fits(offText, count, bytesOnly ? 1 : 2)) return;

  // A rectangle that encloses nothing (files write (0, 0, -1, -1) for no
  // bounds) would clip the whole text away.
  const RECTL bounds = record.Rect(kRect);
  const bool encloses = static_cast<std::int64_t>(bounds.right) - bounds.left > 0 &&
                        static_cast<std::int64_t>(bounds.bottom) - bounds.top > 0;
  std::optional<TTextClipLevel> level;
  if (hasRect && encloses) {
    level.emplace(parser);
    level->Open(BoxOf(bounds), false);
  }
  TPDFPage& page = parser.Page();
  const TRealPoint at{static_cast<long double>(record.I32(S::x)), static_cast<long double>(record.I32(S::y))};
  const TRealPoint origin = parser.MapPoint(at.x, at.y);
  const long double x = origin.x;
  const long double y = origin.y;
  parser.ApplyTextColor();
  parser.SelectFont();
  const long double angle = TextAngle(parser, at);
  if (bytesOnly) {
    const auto slice = record.Slice(offText, count);
    page.TextOut(std::string(slice.begin(), slice.end()), x, y, angle);
  } else {
    std::u16string units(count, u'\0');
    for (std::size_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>(record.U16(offText + 2 * i));
    page.TextOutW(units, x, y, angle);
  }
  if (level) level->Close();
}

// ---- Font selection

void TEMWParser::SelectFont() {
  if (!stateDirty_) return;
  stateDirty_ = false;
  LOGFONTA& font = text_.Font;

  TFontStyles style;
  if (font.lfWeight >= 600) style.Include(TFontStyle::fsBold);
  if (font.lfItalic != 0) style.Include(TFontStyle::fsItalic);
  if (font.lfStrikeOut != 0) style.Include(TFontStyle::fsStrikeOut);
  if (font.lfUnderline != 0) style.Include(TFontStyle::fsUnderline);

  std::size_t length = 0;
  while (length < LF_FACESIZE && font.lfFaceName[length] != '\0') ++length;
  const std::string face(font.lfFaceName, length);
  std::string upper = face;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');

  bool subst = upper == "HELVETICA" && font.lfCharSet != ANSI_CHARSET;
  std::string substName;
  if (upper == "WINGDINGS") font.lfCharSet = SYMBOL_CHARSET;
  if (!IsTrueTypeFace(face, font.lfCharSet)) {
    if (font.lfCharSet == SystemFontCharset() && IsTrueTypeFace(face, DEFAULT_CHARSET)) {
      font.lfCharSet = DEFAULT_CHARSET;
    } else {
      subst = true;
      substName = FindFontForCharset(font.lfCharSet);
    }
  }

  // The character height in points at the reference device's resolution.
  const int referencePixels = GetDeviceCaps(page_.Owner().ReferenceDC(), LOGPIXELSY);
  int points = 0;
  if (font.lfHeight < 0) {
    const std::int64_t height = -static_cast<std::int64_t>(font.lfHeight);
    points = MulDiv(static_cast<std::int32_t>(std::min<std::int64_t>(height, std::numeric_limits<std::int32_t>::max())),
                    72, referencePixels);
  } else {
    TEXTMETRICA metrics;
    if (GetTextMetricsA(ShadowFont(shadowDC_), metrics)) {
      const long double characterHeight =
          static_cast<long double>(metrics.tmHeight - metrics.tmInternalLeading) / UnitLengths(shadowDC_).Y;
      points = MulDiv(RoundToInt32(characterHeight), 72, referencePixels);
    }
  }
  const long double size = FontScale(world_) * points * ScaleFactorY();

  std::string name = face;
  TFontCharset charset = ANSI_CHARSET;
  if (subst) {
    charset = font.lfCharSet;
    if (upper == "COURIER") {
      name = "Courier New";
    } else if (upper == "TIMES") {
      name = "Times New Roman";
    } else if (!substName.empty()) {
      name = substName;
    } else {
      name = "Arial";
      charset = ANSI_CHARSET;
    }
  }
  page_.SetActiveFont(name, style, size, charset);

  if (font.lfWidth == 0) {
    page_.SetHorizontalScaling(100);
    return;
  }
  // The width of "A" at the font's own width over that at its natural one.
  LOGFONTA natural = font;
  natural.lfWidth = 0;
  const int wide = TextWidth(TRealizedFont::Realize(font), "A");
  const int plain = TextWidth(TRealizedFont::Realize(natural), "A");
  page_.SetHorizontalScaling(plain > 0 ? static_cast<long double>(wide) / plain * 100 : 100);
}

}  // namespace kelvo
