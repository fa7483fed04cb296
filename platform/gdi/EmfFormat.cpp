#include "platform/gdi/EmfFormat.h"

#include <array>

namespace kelvo {

namespace {
// Index = record type - 1.
constexpr std::array<std::string_view, EMR_MAX> kRecordNames = {
    "EMR_HEADER",
    "EMR_POLYBEZIER",
    "EMR_POLYGON",
    "EMR_POLYLINE",
    "EMR_POLYBEZIERTO",
    "EMR_POLYLINETO",
    "EMR_POLYPOLYLINE",
    "EMR_POLYPOLYGON",
    "EMR_SETWINDOWEXTEX",
    "EMR_SETWINDOWORGEX",
    "EMR_SETVIEWPORTEXTEX",
    "EMR_SETVIEWPORTORGEX",
    "EMR_SETBRUSHORGEX",
    "EMR_EOF",
    "EMR_SETPIXELV",
    "EMR_SETMAPPERFLAGS",
    "EMR_SETMAPMODE",
    "EMR_SETBKMODE",
    "EMR_SETPOLYFILLMODE",
    "EMR_SETROP2",
    "EMR_SETSTRETCHBLTMODE",
    "EMR_SETTEXTALIGN",
    "EMR_SETCOLORADJUSTMENT",
    "EMR_SETTEXTCOLOR",
    "EMR_SETBKCOLOR",
    "EMR_OFFSETCLIPRGN",
    "EMR_MOVETOEX",
    "EMR_SETMETARGN",
    "EMR_EXCLUDECLIPRECT",
    "EMR_INTERSECTCLIPRECT",
    "EMR_SCALEVIEWPORTEXTEX",
    "EMR_SCALEWINDOWEXTEX",
    "EMR_SAVEDC",
    "EMR_RESTOREDC",
    "EMR_SETWORLDTRANSFORM",
    "EMR_MODIFYWORLDTRANSFORM",
    "EMR_SELECTOBJECT",
    "EMR_CREATEPEN",
    "EMR_CREATEBRUSHINDIRECT",
    "EMR_DELETEOBJECT",
    "EMR_ANGLEARC",
    "EMR_ELLIPSE",
    "EMR_RECTANGLE",
    "EMR_ROUNDRECT",
    "EMR_ARC",
    "EMR_CHORD",
    "EMR_PIE",
    "EMR_SELECTPALETTE",
    "EMR_CREATEPALETTE",
    "EMR_SETPALETTEENTRIES",
    "EMR_RESIZEPALETTE",
    "EMR_REALIZEPALETTE",
    "EMR_EXTFLOODFILL",
    "EMR_LINETO",
    "EMR_ARCTO",
    "EMR_POLYDRAW",
    "EMR_SETARCDIRECTION",
    "EMR_SETMITERLIMIT",
    "EMR_BEGINPATH",
    "EMR_ENDPATH",
    "EMR_CLOSEFIGURE",
    "EMR_FILLPATH",
    "EMR_STROKEANDFILLPATH",
    "EMR_STROKEPATH",
    "EMR_FLATTENPATH",
    "EMR_WIDENPATH",
    "EMR_SELECTCLIPPATH",
    "EMR_ABORTPATH",
    "EMR_RESERVED_69",
    "EMR_GDICOMMENT",
    "EMR_FILLRGN",
    "EMR_FRAMERGN",
    "EMR_INVERTRGN",
    "EMR_PAINTRGN",
    "EMR_EXTSELECTCLIPRGN",
    "EMR_BITBLT",
    "EMR_STRETCHBLT",
    "EMR_MASKBLT",
    "EMR_PLGBLT",
    "EMR_SETDIBITSTODEVICE",
    "EMR_STRETCHDIBITS",
    "EMR_EXTCREATEFONTINDIRECTW",
    "EMR_EXTTEXTOUTA",
    "EMR_EXTTEXTOUTW",
    "EMR_POLYBEZIER16",
    "EMR_POLYGON16",
    "EMR_POLYLINE16",
    "EMR_POLYBEZIERTO16",
    "EMR_POLYLINETO16",
    "EMR_POLYPOLYLINE16",
    "EMR_POLYPOLYGON16",
    "EMR_POLYDRAW16",
    "EMR_CREATEMONOBRUSH",
    "EMR_CREATEDIBPATTERNBRUSHPT",
    "EMR_EXTCREATEPEN",
    "EMR_POLYTEXTOUTA",
    "EMR_POLYTEXTOUTW",
    "EMR_SETICMMODE",
    "EMR_CREATECOLORSPACE",
    "EMR_SETCOLORSPACE",
    "EMR_DELETECOLORSPACE",
    "EMR_GLSRECORD",
    "EMR_GLSBOUNDEDRECORD",
    "EMR_PIXELFORMAT",
    "EMR_DRAWESCAPE",
    "EMR_EXTESCAPE",
    "EMR_RESERVED_107",
    "EMR_SMALLTEXTOUT",
    "EMR_FORCEUFIMAPPING",
    "EMR_NAMEDESCAPE",
    "EMR_COLORCORRECTPALETTE",
    "EMR_SETICMPROFILEA",
    "EMR_SETICMPROFILEW",
    "EMR_ALPHABLEND",
    "EMR_SETLAYOUT",
    "EMR_TRANSPARENTBLT",
    "EMR_RESERVED_117",
    "EMR_GRADIENTFILL",
    "EMR_SETLINKEDUFIS",
    "EMR_SETTEXTJUSTIFICATION",
    "EMR_COLORMATCHTOTARGETW",
    "EMR_CREATECOLORSPACEW",
};
}  // namespace

std::string_view EmfRecordName(DWORD type) {
  if (type < 1 || type > EMR_MAX) return "EMR_UNKNOWN";
  return kRecordNames[type - 1];
}

ENHMETAHEADER DecodeEnhMetaHeader(const std::uint8_t* p) {
  ENHMETAHEADER h;
  h.iType = ReadU32(p + 0);
  h.nSize = ReadU32(p + 4);
  h.rclBounds = {ReadI32(p + 8), ReadI32(p + 12), ReadI32(p + 16), ReadI32(p + 20)};
  h.rclFrame = {ReadI32(p + 24), ReadI32(p + 28), ReadI32(p + 32), ReadI32(p + 36)};
  h.dSignature = ReadU32(p + 40);
  h.nVersion = ReadU32(p + 44);
  h.nBytes = ReadU32(p + 48);
  h.nRecords = ReadU32(p + 52);
  h.nHandles = ReadU16(p + 56);
  h.sReserved = ReadU16(p + 58);
  h.nDescription = ReadU32(p + 60);
  h.offDescription = ReadU32(p + 64);
  h.nPalEntries = ReadU32(p + 68);
  h.szlDevice = {ReadI32(p + 72), ReadI32(p + 76)};
  h.szlMillimeters = {ReadI32(p + 80), ReadI32(p + 84)};
  return h;
}

ENHMETAHEADER DecodeEnhMetaHeader(const std::uint8_t* p, std::size_t size) {
  ENHMETAHEADER h = DecodeEnhMetaHeader(p);
  const std::size_t limit = h.nSize < size ? h.nSize : size;
  if (limit >= kEmrHeaderOpenGLSize) {
    h.cbPixelFormat = ReadU32(p + 88);
    h.offPixelFormat = ReadU32(p + 92);
    h.bOpenGL = ReadU32(p + 96);
  }
  if (limit >= kEmrHeaderFullSize) h.szlMicrometers = {ReadI32(p + 100), ReadI32(p + 104)};
  return h;
}

}  // namespace kelvo
