#include "core/FontProbes.h"

#include <algorithm>
#include <cstring>

#include "platform/fonts/FontFaceEnum.h"
#include "platform/fonts/FontFaceList.h"
#include "platform/fonts/FontMeasure.h"
#include "platform/fonts/TRealizedFont.h"

namespace kelvo {

namespace {

// The state of the face and style resolution, shared with its callback.
struct TFontInfo {
  std::string Name;
  TFontStyles Style;
  bool Mismatch = true;
  bool FirstItalic = false;
  bool FirstBold = false;
  int Count = 0;
};

LOGFONTA EnumerationLogFont(std::string_view faceName, TFontCharset charset) {
  LOGFONTA lf;
  lf.lfCharSet = charset;
  std::copy_n(faceName.begin(), std::min(faceName.size(), LF_FACESIZE - 1), lf.lfFaceName);
  return lf;
}

std::string AnsiFaceName(const LOGFONTA& logFont) {
  const char* name = logFont.lfFaceName;
  return std::string(name, strnlen(name, LF_FACESIZE - 1));
}

int ResolveCallback(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD fontType, LPARAM lParam) {
  auto& info = *reinterpret_cast<TFontInfo*>(lParam);
  if (fontType != TRUETYPE_FONTTYPE) return 1;
  info.Name = AnsiFaceName(*logFont);
  const bool bold = logFont->lfWeight >= FW_SEMIBOLD;
  const bool italic = logFont->lfItalic != 0;
  if (info.Count == 0) {
    info.FirstBold = bold;
    info.FirstItalic = italic;
  }
  ++info.Count;
  info.Mismatch = bold != info.Style.Contains(TFontStyle::fsBold) || italic != info.Style.Contains(TFontStyle::fsItalic);
  return info.Mismatch ? 1 : 0;
}

int FirstIsTrueTypeCallback(const LOGFONTA*, const TEXTMETRICA*, DWORD fontType, LPARAM lParam) {
  *reinterpret_cast<bool*>(lParam) = fontType == TRUETYPE_FONTTYPE;
  return 0;
}

struct TCharsetSearch {
  BYTE Charset = 0;
  bool Found = false;
};

int SameCharsetCallback(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD, LPARAM lParam) {
  auto& search = *reinterpret_cast<TCharsetSearch*>(lParam);
  if (logFont->lfCharSet != search.Charset) return 1;
  search.Found = true;
  return 0;
}

int FaceForCharsetCallback(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD fontType, LPARAM lParam) {
  if (fontType != TRUETYPE_FONTTYPE) return 1;
  const std::string name = AnsiFaceName(*logFont);
  TCharsetSearch search{logFont->lfCharSet, false};
  EnumFontFamiliesExA(EnumerationLogFont(name, DEFAULT_CHARSET), SameCharsetCallback,
                      reinterpret_cast<LPARAM>(&search));
  if (!search.Found) return 1;
  *reinterpret_cast<std::string*>(lParam) = name;
  return 0;
}

}  // namespace

bool ResolveFontFace(std::string& name, TFontStyles& style) {
  TFontInfo info;
  info.Name = name;
  info.Style = style;
  const LOGFONTA lf = EnumerationLogFont(name, DEFAULT_CHARSET);
  auto enumerate = [&] { EnumFontFamiliesExA(lf, ResolveCallback, reinterpret_cast<LPARAM>(&info)); };
  enumerate();
  if (info.Count != 0 && info.Mismatch) {
    // Relax the style one step at a time; an italic request never tries bold.
    if (style.Contains(TFontStyle::fsItalic)) {
      info.Style = style;
      info.Style.Exclude(TFontStyle::fsItalic);
      enumerate();
    }
    if (info.Mismatch && style.Contains(TFontStyle::fsBold)) {
      info.Style.Exclude(TFontStyle::fsBold);
      enumerate();
    }
    if (info.Mismatch) {
      info.Style = {};
      enumerate();
    }
    if (info.Mismatch) {
      info.Style = {};
      if (info.FirstBold) info.Style.Include(TFontStyle::fsBold);
      if (info.FirstItalic) info.Style.Include(TFontStyle::fsItalic);
      enumerate();
    }
  }
  if (info.Mismatch) return false;
  name = info.Name;
  style = info.Style;
  return true;
}

bool IsTrueTypeFace(std::string_view faceName, TFontCharset charset) {
  if (faceName.empty()) return false;
  bool trueType = false;
  EnumFontFamiliesExA(EnumerationLogFont(faceName, charset), FirstIsTrueTypeCallback,
                      reinterpret_cast<LPARAM>(&trueType));
  return trueType;
}

std::string FindFontForCharset(TFontCharset charset) {
  if (charset == DEFAULT_CHARSET) charset = SystemFontCharset();
  std::string face;
  EnumFontFamiliesExA(EnumerationLogFont({}, charset), FaceForCharsetCallback, reinterpret_cast<LPARAM>(&face));
  return face;
}

TFontCharset SystemFontCharset() {
  // The installed faces do not change while the process runs.
  static const TFontCharset charset = [] {
    const HFONT font = GetStockFont(SYSTEM_FONT);
    TEXTMETRICA tm;
    if (!font || !GetTextMetricsA(TRealizedFont::Realize(font->LogFont), tm)) return DEFAULT_CHARSET;
    return tm.tmCharSet;
  }();
  return charset;
}

std::string FindFallbackFace(std::u16string_view chars, std::string_view preferred) {
  const std::vector<TInstalledFace>& faces = TFontFaceList::Installed().Faces();
  const TInstalledFace* best = nullptr;
  std::size_t bestShown = 0;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const TInstalledFace& entry = faces[i];
    // Each family once, in its first style, under its own name: an alias
    // of a metric-compatible face is that face again.
    if (entry.Substituted) continue;
    if (i > 0 && TFontFaceList::FoldName(faces[i - 1].Name) == TFontFaceList::FoldName(entry.Name)) continue;
    const TFontFace& face = *entry.Face;
    std::size_t shown = 0;
    for (char16_t c : chars)
      if (face.GlyphOfChar(c) != 0) ++shown;
    if (shown == 0) continue;
    bool better = best == nullptr || shown > bestShown;
    if (!better && shown == bestShown && best->AnsiName != preferred) {
      better = entry.AnsiName == preferred || face.GlyphCount() > best->Face->GlyphCount();
    }
    if (better) {
      best = &entry;
      bestShown = shown;
    }
  }
  return best != nullptr ? best->AnsiName : std::string();
}

}  // namespace kelvo
