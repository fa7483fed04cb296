#pragma once
// The tables of an installed face, read as GDI reads them: a logical font
// of the face name and style at a height of 10 pixels, realised by the font
// mapper, then GetFontData and GetTextMetricsA on it.
#include <string>

#include "fonts/FontStyleBits.h"
#include "fonts/FontTables.h"
#include "platform/fonts/TRealizedFont.h"

namespace kelvo {

class TGdiFontTables : public TFontTables {
public:
  // FaceName is single-byte text (code page 1252); a LOGFONTA holds 31
  // characters of it, so a longer name is cut there. The underline and
  // strike-out bits are passed on like the rest, as they would be to GDI.
  TGdiFontTables(const std::string& faceName, TFontStyleBits style, BYTE charset);

  DWORD GetFontData(DWORD table, DWORD offset, void* buffer, DWORD length) const override;
  bool FixedPitch() const override;

  // The logical font the face was opened with.
  static LOGFONTA LogFontOf(const std::string& faceName, TFontStyleBits style, BYTE charset);

private:
  TRealizedFont font_;
};

}  // namespace kelvo
