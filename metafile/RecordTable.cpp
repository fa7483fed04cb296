#include "metafile/RecordTable.h"

#include <array>

#include "metafile/ClipRecords.h"
#include "metafile/LineRecords.h"
#include "metafile/ObjectRecords.h"
#include "metafile/PathRecords.h"
#include "metafile/RegionRecords.h"
#include "metafile/ShapeRecords.h"
#include "metafile/StateRecords.h"

namespace kelvo {

namespace {

constexpr TRecordEntry Ignored(DWORD type) { return {type, nullptr, 8, false, false, {}}; }
// Ignored for now: the handler comes with its record family.
constexpr TRecordEntry Pending(DWORD type) { return Ignored(type); }
constexpr TRecordEntry Handled(DWORD type, TRecordHandler handler, std::size_t minSize) {
  return {type, handler, minSize, false, false, {}};
}
// The types that leave text mode as it is.
constexpr TRecordEntry Keeps(TRecordEntry entry) {
  entry.KeepsTextMode = true;
  return entry;
}
constexpr TRecordEntry Text(DWORD type) { return {type, nullptr, 8, true, true, {}}; }

// Sizes of the fixed parts: the type and size fields (8 bytes), then the
// record's own fields.
constexpr std::size_t kOneField = 12;        // iMode, crColor, ihObject, iRelative
constexpr std::size_t kTwoFields = 16;       // szlExtent, ptlOrigin
constexpr std::size_t kXformRecord = 32;     // xform
constexpr std::size_t kModifyXform = 36;     // xform, iMode
constexpr std::size_t kCreatePen = 28;       // ihPen, lopn
constexpr std::size_t kCreateBrush = 24;     // ihBrush, lb
constexpr std::size_t kExtCreatePen = 52;    // ihPen, offBmi .. cbBits, elp without style entries
constexpr std::size_t kCreateFontW = 104;    // ihFont, a bare LOGFONTW
constexpr std::size_t kBoundsRecord = 24;    // rclBounds of the path-painting records
constexpr std::size_t kBoxRecord = 24;       // rclBox, rclClip
constexpr std::size_t kSetPixel = 20;        // ptlPixel, crColor
constexpr std::size_t kAngleArc = 28;        // ptlCenter, nRadius, eStartAngle, eSweepAngle
constexpr std::size_t kRoundRect = 32;       // rclBox, szlCorner
constexpr std::size_t kArcRecord = 40;       // rclBox, ptlStart, ptlEnd
// The fixed parts of the records with arrays; the handlers check the
// arrays against the record.
constexpr std::size_t kPolyRecord = 28;      // rclBounds, cptl
constexpr std::size_t kPolyPolyRecord = 32;  // rclBounds, nPolys, cptl
constexpr std::size_t kClipRgnRecord = 16;   // cbRgnData, iMode
constexpr std::size_t kFillRgnRecord = 32;   // rclBounds, cbRgnData, ihBrush

// Row i is record type i.
constexpr std::array<TRecordEntry, kLastDispatchedRecord + 1> kRecords = {{
    Ignored(0),
    Ignored(EMR_HEADER),
    Handled(EMR_POLYBEZIER, HandlePolyBezier, kPolyRecord),
    Handled(EMR_POLYGON, HandlePolygon, kPolyRecord),
    Handled(EMR_POLYLINE, HandlePolyline, kPolyRecord),
    Handled(EMR_POLYBEZIERTO, HandlePolyBezierTo, kPolyRecord),
    Handled(EMR_POLYLINETO, HandlePolylineTo, kPolyRecord),
    Handled(EMR_POLYPOLYLINE, HandlePolyPolyline, kPolyPolyRecord),
    Handled(EMR_POLYPOLYGON, HandlePolyPolygon, kPolyPolyRecord),
    Handled(EMR_SETWINDOWEXTEX, HandleSetWindowExtEx, kTwoFields),
    Handled(EMR_SETWINDOWORGEX, HandleSetWindowOrgEx, kTwoFields),
    Handled(EMR_SETVIEWPORTEXTEX, HandleSetViewportExtEx, kTwoFields),
    Handled(EMR_SETVIEWPORTORGEX, HandleSetViewportOrgEx, kTwoFields),
    Ignored(EMR_SETBRUSHORGEX),
    Ignored(EMR_EOF),
    Handled(EMR_SETPIXELV, HandleSetPixelV, kSetPixel),
    Ignored(EMR_SETMAPPERFLAGS),
    Handled(EMR_SETMAPMODE, HandleSetMapMode, kOneField),
    Keeps(Handled(EMR_SETBKMODE, HandleSetBkMode, kOneField)),
    Handled(EMR_SETPOLYFILLMODE, HandleSetPolyFillMode, kOneField),
    Ignored(EMR_SETROP2),
    Handled(EMR_SETSTRETCHBLTMODE, HandleSetStretchBltMode, kOneField),
    Keeps(Handled(EMR_SETTEXTALIGN, HandleSetTextAlign, kOneField)),
    Ignored(EMR_SETCOLORADJUSTMENT),
    Keeps(Handled(EMR_SETTEXTCOLOR, HandleSetTextColor, kOneField)),
    Keeps(Handled(EMR_SETBKCOLOR, HandleSetBkColor, kOneField)),
    Ignored(EMR_OFFSETCLIPRGN),
    Keeps(Handled(EMR_MOVETOEX, HandleMoveToEx, kTwoFields)),
    Ignored(EMR_SETMETARGN),
    Ignored(EMR_EXCLUDECLIPRECT),  // without effect on the page
    Handled(EMR_INTERSECTCLIPRECT, HandleIntersectClipRect, kBoxRecord),
    Ignored(EMR_SCALEVIEWPORTEXTEX),
    Ignored(EMR_SCALEWINDOWEXTEX),
    Keeps(Handled(EMR_SAVEDC, HandleSaveDC, 8)),
    Keeps(Handled(EMR_RESTOREDC, HandleRestoreDC, kOneField)),
    Handled(EMR_SETWORLDTRANSFORM, HandleSetWorldTransform, kXformRecord),
    Handled(EMR_MODIFYWORLDTRANSFORM, HandleModifyWorldTransform, kModifyXform),
    Keeps(Handled(EMR_SELECTOBJECT, HandleSelectObject, kOneField)),
    Keeps(Handled(EMR_CREATEPEN, HandleCreatePen, kCreatePen)),
    Keeps(Handled(EMR_CREATEBRUSHINDIRECT, HandleCreateBrushIndirect, kCreateBrush)),
    Keeps(Handled(EMR_DELETEOBJECT, HandleDeleteObject, kOneField)),
    Handled(EMR_ANGLEARC, HandleAngleArc, kAngleArc),
    Handled(EMR_ELLIPSE, HandleEllipse, kBoxRecord),
    Handled(EMR_RECTANGLE, HandleRectangle, kBoxRecord),
    Handled(EMR_ROUNDRECT, HandleRoundRect, kRoundRect),
    Handled(EMR_ARC, HandleArc, kArcRecord),
    Handled(EMR_CHORD, HandleChord, kArcRecord),
    Handled(EMR_PIE, HandlePie, kArcRecord),
    Ignored(EMR_SELECTPALETTE),
    Ignored(EMR_CREATEPALETTE),
    Ignored(EMR_SETPALETTEENTRIES),
    Ignored(EMR_RESIZEPALETTE),
    Ignored(EMR_REALIZEPALETTE),
    Ignored(EMR_EXTFLOODFILL),
    Handled(EMR_LINETO, HandleLineTo, kTwoFields),
    Handled(EMR_ARCTO, HandleArcTo, kArcRecord),
    Handled(EMR_POLYDRAW, HandlePolyDraw, kPolyRecord),
    Handled(EMR_SETARCDIRECTION, HandleSetArcDirection, kOneField),
    Ignored(EMR_SETMITERLIMIT),  // without effect on the page
    Handled(EMR_BEGINPATH, HandleBeginPath, 8),
    Handled(EMR_ENDPATH, HandleEndPath, 8),
    Handled(EMR_CLOSEFIGURE, HandleCloseFigure, 8),
    Handled(EMR_FILLPATH, HandleFillPath, kBoundsRecord),
    Handled(EMR_STROKEANDFILLPATH, HandleStrokeAndFillPath, kBoundsRecord),
    Handled(EMR_STROKEPATH, HandleStrokePath, kBoundsRecord),
    Ignored(EMR_FLATTENPATH),
    Ignored(EMR_WIDENPATH),
    Handled(EMR_SELECTCLIPPATH, HandleSelectClipPath, kOneField),
    Handled(EMR_ABORTPATH, HandleAbortPath, 8),
    Ignored(EMR_RESERVED_69),
    Ignored(EMR_GDICOMMENT),
    Handled(EMR_FILLRGN, HandleFillRgn, kFillRgnRecord),
    Ignored(EMR_FRAMERGN),
    Ignored(EMR_INVERTRGN),
    Ignored(EMR_PAINTRGN),
    Handled(EMR_EXTSELECTCLIPRGN, HandleExtSelectClipRgn, kClipRgnRecord),
    Keeps(Pending(EMR_BITBLT)),
    Pending(EMR_STRETCHBLT),
    Ignored(EMR_MASKBLT),
    Ignored(EMR_PLGBLT),
    Pending(EMR_SETDIBITSTODEVICE),
    Pending(EMR_STRETCHDIBITS),
    Keeps(Handled(EMR_EXTCREATEFONTINDIRECTW, HandleExtCreateFontIndirectW, kCreateFontW)),
    Text(EMR_EXTTEXTOUTA),
    Text(EMR_EXTTEXTOUTW),
    Handled(EMR_POLYBEZIER16, HandlePolyBezier16, kPolyRecord),
    Handled(EMR_POLYGON16, HandlePolygon16, kPolyRecord),
    Handled(EMR_POLYLINE16, HandlePolyline16, kPolyRecord),
    Handled(EMR_POLYBEZIERTO16, HandlePolyBezierTo16, kPolyRecord),
    Handled(EMR_POLYLINETO16, HandlePolylineTo16, kPolyRecord),
    Handled(EMR_POLYPOLYLINE16, HandlePolyPolyline16, kPolyPolyRecord),
    Handled(EMR_POLYPOLYGON16, HandlePolyPolygon16, kPolyPolyRecord),
    Handled(EMR_POLYDRAW16, HandlePolyDraw16, kPolyRecord),
    Ignored(EMR_CREATEMONOBRUSH),
    Ignored(EMR_CREATEDIBPATTERNBRUSHPT),
    Handled(EMR_EXTCREATEPEN, HandleExtCreatePen, kExtCreatePen),
    Ignored(EMR_POLYTEXTOUTA),
    Ignored(EMR_POLYTEXTOUTW),
    Ignored(EMR_SETICMMODE),
    Ignored(EMR_CREATECOLORSPACE),
    Ignored(EMR_SETCOLORSPACE),
    Ignored(EMR_DELETECOLORSPACE),
    Ignored(EMR_GLSRECORD),
    Ignored(EMR_GLSBOUNDEDRECORD),
    Ignored(EMR_PIXELFORMAT),
    Ignored(EMR_DRAWESCAPE),
    Ignored(EMR_EXTESCAPE),
    Ignored(EMR_RESERVED_107),
    Text(EMR_SMALLTEXTOUT),
    Ignored(EMR_FORCEUFIMAPPING),
    Ignored(EMR_NAMEDESCAPE),
    Ignored(EMR_COLORCORRECTPALETTE),
    Ignored(EMR_SETICMPROFILEA),
    Ignored(EMR_SETICMPROFILEW),
    Pending(EMR_ALPHABLEND),
    Ignored(EMR_SETLAYOUT),
    Ignored(EMR_TRANSPARENTBLT),
    Ignored(EMR_RESERVED_117),
    Ignored(EMR_GRADIENTFILL),
    Ignored(EMR_SETLINKEDUFIS),
    Ignored(EMR_SETTEXTJUSTIFICATION),  // without effect on the page
}};

constexpr bool RowsInTypeOrder() {
  for (std::size_t i = 0; i < kRecords.size(); ++i) {
    if (kRecords[i].Type != i) return false;
  }
  return true;
}
static_assert(RowsInTypeOrder(), "row i of the record table must be record type i");

// The table with the names filled in from the format's list of names.
const std::array<TRecordEntry, kRecords.size()>& Records() {
  static const std::array<TRecordEntry, kRecords.size()> records = [] {
    std::array<TRecordEntry, kRecords.size()> named = kRecords;
    for (TRecordEntry& entry : named) entry.Name = EmfRecordName(entry.Type);
    return named;
  }();
  return records;
}

}  // namespace

const TRecordEntry* FindRecordEntry(DWORD type) {
  if (type > kLastDispatchedRecord) return nullptr;
  return &Records()[type];
}

}  // namespace kelvo
