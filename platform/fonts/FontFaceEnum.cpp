#include "platform/fonts/FontFaceEnum.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/fonts/FontMeasure.h"
#include "platform/fonts/TRealizedFont.h"

namespace kelvo {

namespace {

// Offers one font to the callback; false when it asks to stop.
bool Offer(const TInstalledFace& entry, BYTE charset, FONTENUMPROCA proc, LPARAM lParam, int& result) {
  const TFontFace& face = *entry.Face;
  LOGFONTW design;
  design.lfHeight = -face.Metrics().UnitsPerEm;
  const TRealizedFont font(face, design, charset, false);
  TEXTMETRICA tm;
  GetTextMetricsA(font, tm);

  LOGFONTA logFont;
  logFont.lfHeight = tm.tmHeight;
  logFont.lfWidth = tm.tmAveCharWidth;
  logFont.lfWeight = face.Weight();
  logFont.lfItalic = face.Italic() ? 1 : 0;
  logFont.lfCharSet = charset;
  logFont.lfPitchAndFamily =
      static_cast<BYTE>((face.FixedPitch() ? FIXED_PITCH : VARIABLE_PITCH) | (tm.tmPitchAndFamily & 0xF0));
  std::memcpy(logFont.lfFaceName, entry.AnsiName.data(), std::min(entry.AnsiName.size(), LF_FACESIZE - 1));
  result = proc(&logFont, &tm, TRUETYPE_FONTTYPE, lParam);
  return result != 0;
}

}  // namespace

int EnumFontFamiliesExA(const LOGFONTA& logFont, FONTENUMPROCA proc, LPARAM lParam, DWORD,
                        const TFontFaceList& faces) {
  int result = 1;
  if (proc == nullptr) return result;
  const LOGFONTW wide = LogFontAToW(logFont);
  const std::u16string_view name = FaceNameOf(wide);
  const BYTE charset = logFont.lfCharSet;

  if (!name.empty()) {
    for (const TInstalledFace& entry : faces.Find(name)) {
      for (BYTE offered : entry.Face->Charsets()) {
        if (charset != DEFAULT_CHARSET && offered != charset) continue;
        if (!Offer(entry, offered, proc, lParam, result)) return result;
      }
    }
    return result;
  }

  // No name: each face once per charset, in its first style that has it.
  std::set<std::pair<std::u16string, BYTE>> offeredFaces;
  for (const TInstalledFace& entry : faces.Faces()) {
    const std::u16string folded = TFontFaceList::FoldName(entry.Name);
    for (BYTE offered : entry.Face->Charsets()) {
      if (charset != DEFAULT_CHARSET && offered != charset) continue;
      if (!offeredFaces.insert({folded, offered}).second) continue;
      if (!Offer(entry, offered, proc, lParam, result)) return result;
    }
  }
  return result;
}

}  // namespace kelvo
