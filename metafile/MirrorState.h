#pragma once
// The translator's mirror of a device context's drawing state, one value
// type per part: the mapping, the world transform's scale and offset, the
// pen, the brush, what text is drawn with, the page's clip level and where
// figures are drawn from. Each holds its fields and the rules that need
// nothing but them; the translator (TEMWParser) holds one of each, keeps
// the page in step with them and takes them back from its shadow device
// context on a restore.
#include <cstddef>
#include <vector>

#include "metafile/ClipRegion.h"
#include "platform/base/WinTypes.h"
#include "platform/fonts/FontTypes.h"
#include "platform/gdi/GdiObjects.h"

namespace kelvo {

// The map mode, window and viewport that coordinates are mapped with. The
// records set them as they give them, in every map mode; only the two
// scalable modes map through the window and the extents, so the metric and
// twips modes are neither scaled nor flipped.
struct TMirrorMapping {
  int MapMode = 0;
  POINTL WindowOrg;
  POINTL ViewportOrg;
  SIZEL WindowExt{0, 0};
  SIZEL ViewportExt{0, 0};

  // Logical units to reference-device pixels, before the world transform.
  long double LogicalToDeviceX(long double x) const;
  long double LogicalToDeviceY(long double y) const;
  // The scale of sizes that are not coordinates: 1 under MM_TEXT, else the
  // magnitude of viewport over window extent.
  long double ScaleFactorX() const;
  long double ScaleFactorY() const;
};

// The world transform in force. Most transforms only scale and move: for
// them the mapping applies the scale and the offset axis by axis. One that
// turns or shears the axes (eM12 or eM21 not 0) is applied whole, point by
// point, and figures whose sides follow the axes are drawn as outlines.
struct TMirrorWorld {
  long double ScaleX = 0;   // eM11
  long double ScaleY = 0;   // eM22
  long double M12 = 0;      // eM12: how far x leans into y
  long double M21 = 0;      // eM21: how far y leans into x
  long double OffsetX = 0;  // eDx, in page device units
  long double OffsetY = 0;  // eDy, in page device units

  // The transform in force becomes X; the factors take its offset to page
  // device units.
  void Take(const XFORM& x, long double factorX, long double factorY);
  // The transform keeps the axes where they are.
  bool AxisAligned() const { return M12 == 0 && M21 == 0; }
  // How long a logical unit along x comes out, whichever way it points:
  // the scale of pen widths. |ScaleX| for a transform that keeps the axes.
  long double WidthScale() const;
};

// A pen as its logical record gives it (a LOGPEN or an EXTLOGPEN with its
// style entries).
struct TLogicalPen {
  UINT Style = PS_SOLID;  // the low four bits of the style
  // Geometric pens are as wide as their width in logical units; the others
  // (zero-width and cosmetic pens) are one device pixel wide whatever the
  // mapping.
  bool Geometric = false;
  LONG Width = 0;
  COLORREF Color = 0;
  UINT EndCap = PS_ENDCAP_ROUND;
  UINT Join = PS_JOIN_ROUND;
  std::vector<DWORD> StyleEntries;  // of PS_USERSTYLE

  // CreatePen's pens: a pen of width 0 is one pixel wide, a wider one has
  // round ends and round joins.
  static TLogicalPen Of(const LOGPEN& pen);
  static TLogicalPen Of(const EXTLOGPEN& pen, std::vector<DWORD> styleEntries);
};

// The selected pen.
struct TMirrorPen {
  UINT Style = PS_SOLID;  // PS_NULL: nothing is stroked
  long double Width = 0;  // in reference-device pixels
  COLORREF Color = 0;
  UINT EndCap = PS_ENDCAP_ROUND;  // of a pen wider than one pixel
  UINT Join = PS_JOIN_ROUND;
  std::vector<DWORD> StyleEntries;  // of PS_USERSTYLE
  // The length of one unit of StyleEntries, in reference-device pixels:
  // logical units for a geometric pen, device pixels for a cosmetic one.
  long double StyleUnit = 1;
};

// The selected brush, and the polygon fill mode it fills with.
struct TMirrorBrush {
  COLORREF Color = 0;
  bool Hollow = false;
  UINT Style = BS_SOLID;
  DWORD Hatch = 0;  // of BS_HATCHED
  bool AlternateFill = false;  // ALTERNATE; false: WINDING
};

// What text is drawn with.
struct TMirrorText {
  LOGFONTA Font;
  COLORREF Color = 0;
  COLORREF Background = 0;
  bool OpaqueBackground = false;
  BYTE HorizontalAlign = 0;  // 0 left, 1 centre, 2 right
  BYTE VerticalAlign = 0;    // 0 top, 1 baseline, 2 bottom
  bool UpdateCP = false;     // text starts at and advances the current position

  // The font rule: Font becomes the given font when that shows text in
  // another face, weight, style, character set or height (true: the page
  // must select it again), or only turns it another way (false). A change
  // of width, precision, quality or pitch alone is not taken over.
  bool TakeFont(const LOGFONTA& font);
  // The alignment rule: TA_LEFT, TA_RIGHT, TA_CENTER and TA_TOP,
  // TA_BOTTOM, TA_BASELINE; the unused bit patterns of each group leave its
  // alignment as it is.
  void TakeAlign(UINT align);
};

// The device context's clipping region.
struct TMirrorClip {
  TClipRegion Region;
};

// Where figures are drawn from, and in which direction arcs run.
struct TMirrorPath {
  TPoint CurrentPos;    // in logical units
  bool InPath = false;  // a path bracket is open
  bool ArcCounterClockwise = false;
};

}  // namespace kelvo
