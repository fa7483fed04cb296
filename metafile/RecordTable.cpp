#include "metafile/RecordTable.h"

#include <array>

#include "metafile/BitmapRecords.h"
#include "metafile/ClipRecords.h"
#include "metafile/LineRecords.h"
#include "metafile/ObjectRecords.h"
#include "metafile/PathRecords.h"
#include "metafile/RegionRecords.h"
#include "metafile/ShapeRecords.h"
#include "metafile/StateRecords.h"
#include "metafile/TextRecords.h"

namespace kelvo {

namespace {

// A row of the dispatcher's own: the format's row is joined to it when the
// table is first read.
struct TDispatch {
  DWORD Type = 0;
  TRecordHandler Handler = nullptr;
  bool KeepsTextMode = false;
  bool IsText = false;
  TPathRole PathRole = TPathRole::None;
};

constexpr TDispatch Ignored(DWORD type) { return {type, nullptr, false, false}; }
constexpr TDispatch Handled(DWORD type, TRecordHandler handler) { return {type, handler, false, false}; }
constexpr TDispatch Figure(DWORD type, TRecordHandler handler) {
  return {type, handler, false, false, TPathRole::Figure};
}
constexpr TDispatch PathRecord(DWORD type, TRecordHandler handler) {
  return {type, handler, false, false, TPathRole::Path};
}
// The types that leave text mode as it is.
constexpr TDispatch Keeps(TDispatch entry) {
  entry.KeepsTextMode = true;
  return entry;
}
constexpr TDispatch Text(DWORD type, TRecordHandler handler) { return {type, handler, true, true}; }

// Row i is record type i.
constexpr std::array<TDispatch, kLastDispatchedRecord + 1> kRecords = {{
    Ignored(0),
    Ignored(EMR_HEADER),
    Figure(EMR_POLYBEZIER, HandlePolyBezier),
    Figure(EMR_POLYGON, HandlePolygon),
    Figure(EMR_POLYLINE, HandlePolyline),
    Figure(EMR_POLYBEZIERTO, HandlePolyBezierTo),
    Figure(EMR_POLYLINETO, HandlePolylineTo),
    Figure(EMR_POLYPOLYLINE, HandlePolyPolyline),
    Figure(EMR_POLYPOLYGON, HandlePolyPolygon),
    Handled(EMR_SETWINDOWEXTEX, HandleSetWindowExtEx),
    Handled(EMR_SETWINDOWORGEX, HandleSetWindowOrgEx),
    Handled(EMR_SETVIEWPORTEXTEX, HandleSetViewportExtEx),
    Handled(EMR_SETVIEWPORTORGEX, HandleSetViewportOrgEx),
    Ignored(EMR_SETBRUSHORGEX),
    Ignored(EMR_EOF),
    Handled(EMR_SETPIXELV, HandleSetPixelV),
    Ignored(EMR_SETMAPPERFLAGS),
    Handled(EMR_SETMAPMODE, HandleSetMapMode),
    Keeps(Handled(EMR_SETBKMODE, HandleSetBkMode)),
    Handled(EMR_SETPOLYFILLMODE, HandleSetPolyFillMode),
    Handled(EMR_SETROP2, HandleSetRop2),
    Handled(EMR_SETSTRETCHBLTMODE, HandleSetStretchBltMode),
    Keeps(Handled(EMR_SETTEXTALIGN, HandleSetTextAlign)),
    Ignored(EMR_SETCOLORADJUSTMENT),
    Keeps(Handled(EMR_SETTEXTCOLOR, HandleSetTextColor)),
    Keeps(Handled(EMR_SETBKCOLOR, HandleSetBkColor)),
    Ignored(EMR_OFFSETCLIPRGN),
    Keeps(Figure(EMR_MOVETOEX, HandleMoveToEx)),
    Ignored(EMR_SETMETARGN),
    Handled(EMR_EXCLUDECLIPRECT, HandleExcludeClipRect),
    Handled(EMR_INTERSECTCLIPRECT, HandleIntersectClipRect),
    Ignored(EMR_SCALEVIEWPORTEXTEX),
    Ignored(EMR_SCALEWINDOWEXTEX),
    Keeps(Handled(EMR_SAVEDC, HandleSaveDC)),
    Keeps(Handled(EMR_RESTOREDC, HandleRestoreDC)),
    Handled(EMR_SETWORLDTRANSFORM, HandleSetWorldTransform),
    Handled(EMR_MODIFYWORLDTRANSFORM, HandleModifyWorldTransform),
    Keeps(Handled(EMR_SELECTOBJECT, HandleSelectObject)),
    Keeps(Handled(EMR_CREATEPEN, HandleCreatePen)),
    Keeps(Handled(EMR_CREATEBRUSHINDIRECT, HandleCreateBrushIndirect)),
    Keeps(Handled(EMR_DELETEOBJECT, HandleDeleteObject)),
    Figure(EMR_ANGLEARC, HandleAngleArc),
    Figure(EMR_ELLIPSE, HandleEllipse),
    Figure(EMR_RECTANGLE, HandleRectangle),
    Figure(EMR_ROUNDRECT, HandleRoundRect),
    Figure(EMR_ARC, HandleArc),
    Figure(EMR_CHORD, HandleChord),
    Figure(EMR_PIE, HandlePie),
    Ignored(EMR_SELECTPALETTE),
    Ignored(EMR_CREATEPALETTE),
    Ignored(EMR_SETPALETTEENTRIES),
    Ignored(EMR_RESIZEPALETTE),
    Ignored(EMR_REALIZEPALETTE),
    Ignored(EMR_EXTFLOODFILL),
    Figure(EMR_LINETO, HandleLineTo),
    Figure(EMR_ARCTO, HandleArcTo),
    Figure(EMR_POLYDRAW, HandlePolyDraw),
    Handled(EMR_SETARCDIRECTION, HandleSetArcDirection),
    Handled(EMR_SETMITERLIMIT, HandleSetMiterLimit),
    PathRecord(EMR_BEGINPATH, HandleBeginPath),
    PathRecord(EMR_ENDPATH, HandleEndPath),
    PathRecord(EMR_CLOSEFIGURE, HandleCloseFigure),
    PathRecord(EMR_FILLPATH, HandleFillPath),
    PathRecord(EMR_STROKEANDFILLPATH, HandleStrokeAndFillPath),
    PathRecord(EMR_STROKEPATH, HandleStrokePath),
    Ignored(EMR_FLATTENPATH),
    Ignored(EMR_WIDENPATH),
    PathRecord(EMR_SELECTCLIPPATH, HandleSelectClipPath),
    PathRecord(EMR_ABORTPATH, HandleAbortPath),
    Ignored(EMR_RESERVED_69),
    Ignored(EMR_GDICOMMENT),
    Handled(EMR_FILLRGN, HandleFillRgn),
    Ignored(EMR_FRAMERGN),
    Ignored(EMR_INVERTRGN),
    Ignored(EMR_PAINTRGN),
    Handled(EMR_EXTSELECTCLIPRGN, HandleExtSelectClipRgn),
    Keeps(Handled(EMR_BITBLT, HandleBitBlt)),
    Handled(EMR_STRETCHBLT, HandleStretchBlt),
    Ignored(EMR_MASKBLT),
    Ignored(EMR_PLGBLT),
    Handled(EMR_SETDIBITSTODEVICE, HandleSetDIBitsToDevice),
    Handled(EMR_STRETCHDIBITS, HandleStretchDIBits),
    Keeps(Handled(EMR_EXTCREATEFONTINDIRECTW, HandleExtCreateFontIndirectW)),
    Text(EMR_EXTTEXTOUTA, HandleExtTextOut),
    Text(EMR_EXTTEXTOUTW, HandleExtTextOut),
    Figure(EMR_POLYBEZIER16, HandlePolyBezier16),
    Figure(EMR_POLYGON16, HandlePolygon16),
    Figure(EMR_POLYLINE16, HandlePolyline16),
    Figure(EMR_POLYBEZIERTO16, HandlePolyBezierTo16),
    Figure(EMR_POLYLINETO16, HandlePolylineTo16),
    Figure(EMR_POLYPOLYLINE16, HandlePolyPolyline16),
    Figure(EMR_POLYPOLYGON16, HandlePolyPolygon16),
    Figure(EMR_POLYDRAW16, HandlePolyDraw16),
    Handled(EMR_CREATEMONOBRUSH, HandleCreatePatternBrush),
    Handled(EMR_CREATEDIBPATTERNBRUSHPT, HandleCreatePatternBrush),
    Handled(EMR_EXTCREATEPEN, HandleExtCreatePen),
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
    Text(EMR_SMALLTEXTOUT, HandleSmallTextOut),
    Ignored(EMR_FORCEUFIMAPPING),
    Ignored(EMR_NAMEDESCAPE),
    Ignored(EMR_COLORCORRECTPALETTE),
    Ignored(EMR_SETICMPROFILEA),
    Ignored(EMR_SETICMPROFILEW),
    Handled(EMR_ALPHABLEND, HandleAlphaBlend),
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

const std::array<TRecordEntry, kRecords.size()>& Records() {
  static const std::array<TRecordEntry, kRecords.size()> records = [] {
    std::array<TRecordEntry, kRecords.size()> joined;
    for (std::size_t i = 0; i < kRecords.size(); ++i) {
      const TDispatch& d = kRecords[i];
      joined[i] = {&EmfRecordType(d.Type), d.Handler, d.KeepsTextMode, d.IsText, d.PathRole};
    }
    return joined;
  }();
  return records;
}

}  // namespace

const TRecordEntry* FindRecordEntry(DWORD type) {
  if (type > kLastDispatchedRecord) return nullptr;
  return &Records()[type];
}

}  // namespace kelvo
