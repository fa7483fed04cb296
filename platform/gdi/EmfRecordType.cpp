#include "platform/gdi/EmfRecordType.h"

#include <array>

#include "platform/gdi/EmfLayout.h"

namespace kelvo {

namespace {

using enum TEmfFieldKind;
using enum TEmfObjectUse;

// ---- What the listing shows of each record

constexpr TEmfField kHeaderFields[] = {
    {"bounds", TEmrHeader::rclBounds, Rect},    {"frame", TEmrHeader::rclFrame, Rect},
    {"device", TEmrHeader::szlDevice, Pair},    {"mm", TEmrHeader::szlMillimeters, Pair},
    {"handles", TEmrHeader::nHandles, Word},    {"records", TEmrHeader::nRecords, Int},
    {"bytes", TEmrHeader::nBytes, Int},
};
constexpr TEmfField kPoly16Fields[] = {
    {"bounds", TEmrPolyline::rclBounds, Rect},
    {"n", TEmrPolyline::cptl, Int},
    {"pts", TEmrPolyline::aptl, Points16, TEmrPolyline::cptl},
};
constexpr TEmfField kPoly32Fields[] = {
    {"bounds", TEmrPolyline::rclBounds, Rect},
    {"n", TEmrPolyline::cptl, Int},
    {"pts", TEmrPolyline::aptl, Points32, TEmrPolyline::cptl},
};
constexpr TEmfField kPolyPoly16Fields[] = {
    {"bounds", TEmrPolyPolyline::rclBounds, Rect},
    {"polys", TEmrPolyPolyline::nPolys, Int},
    {"n", TEmrPolyPolyline::cptl, Int},
    {"counts", TEmrPolyPolyline::aPolyCounts, Counts, TEmrPolyPolyline::nPolys},
    {"pts", TEmrPolyPolyline::aPolyCounts, PolyPoints16, TEmrPolyPolyline::cptl},
};
constexpr TEmfField kExtentFields[] = {{"ext", TEmrSetWindowExtEx::szlExtent, Pair}};
constexpr TEmfField kOriginFields[] = {{"org", TEmrSetWindowOrgEx::ptlOrigin, Pair}};
constexpr TEmfField kPointFields[] = {{"pt", TEmrMoveToEx::ptl, Pair}};
constexpr TEmfField kOffsetClipFields[] = {{"pt", TEmrOffsetClipRgn::ptlOffset, Pair}};
constexpr TEmfField kSetPixelFields[] = {
    {"pt", TEmrSetPixelV::ptlPixel, Pair},
    {"color", TEmrSetPixelV::crColor, Hex},
};
constexpr TEmfField kModeFields[] = {{"mode", TEmrSetMapMode::iMode, Int}};
constexpr TEmfField kAlignFields[] = {{"align", TEmrSetMapMode::iMode, Hex}};
constexpr TEmfField kColorFields[] = {{"color", TEmrSetTextColor::crColor, Hex}};
constexpr TEmfField kScaleExtentFields[] = {
    {"x", TEmrScaleViewportExtEx::xNum, Pair},
    {"y", TEmrScaleViewportExtEx::yNum, Pair},
};
constexpr TEmfField kClipRectFields[] = {{"box", TEmrIntersectClipRect::rclClip, Rect}};
constexpr TEmfField kRestoreFields[] = {{"level", TEmrRestoreDC::iRelative, Int}};
constexpr TEmfField kSetTransformFields[] = {{"xform", TEmrSetWorldTransform::xform, Xform}};
constexpr TEmfField kModifyTransformFields[] = {
    {"xform", TEmrModifyWorldTransform::xform, Xform},
    {"mode", TEmrModifyWorldTransform::iMode, Int},
};
constexpr TEmfField kObjectFields[] = {{"ih", TEmrSelectObject::ihObject, Object}};
constexpr TEmfField kCreatePenFields[] = {
    {"ih", TEmrCreatePen::ihPen, Int},
    {"style", TEmrCreatePen::lopnStyle, Hex},
    {"width", TEmrCreatePen::lopnWidth, Int},
    {"color", TEmrCreatePen::lopnColor, Hex},
};
constexpr TEmfField kCreateBrushFields[] = {
    {"ih", TEmrCreateBrushIndirect::ihBrush, Int},
    {"style", TEmrCreateBrushIndirect::lbStyle, Int},
    {"color", TEmrCreateBrushIndirect::lbColor, Hex},
    {"hatch", TEmrCreateBrushIndirect::lbHatch, Int},
};
constexpr TEmfField kBoxFields[] = {{"box", TEmrEllipse::rclBox, Rect}};
constexpr TEmfField kRoundRectFields[] = {
    {"box", TEmrRoundRect::rclBox, Rect},
    {"corner", TEmrRoundRect::szlCorner, Pair},
};
constexpr TEmfField kArcFields[] = {
    {"box", TEmrArc::rclBox, Rect},
    {"start", TEmrArc::ptlStart, Pair},
    {"end", TEmrArc::ptlEnd, Pair},
};
constexpr TEmfField kFillRgnFields[] = {
    {"bounds", TEmrFillRgn::rclBounds, Rect},
    {"ih", TEmrFillRgn::ihBrush, Int},
    {"cb", TEmrFillRgn::cbRgnData, Unsigned},
    {"rects", TEmrFillRgn::RgnData, Rects, TEmrFillRgn::cbRgnData},
};
constexpr TEmfField kClipRgnFields[] = {
    {"mode", TEmrExtSelectClipRgn::iMode, Int},
    {"cb", TEmrExtSelectClipRgn::cbRgnData, Unsigned},
    {"rects", TEmrExtSelectClipRgn::RgnData, Rects, TEmrExtSelectClipRgn::cbRgnData},
};
constexpr TEmfField kBitBltFields[] = {
    {"bounds", TEmrBitBlt::rclBounds, Rect}, {"dest", TEmrBitBlt::xDest, Rect},
    {"rop", TEmrBitBlt::dwRop, Hex},         {"src", TEmrBitBlt::xSrc, Pair},
    {"bmi", TEmrBitBlt::cbBmiSrc, Int},      {"bits", TEmrBitBlt::cbBitsSrc, Int},
};
constexpr TEmfField kStretchBltFields[] = {
    {"bounds", TEmrStretchBlt::rclBounds, Rect}, {"dest", TEmrStretchBlt::xDest, Rect},
    {"rop", TEmrStretchBlt::dwRop, Hex},         {"src", TEmrStretchBlt::xSrc, Pair},
    {"srcext", TEmrStretchBlt::cxSrc, Pair},     {"bmi", TEmrStretchBlt::cbBmiSrc, Int},
    {"bits", TEmrStretchBlt::cbBitsSrc, Int},
};
constexpr TEmfField kSetDIBitsFields[] = {
    {"bounds", TEmrSetDIBitsToDevice::rclBounds, Rect}, {"dest", TEmrSetDIBitsToDevice::xDest, Pair},
    {"src", TEmrSetDIBitsToDevice::xSrc, Pair},         {"srcext", TEmrSetDIBitsToDevice::cxSrc, Pair},
    {"usage", TEmrSetDIBitsToDevice::iUsageSrc, Int},   {"start", TEmrSetDIBitsToDevice::iStartScan, Int},
    {"scans", TEmrSetDIBitsToDevice::cScans, Int},      {"bmi", TEmrSetDIBitsToDevice::cbBmiSrc, Int},
    {"bits", TEmrSetDIBitsToDevice::cbBitsSrc, Int},
};
constexpr TEmfField kStretchDIBitsFields[] = {
    {"bounds", TEmrStretchDIBits::rclBounds, Rect}, {"dest", TEmrStretchDIBits::xDest, Pair},
    {"destext", TEmrStretchDIBits::cxDest, Pair},   {"src", TEmrStretchDIBits::xSrc, Pair},
    {"srcext", TEmrStretchDIBits::cxSrc, Pair},     {"rop", TEmrStretchDIBits::dwRop, Hex},
    {"usage", TEmrStretchDIBits::iUsageSrc, Int},   {"bmi", TEmrStretchDIBits::cbBmiSrc, Int},
    {"bits", TEmrStretchDIBits::cbBitsSrc, Int},
};
constexpr TEmfField kAlphaBlendFields[] = {
    {"bounds", TEmrAlphaBlend::rclBounds, Rect}, {"dest", TEmrAlphaBlend::xDest, Rect},
    {"blend", TEmrAlphaBlend::Blend, Hex},       {"srcext", TEmrAlphaBlend::cxSrc, Pair},
    {"bmi", TEmrAlphaBlend::cbBmiSrc, Int},      {"bits", TEmrAlphaBlend::cbBitsSrc, Int},
};
constexpr TEmfField kCreateFontFields[] = {
    {"ih", TEmrExtCreateFontIndirectW::ihFont, Int},
    {"height", TEmrExtCreateFontIndirectW::elfw + TLogFontWLayout::lfHeight, Int},
    {"width", TEmrExtCreateFontIndirectW::elfw + TLogFontWLayout::lfWidth, Int},
    {"escapement", TEmrExtCreateFontIndirectW::elfw + TLogFontWLayout::lfEscapement, Int},
    {"weight", TEmrExtCreateFontIndirectW::elfw + TLogFontWLayout::lfWeight, Int},
    {"italic", TEmrExtCreateFontIndirectW::elfw + TLogFontWLayout::lfItalic, Byte},
    {"charset", TEmrExtCreateFontIndirectW::elfw + TLogFontWLayout::lfCharSet, Byte},
    {"face", TEmrExtCreateFontIndirectW::elfw + TLogFontWLayout::lfFaceName, WideFace},
};
constexpr std::size_t kEmrText = TEmrExtTextOutA::emrtext;
constexpr TEmfField kExtTextOutAFields[] = {
    {"bounds", TEmrExtTextOutA::rclBounds, Rect},
    {"gm", TEmrExtTextOutA::iGraphicsMode, Int},
    {"ref", kEmrText + TEmrTextLayout::ptlReference, Pair},
    {"n", kEmrText + TEmrTextLayout::nChars, Int},
    {"options", kEmrText + TEmrTextLayout::fOptions, Hex},
    {"rect", kEmrText + TEmrTextLayout::rcl, Rect},
    {"text", kEmrText, TextA},
    {"dx", kEmrText, Advances},
};
constexpr TEmfField kExtTextOutWFields[] = {
    {"bounds", TEmrExtTextOutA::rclBounds, Rect},
    {"gm", TEmrExtTextOutA::iGraphicsMode, Int},
    {"ref", kEmrText + TEmrTextLayout::ptlReference, Pair},
    {"n", kEmrText + TEmrTextLayout::nChars, Int},
    {"options", kEmrText + TEmrTextLayout::fOptions, Hex},
    {"rect", kEmrText + TEmrTextLayout::rcl, Rect},
    {"text", kEmrText, TextW},
    {"dx", kEmrText, Advances},
};
constexpr TEmfField kDibPatternBrushFields[] = {
    {"ih", TEmrCreateMonoBrush::ihBrush, Int},
    {"usage", TEmrCreateMonoBrush::iUsage, Int},
    {"bmi", TEmrCreateMonoBrush::cbBmi, Int},
    {"bits", TEmrCreateMonoBrush::cbBits, Int},
};
constexpr TEmfField kExtCreatePenFields[] = {
    {"ih", TEmrExtCreatePen::ihPen, Int},
    {"style", TEmrExtCreatePen::elpPenStyle, Hex},
    {"width", TEmrExtCreatePen::elpWidth, Int},
    {"color", TEmrExtCreatePen::elpColor, Hex},
};
constexpr TEmfField kSmallTextOutFields[] = {
    {"pt", TEmrSmallTextOut::x, Pair},
    {"n", TEmrSmallTextOut::cChars, Int},
    {"options", TEmrSmallTextOut::fuOptions, Hex},
};

// ---- The rows

// A record of fixed size FixedSize that the listing shows with Fields.
constexpr TEmfRecordType Row(DWORD type, std::string_view name, std::size_t fixedSize,
                             std::span<const TEmfField> fields = {}) {
  TEmfRecordType row;
  row.Type = type;
  row.Name = name;
  row.FixedSize = fixedSize;
  row.Fields = fields;
  return row;
}
// The row's record has rclBounds at At.
constexpr TEmfRecordType WithBounds(TEmfRecordType row, std::size_t at) {
  row.BoundsAt = at;
  return row;
}
// The row's record names an object at At.
constexpr TEmfRecordType WithObject(TEmfRecordType row, std::size_t at, TEmfObjectUse use) {
  row.ObjectAt = at;
  row.ObjectUse = use;
  return row;
}
// The row's record carries region data.
constexpr TEmfRecordType WithRegion(TEmfRecordType row, std::size_t sizeAt, std::size_t dataAt) {
  row.Region = {sizeAt, dataAt, false};
  return row;
}
// The row's record carries a clip region, in device units.
constexpr TEmfRecordType WithDeviceRegion(TEmfRecordType row, std::size_t sizeAt, std::size_t dataAt) {
  row.Region = {sizeAt, dataAt, true};
  return row;
}

// The row's record draws.
constexpr TEmfRecordType Drawing(TEmfRecordType row) {
  row.Draws = true;
  return row;
}

// A record of layout L, which has rclBounds: one that draws.
template <class L>
constexpr TEmfRecordType Bounded(DWORD type, std::string_view name, std::span<const TEmfField> fields = {}) {
  return Drawing(WithBounds(Row(type, name, L::FixedSize, fields), L::rclBounds));
}

// Row i is record type i; row 0 stands for every number the format does
// not define.
constexpr std::array<TEmfRecordType, EMR_MAX + 1> kTypes = {{
    Row(0, "EMR_UNKNOWN", TEmr::FixedSize),
    Row(EMR_HEADER, "EMR_HEADER", TEmrHeader::FixedSize, kHeaderFields),
    Bounded<TEmrPolyline>(EMR_POLYBEZIER, "EMR_POLYBEZIER", kPoly32Fields),
    Bounded<TEmrPolyline>(EMR_POLYGON, "EMR_POLYGON", kPoly32Fields),
    Bounded<TEmrPolyline>(EMR_POLYLINE, "EMR_POLYLINE", kPoly32Fields),
    Bounded<TEmrPolyline>(EMR_POLYBEZIERTO, "EMR_POLYBEZIERTO", kPoly32Fields),
    Bounded<TEmrPolyline>(EMR_POLYLINETO, "EMR_POLYLINETO", kPoly32Fields),
    Bounded<TEmrPolyPolyline>(EMR_POLYPOLYLINE, "EMR_POLYPOLYLINE"),
    Bounded<TEmrPolyPolyline>(EMR_POLYPOLYGON, "EMR_POLYPOLYGON"),
    Row(EMR_SETWINDOWEXTEX, "EMR_SETWINDOWEXTEX", TEmrSetWindowExtEx::FixedSize, kExtentFields),
    Row(EMR_SETWINDOWORGEX, "EMR_SETWINDOWORGEX", TEmrSetWindowOrgEx::FixedSize, kOriginFields),
    Row(EMR_SETVIEWPORTEXTEX, "EMR_SETVIEWPORTEXTEX", TEmrSetWindowExtEx::FixedSize, kExtentFields),
    Row(EMR_SETVIEWPORTORGEX, "EMR_SETVIEWPORTORGEX", TEmrSetWindowOrgEx::FixedSize, kOriginFields),
    Row(EMR_SETBRUSHORGEX, "EMR_SETBRUSHORGEX", TEmrSetWindowOrgEx::FixedSize),
    Row(EMR_EOF, "EMR_EOF", TEmrEof::FixedSize),
    Drawing(Row(EMR_SETPIXELV, "EMR_SETPIXELV", TEmrSetPixelV::FixedSize, kSetPixelFields)),
    Row(EMR_SETMAPPERFLAGS, "EMR_SETMAPPERFLAGS", TEmrSetMapperFlags::FixedSize),
    Row(EMR_SETMAPMODE, "EMR_SETMAPMODE", TEmrSetMapMode::FixedSize, kModeFields),
    Row(EMR_SETBKMODE, "EMR_SETBKMODE", TEmrSetMapMode::FixedSize, kModeFields),
    Row(EMR_SETPOLYFILLMODE, "EMR_SETPOLYFILLMODE", TEmrSetMapMode::FixedSize, kModeFields),
    Row(EMR_SETROP2, "EMR_SETROP2", TEmrSetMapMode::FixedSize, kModeFields),
    Row(EMR_SETSTRETCHBLTMODE, "EMR_SETSTRETCHBLTMODE", TEmrSetMapMode::FixedSize, kModeFields),
    Row(EMR_SETTEXTALIGN, "EMR_SETTEXTALIGN", TEmrSetMapMode::FixedSize, kAlignFields),
    Row(EMR_SETCOLORADJUSTMENT, "EMR_SETCOLORADJUSTMENT", TEmrSetColorAdjustment::FixedSize),
    Row(EMR_SETTEXTCOLOR, "EMR_SETTEXTCOLOR", TEmrSetTextColor::FixedSize, kColorFields),
    Row(EMR_SETBKCOLOR, "EMR_SETBKCOLOR", TEmrSetTextColor::FixedSize, kColorFields),
    Row(EMR_OFFSETCLIPRGN, "EMR_OFFSETCLIPRGN", TEmrOffsetClipRgn::FixedSize, kOffsetClipFields),
    Row(EMR_MOVETOEX, "EMR_MOVETOEX", TEmrMoveToEx::FixedSize, kPointFields),
    Row(EMR_SETMETARGN, "EMR_SETMETARGN", TEmr::FixedSize),
    Row(EMR_EXCLUDECLIPRECT, "EMR_EXCLUDECLIPRECT", TEmrIntersectClipRect::FixedSize, kClipRectFields),
    Row(EMR_INTERSECTCLIPRECT, "EMR_INTERSECTCLIPRECT", TEmrIntersectClipRect::FixedSize, kClipRectFields),
    Row(EMR_SCALEVIEWPORTEXTEX, "EMR_SCALEVIEWPORTEXTEX", TEmrScaleViewportExtEx::FixedSize, kScaleExtentFields),
    Row(EMR_SCALEWINDOWEXTEX, "EMR_SCALEWINDOWEXTEX", TEmrScaleViewportExtEx::FixedSize, kScaleExtentFields),
    Row(EMR_SAVEDC, "EMR_SAVEDC", TEmr::FixedSize),
    Row(EMR_RESTOREDC, "EMR_RESTOREDC", TEmrRestoreDC::FixedSize, kRestoreFields),
    Row(EMR_SETWORLDTRANSFORM, "EMR_SETWORLDTRANSFORM", TEmrSetWorldTransform::FixedSize, kSetTransformFields),
    Row(EMR_MODIFYWORLDTRANSFORM, "EMR_MODIFYWORLDTRANSFORM", TEmrModifyWorldTransform::FixedSize,
        kModifyTransformFields),
    WithObject(Row(EMR_SELECTOBJECT, "EMR_SELECTOBJECT", TEmrSelectObject::FixedSize, kObjectFields),
           TEmrSelectObject::ihObject, Selects),
    WithObject(Row(EMR_CREATEPEN, "EMR_CREATEPEN", TEmrCreatePen::FixedSize, kCreatePenFields), TEmrCreatePen::ihPen,
           Creates),
    WithObject(Row(EMR_CREATEBRUSHINDIRECT, "EMR_CREATEBRUSHINDIRECT", TEmrCreateBrushIndirect::FixedSize,
               kCreateBrushFields),
           TEmrCreateBrushIndirect::ihBrush, Creates),
    WithObject(Row(EMR_DELETEOBJECT, "EMR_DELETEOBJECT", TEmrSelectObject::FixedSize, kObjectFields),
           TEmrSelectObject::ihObject, Deletes),
    Drawing(Row(EMR_ANGLEARC, "EMR_ANGLEARC", TEmrAngleArc::FixedSize)),
    Drawing(Row(EMR_ELLIPSE, "EMR_ELLIPSE", TEmrEllipse::FixedSize, kBoxFields)),
    Drawing(Row(EMR_RECTANGLE, "EMR_RECTANGLE", TEmrEllipse::FixedSize, kBoxFields)),
    Drawing(Row(EMR_ROUNDRECT, "EMR_ROUNDRECT", TEmrRoundRect::FixedSize, kRoundRectFields)),
    Drawing(Row(EMR_ARC, "EMR_ARC", TEmrArc::FixedSize, kArcFields)),
    Drawing(Row(EMR_CHORD, "EMR_CHORD", TEmrArc::FixedSize, kArcFields)),
    Drawing(Row(EMR_PIE, "EMR_PIE", TEmrArc::FixedSize, kArcFields)),
    WithObject(Row(EMR_SELECTPALETTE, "EMR_SELECTPALETTE", TEmrSelectObject::FixedSize, kObjectFields),
           TEmrSelectObject::ihObject, Selects),
    WithObject(Row(EMR_CREATEPALETTE, "EMR_CREATEPALETTE", TEmrCreatePalette::FixedSize), TEmrCreatePalette::ihPal,
           Creates),
    WithObject(Row(EMR_SETPALETTEENTRIES, "EMR_SETPALETTEENTRIES", TEmrSetPaletteEntries::FixedSize),
           TEmrSetPaletteEntries::ihPal, Uses),
    WithObject(Row(EMR_RESIZEPALETTE, "EMR_RESIZEPALETTE", TEmrResizePalette::FixedSize), TEmrResizePalette::ihPal,
           Uses),
    Row(EMR_REALIZEPALETTE, "EMR_REALIZEPALETTE", TEmr::FixedSize),
    Drawing(Row(EMR_EXTFLOODFILL, "EMR_EXTFLOODFILL", TEmrExtFloodFill::FixedSize)),
    Drawing(Row(EMR_LINETO, "EMR_LINETO", TEmrMoveToEx::FixedSize, kPointFields)),
    Drawing(Row(EMR_ARCTO, "EMR_ARCTO", TEmrArc::FixedSize, kArcFields)),
    Bounded<TEmrPolyline>(EMR_POLYDRAW, "EMR_POLYDRAW"),
    Row(EMR_SETARCDIRECTION, "EMR_SETARCDIRECTION", TEmrSetMapMode::FixedSize, kModeFields),
    Row(EMR_SETMITERLIMIT, "EMR_SETMITERLIMIT", TEmrSetMiterLimit::FixedSize),
    Row(EMR_BEGINPATH, "EMR_BEGINPATH", TEmr::FixedSize),
    Row(EMR_ENDPATH, "EMR_ENDPATH", TEmr::FixedSize),
    Row(EMR_CLOSEFIGURE, "EMR_CLOSEFIGURE", TEmr::FixedSize),
    Bounded<TEmrFillPath>(EMR_FILLPATH, "EMR_FILLPATH"),
    Bounded<TEmrFillPath>(EMR_STROKEANDFILLPATH, "EMR_STROKEANDFILLPATH"),
    Bounded<TEmrFillPath>(EMR_STROKEPATH, "EMR_STROKEPATH"),
    Row(EMR_FLATTENPATH, "EMR_FLATTENPATH", TEmr::FixedSize),
    Row(EMR_WIDENPATH, "EMR_WIDENPATH", TEmr::FixedSize),
    Row(EMR_SELECTCLIPPATH, "EMR_SELECTCLIPPATH", TEmrSetMapMode::FixedSize),
    Row(EMR_ABORTPATH, "EMR_ABORTPATH", TEmr::FixedSize),
    Row(EMR_RESERVED_69, "EMR_RESERVED_69", TEmr::FixedSize),
    Row(EMR_GDICOMMENT, "EMR_GDICOMMENT", TEmrGdiComment::FixedSize),
    WithRegion(WithObject(Bounded<TEmrFillRgn>(EMR_FILLRGN, "EMR_FILLRGN", kFillRgnFields), TEmrFillRgn::ihBrush, Uses),
           TEmrFillRgn::cbRgnData, TEmrFillRgn::RgnData),
    WithRegion(WithObject(Bounded<TEmrFrameRgn>(EMR_FRAMERGN, "EMR_FRAMERGN"), TEmrFrameRgn::ihBrush, Uses),
           TEmrFrameRgn::cbRgnData, TEmrFrameRgn::RgnData),
    WithRegion(Bounded<TEmrInvertRgn>(EMR_INVERTRGN, "EMR_INVERTRGN"), TEmrInvertRgn::cbRgnData, TEmrInvertRgn::RgnData),
    WithRegion(Bounded<TEmrInvertRgn>(EMR_PAINTRGN, "EMR_PAINTRGN"), TEmrInvertRgn::cbRgnData, TEmrInvertRgn::RgnData),
    WithDeviceRegion(Row(EMR_EXTSELECTCLIPRGN, "EMR_EXTSELECTCLIPRGN", TEmrExtSelectClipRgn::FixedSize, kClipRgnFields),
           TEmrExtSelectClipRgn::cbRgnData, TEmrExtSelectClipRgn::RgnData),
    Bounded<TEmrBitBlt>(EMR_BITBLT, "EMR_BITBLT", kBitBltFields),
    Bounded<TEmrStretchBlt>(EMR_STRETCHBLT, "EMR_STRETCHBLT", kStretchBltFields),
    Bounded<TEmrMaskBlt>(EMR_MASKBLT, "EMR_MASKBLT"),
    Bounded<TEmrPlgBlt>(EMR_PLGBLT, "EMR_PLGBLT"),
    Bounded<TEmrSetDIBitsToDevice>(EMR_SETDIBITSTODEVICE, "EMR_SETDIBITSTODEVICE", kSetDIBitsFields),
    Bounded<TEmrStretchDIBits>(EMR_STRETCHDIBITS, "EMR_STRETCHDIBITS", kStretchDIBitsFields),
    WithObject(Row(EMR_EXTCREATEFONTINDIRECTW, "EMR_EXTCREATEFONTINDIRECTW", TEmrExtCreateFontIndirectW::FixedSize,
               kCreateFontFields),
           TEmrExtCreateFontIndirectW::ihFont, Creates),
    Bounded<TEmrExtTextOutA>(EMR_EXTTEXTOUTA, "EMR_EXTTEXTOUTA", kExtTextOutAFields),
    Bounded<TEmrExtTextOutA>(EMR_EXTTEXTOUTW, "EMR_EXTTEXTOUTW", kExtTextOutWFields),
    Bounded<TEmrPolyline>(EMR_POLYBEZIER16, "EMR_POLYBEZIER16", kPoly16Fields),
    Bounded<TEmrPolyline>(EMR_POLYGON16, "EMR_POLYGON16", kPoly16Fields),
    Bounded<TEmrPolyline>(EMR_POLYLINE16, "EMR_POLYLINE16", kPoly16Fields),
    Bounded<TEmrPolyline>(EMR_POLYBEZIERTO16, "EMR_POLYBEZIERTO16", kPoly16Fields),
    Bounded<TEmrPolyline>(EMR_POLYLINETO16, "EMR_POLYLINETO16", kPoly16Fields),
    Bounded<TEmrPolyPolyline>(EMR_POLYPOLYLINE16, "EMR_POLYPOLYLINE16", kPolyPoly16Fields),
    Bounded<TEmrPolyPolyline>(EMR_POLYPOLYGON16, "EMR_POLYPOLYGON16", kPolyPoly16Fields),
    Bounded<TEmrPolyline>(EMR_POLYDRAW16, "EMR_POLYDRAW16"),
    WithObject(Row(EMR_CREATEMONOBRUSH, "EMR_CREATEMONOBRUSH", TEmrCreateMonoBrush::FixedSize),
           TEmrCreateMonoBrush::ihBrush, Creates),
    WithObject(Row(EMR_CREATEDIBPATTERNBRUSHPT, "EMR_CREATEDIBPATTERNBRUSHPT", TEmrCreateMonoBrush::FixedSize,
               kDibPatternBrushFields),
           TEmrCreateMonoBrush::ihBrush, Creates),
    WithObject(Row(EMR_EXTCREATEPEN, "EMR_EXTCREATEPEN", TEmrExtCreatePen::FixedSize, kExtCreatePenFields),
           TEmrExtCreatePen::ihPen, Creates),
    Bounded<TEmrPolyTextOutA>(EMR_POLYTEXTOUTA, "EMR_POLYTEXTOUTA"),
    Bounded<TEmrPolyTextOutA>(EMR_POLYTEXTOUTW, "EMR_POLYTEXTOUTW"),
    Row(EMR_SETICMMODE, "EMR_SETICMMODE", TEmrSetMapMode::FixedSize, kModeFields),
    WithObject(Row(EMR_CREATECOLORSPACE, "EMR_CREATECOLORSPACE", TEmrCreateColorSpace::FixedSize),
           TEmrCreateColorSpace::ihCS, Creates),
    WithObject(Row(EMR_SETCOLORSPACE, "EMR_SETCOLORSPACE", TEmrSelectObject::FixedSize), TEmrSelectObject::ihObject,
           Uses),
    WithObject(Row(EMR_DELETECOLORSPACE, "EMR_DELETECOLORSPACE", TEmrSelectObject::FixedSize),
           TEmrSelectObject::ihObject, Deletes),
    Row(EMR_GLSRECORD, "EMR_GLSRECORD", TEmrGlsRecord::FixedSize),
    Bounded<TEmrGlsBoundedRecord>(EMR_GLSBOUNDEDRECORD, "EMR_GLSBOUNDEDRECORD"),
    Row(EMR_PIXELFORMAT, "EMR_PIXELFORMAT", TEmrPixelFormat::FixedSize),
    Row(EMR_DRAWESCAPE, "EMR_DRAWESCAPE", TEmrDrawEscape::FixedSize),
    Row(EMR_EXTESCAPE, "EMR_EXTESCAPE", TEmrDrawEscape::FixedSize),
    Row(EMR_RESERVED_107, "EMR_RESERVED_107", TEmr::FixedSize),
    Drawing(Row(EMR_SMALLTEXTOUT, "EMR_SMALLTEXTOUT", TEmrSmallTextOut::FixedSize, kSmallTextOutFields)),
    Row(EMR_FORCEUFIMAPPING, "EMR_FORCEUFIMAPPING", TEmrForceUfiMapping::FixedSize),
    Row(EMR_NAMEDESCAPE, "EMR_NAMEDESCAPE", TEmrNamedEscape::FixedSize),
    WithObject(Row(EMR_COLORCORRECTPALETTE, "EMR_COLORCORRECTPALETTE", TEmrColorCorrectPalette::FixedSize),
           TEmrColorCorrectPalette::ihPalette, Uses),
    Row(EMR_SETICMPROFILEA, "EMR_SETICMPROFILEA", TEmrSetIcmProfile::FixedSize),
    Row(EMR_SETICMPROFILEW, "EMR_SETICMPROFILEW", TEmrSetIcmProfile::FixedSize),
    Bounded<TEmrAlphaBlend>(EMR_ALPHABLEND, "EMR_ALPHABLEND", kAlphaBlendFields),
    Row(EMR_SETLAYOUT, "EMR_SETLAYOUT", TEmrSetMapMode::FixedSize, kModeFields),
    Bounded<TEmrTransparentBlt>(EMR_TRANSPARENTBLT, "EMR_TRANSPARENTBLT"),
    Row(EMR_RESERVED_117, "EMR_RESERVED_117", TEmr::FixedSize),
    Bounded<TEmrGradientFill>(EMR_GRADIENTFILL, "EMR_GRADIENTFILL"),
    Row(EMR_SETLINKEDUFIS, "EMR_SETLINKEDUFIS", TEmrSetLinkedUfis::FixedSize),
    Row(EMR_SETTEXTJUSTIFICATION, "EMR_SETTEXTJUSTIFICATION", TEmrSetTextJustification::FixedSize),
    Row(EMR_COLORMATCHTOTARGETW, "EMR_COLORMATCHTOTARGETW", TEmrColorMatchToTargetW::FixedSize),
    WithObject(Row(EMR_CREATECOLORSPACEW, "EMR_CREATECOLORSPACEW", TEmrCreateColorSpaceW::FixedSize),
           TEmrCreateColorSpaceW::ihCS, Creates),
}};

constexpr bool RowsInTypeOrder() {
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    if (kTypes[i].Type != i || kTypes[i].Name.empty() || kTypes[i].FixedSize < TEmr::FixedSize) return false;
  }
  return true;
}
static_assert(RowsInTypeOrder(), "row i of the record table must be record type i");

}  // namespace

const TEmfRecordType& EmfRecordType(DWORD type) { return type <= EMR_MAX ? kTypes[type] : kTypes[0]; }

std::string_view EmfRecordName(DWORD type) { return EmfRecordType(type).Name; }

}  // namespace kelvo
