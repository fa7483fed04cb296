#include "metafile/MirrorState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfFormat.h"

namespace kelvo {

namespace {

bool Scalable(int mapMode) { return mapMode == MM_ISOTROPIC || mapMode == MM_ANISOTROPIC; }

// Viewport over window extent; a zero window extent (only a translator
// that has not run yet has one) counts as 1.
long double ExtentRatio(LONG viewport, LONG window) {
  return window != 0 ? static_cast<long double>(viewport) / window : 1;
}

}  // namespace

long double TMirrorMapping::LogicalToDeviceX(long double x) const {
  if (Scalable(MapMode)) return (x - WindowOrg.x) * ExtentRatio(ViewportExt.cx, WindowExt.cx) + ViewportOrg.x;
  return x + ViewportOrg.x;
}

long double TMirrorMapping::LogicalToDeviceY(long double y) const {
  if (Scalable(MapMode)) return (y - WindowOrg.y) * ExtentRatio(ViewportExt.cy, WindowExt.cy) + ViewportOrg.y;
  return y + ViewportOrg.y;
}

long double TMirrorMapping::ScaleFactorX() const {
  return MapMode == MM_TEXT ? 1 : std::fabs(ExtentRatio(ViewportExt.cx, WindowExt.cx));
}

long double TMirrorMapping::ScaleFactorY() const {
  return MapMode == MM_TEXT ? 1 : std::fabs(ExtentRatio(ViewportExt.cy, WindowExt.cy));
}

TLogicalPen TLogicalPen::Of(const LOGPEN& pen) {
  TLogicalPen p;
  p.Style = pen.lopnStyle & PS_STYLE_MASK;
  p.Geometric = pen.lopnWidth.x != 0;
  p.Width = pen.lopnWidth.x;
  p.Color = pen.lopnColor;
  return p;
}

TLogicalPen TLogicalPen::Of(const EXTLOGPEN& pen, std::vector<DWORD> styleEntries) {
  TLogicalPen p;
  p.Style = pen.elpPenStyle & PS_STYLE_MASK;
  p.Geometric = (pen.elpPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
  p.Width = static_cast<LONG>(std::min<DWORD>(pen.elpWidth, std::numeric_limits<LONG>::max()));
  p.Color = pen.elpColor;
  p.EndCap = pen.elpPenStyle & PS_ENDCAP_MASK;
  p.Join = pen.elpPenStyle & PS_JOIN_MASK;
  p.StyleEntries = std::move(styleEntries);
  return p;
}

void TMirrorWorld::Take(const XFORM& x, long double factorX, long double factorY) {
  ScaleX = x.eM11;
  ScaleY = x.eM22;
  M12 = x.eM12;
  M21 = x.eM21;
  OffsetX = factorX * x.eDx;
  OffsetY = factorY * x.eDy;
}

long double TMirrorWorld::WidthScale() const { return std::hypot(ScaleX, M12); }

bool TMirrorText::TakeFont(const LOGFONTA& font) {
  const bool sameFace = std::memcmp(font.lfFaceName, Font.lfFaceName, LF_FACESIZE) == 0;
  const bool sameLook = sameFace && font.lfWeight == Font.lfWeight && font.lfItalic == Font.lfItalic &&
                        font.lfUnderline == Font.lfUnderline && font.lfStrikeOut == Font.lfStrikeOut &&
                        font.lfCharSet == Font.lfCharSet && font.lfHeight == Font.lfHeight;
  if (!sameLook) {
    Font = font;
    return true;
  }
  if (font.lfEscapement != Font.lfEscapement || font.lfOrientation != Font.lfOrientation) Font = font;
  return false;
}

void TMirrorText::TakeAlign(UINT align) {
  switch (align & 6) {
    case TA_LEFT: HorizontalAlign = 0; break;
    case TA_RIGHT: HorizontalAlign = 2; break;
    case TA_CENTER: HorizontalAlign = 1; break;
    default: break;
  }
  switch (align & 24) {
    case TA_TOP: VerticalAlign = 0; break;
    case TA_BOTTOM: VerticalAlign = 2; break;
    case TA_BASELINE: VerticalAlign = 1; break;
    default: break;
  }
  UpdateCP = (align & TA_UPDATECP) != 0;
}

}  // namespace kelvo
