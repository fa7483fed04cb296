#include "metafile/RecordTable.h"

#include <array>

#include "metafile/ObjectRecords.h"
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

// Row i is record type i.
constexpr std::array<TRecordEntry, kLastDispatchedRecord + 1> kRecords = {{
    Ignored(0),
    Ignored(EMR_HEADER),
    Pending(EMR_POLYBEZIER),
    Pending(EMR_POLYGON),
    Pending(EMR_POLYLINE),
    Pending(EMR_POLYBEZIERTO),
    Pending(EMR_POLYLINETO),
    Pending(EMR_POLYPOLYLINE),
    Pending(EMR_POLYPOLYGON),
    Handled(EMR_SETWINDOWEXTEX, HandleSetWindowExtEx, kTwoFields),
    Handled(EMR_SETWINDOWORGEX, HandleSetWindowOrgEx, kTwoFields),
    Handled(EMR_SETVIEWPORTEXTEX, HandleSetViewportExtEx, kTwoFields),
    Handled(EMR_SETVIEWPORTORGEX, HandleSetViewportOrgEx, kTwoFields),
    Ignored(EMR_SETBRUSHORGEX),
    Ignored(EMR_EOF),
    Pending(EMR_SETPIXELV),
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
    Keeps(Pending(EMR_MOVETOEX)),
    Ignored(EMR_SETMETARGN),
    Ignored(EMR_EXCLUDECLIPRECT),  // without effect on the page
    Pending(EMR_INTERSECTCLIPRECT),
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
    Pending(EMR_ANGLEARC),
    Pending(EMR_ELLIPSE),
    Pending(EMR_RECTANGLE),
    Pending(EMR_ROUNDRECT),
    Pending(EMR_ARC),
    Pending(EMR_CHORD),
    Pending(EMR_PIE),
    Ignored(EMR_SELECTPALETTE),
    Ignored(EMR_CREATEPALETTE),
    Ignored(EMR_SETPALETTEENTRIES),
    Ignored(EMR_RESIZEPALETTE),
    Ignored(EMR_REALIZEPALETTE),
    Ignored(EMR_EXTFLOODFILL),
    Pending(EMR_LINETO),
    Pending(EMR_ARCTO),
    Pending(EMR_POLYDRAW),
    Handled(EMR_SETARCDIRECTION, HandleSetArcDirection, kOneField),
    Ignored(EMR_SETMITERLIMIT),  // without effect on the page
    Pending(EMR_BEGINPATH),
    Pending(EMR_ENDPATH),
    Pending(EMR_CLOSEFIGURE),
    Pending(EMR_FILLPATH),
    Pending(EMR_STROKEANDFILLPATH),
    Pending(EMR_STROKEPATH),
    Ignored(EMR_FLATTENPATH),
    Ignored(EMR_WIDENPATH),
    Pending(EMR_SELECTCLIPPATH),
    Pending(EMR_ABORTPATH),
    Ignored(EMR_RESERVED_69),
    Ignored(EMR_GDICOMMENT),
    Pending(EMR_FILLRGN),
    Ignored(EMR_FRAMERGN),
    Ignored(EMR_INVERTRGN),
    Ignored(EMR_PAINTRGN),
    Pending(EMR_EXTSELECTCLIPRGN),
    Keeps(Pending(EMR_BITBLT)),
    Pending(EMR_STRETCHBLT),
    Ignored(EMR_MASKBLT),
    Ignored(EMR_PLGBLT),
    Pending(EMR_SETDIBITSTODEVICE),
    Pending(EMR_STRETCHDIBITS),
    Keeps(Handled(EMR_EXTCREATEFONTINDIRECTW, HandleExtCreateFontIndirectW, kCreateFontW)),
    Text(EMR_EXTTEXTOUTA),
    Text(EMR_EXTTEXTOUTW),
    Pending(EMR_POLYBEZIER16),
    Pending(EMR_POLYGON16),
    Pending(EMR_POLYLINE16),
    Pending(EMR_POLYBEZIERTO16),
    Pending(EMR_POLYLINETO16),
    Pending(EMR_POLYPOLYLINE16),
    Pending(EMR_POLYPOLYGON16),
    Pending(EMR_POLYDRAW16),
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
