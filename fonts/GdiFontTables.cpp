#include "fonts/GdiFontTables.h"

#include <algorithm>

#include "platform/fonts/FontMeasure.h"

namespace kelvo {

namespace {

constexpr LONG kOpeningHeight = -10;

}  // namespace

LOGFONTA TGdiFontTables::LogFontOf(const std::string& faceName, TFontStyleBits style, BYTE charset) {
  LOGFONTA lf;
  lf.lfHeight = kOpeningHeight;
  lf.lfWeight = (style & kStyleBold) != 0 ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style & kStyleItalic) != 0 ? 1 : 0;
  lf.lfUnderline = (style & kStyleUnderline) != 0 ? 1 : 0;
  lf.lfStrikeOut = (style & kStyleStrikeOut) != 0 ? 1 : 0;
  lf.lfCharSet = charset;
  std::copy_n(faceName.begin(), std::min(faceName.size(), LF_FACESIZE - 1), lf.lfFaceName);
  return lf;
}

TGdiFontTables::TGdiFontTables(const std::string& faceName, TFontStyleBits style, BYTE charset)
    : font_(TRealizedFont::Realize(CreateFontIndirectA(LogFontOf(faceName, style, charset))->LogFont)) {}

DWORD TGdiFontTables::GetFontData(DWORD table, DWORD offset, void* buffer, DWORD length) const {
  return kelvo::GetFontData(font_, table, offset, buffer, length);
}

bool TGdiFontTables::FixedPitch() const {
  TEXTMETRICA tm;
  // GDI sets the bit for a variable-pitch face.
  return GetTextMetricsA(font_, tm) && (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
}

}  // namespace kelvo
