#pragma once
// Where the fields of each enhanced-metafile record lie: byte offsets
// counted from the record's first byte, under the names the format gives
// them, and FixedSize, the bytes up to the record's first array, string or
// bitmap (the whole record when it has none). Records that share a layout
// share one entry, named after the first of them. The record table
// (EmfRecordType) is built from these entries, and whatever reads or
// writes a record's fields takes their places from here.
#include <cstddef>

#include "platform/gdi/EmfFormat.h"

namespace kelvo {

using TFieldOffset = std::size_t;

// Every record starts with its type and its size in bytes.
struct TEmr {
  static constexpr TFieldOffset iType = 0, nSize = 4, FixedSize = 8;
};

// EMR_HEADER: the fields up to szlMillimeters are always there; the
// OpenGL fields and szlMicrometers only in the longer forms.
struct TEmrHeader {
  static constexpr TFieldOffset rclBounds = 8, rclFrame = 24, dSignature = 40, nVersion = 44, nBytes = 48,
                                nRecords = 52, nHandles = 56, sReserved = 58, nDescription = 60,
                                offDescription = 64, nPalEntries = 68, szlDevice = 72, szlMillimeters = 80,
                                cbPixelFormat = 88, offPixelFormat = 92, bOpenGL = 96, szlMicrometers = 100,
                                FixedSize = kEmrHeaderMinSize;
};

// EMR_EOF: the palette entries, then nSizeLast in the last four bytes.
struct TEmrEof {
  static constexpr TFieldOffset nPalEntries = 8, offPalEntries = 12, FixedSize = kEmrEofSize;
};

// EMR_POLYBEZIER, EMR_POLYGON, EMR_POLYLINE, EMR_POLYBEZIERTO,
// EMR_POLYLINETO and EMR_POLYDRAW, and their 16-bit forms: the points are
// POINTL (8 bytes) or POINTS (4 bytes); EMR_POLYDRAW's point types follow
// its points.
struct TEmrPolyline {
  static constexpr TFieldOffset rclBounds = 8, cptl = 24, aptl = 28, FixedSize = 28;
};

// EMR_POLYPOLYLINE and EMR_POLYPOLYGON, and their 16-bit forms: nPolys
// counts, then the points of all the figures.
struct TEmrPolyPolyline {
  static constexpr TFieldOffset rclBounds = 8, nPolys = 24, cptl = 28, aPolyCounts = 32, FixedSize = 32;
};

// EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTEXTEX.
struct TEmrSetWindowExtEx {
  static constexpr TFieldOffset szlExtent = 8, FixedSize = 16;
};

// EMR_SETWINDOWORGEX, EMR_SETVIEWPORTORGEX, EMR_SETBRUSHORGEX.
struct TEmrSetWindowOrgEx {
  static constexpr TFieldOffset ptlOrigin = 8, FixedSize = 16;
};

// EMR_MOVETOEX, EMR_LINETO.
struct TEmrMoveToEx {
  static constexpr TFieldOffset ptl = 8, FixedSize = 16;
};

struct TEmrOffsetClipRgn {
  static constexpr TFieldOffset ptlOffset = 8, FixedSize = 16;
};

struct TEmrSetPixelV {
  static constexpr TFieldOffset ptlPixel = 8, crColor = 16, FixedSize = 20;
};

// The records of one mode: EMR_SETMAPMODE, EMR_SETBKMODE,
// EMR_SETPOLYFILLMODE, EMR_SETROP2, EMR_SETSTRETCHBLTMODE,
// EMR_SETTEXTALIGN, EMR_SETARCDIRECTION, EMR_SELECTCLIPPATH,
// EMR_SETICMMODE, EMR_SETLAYOUT.
struct TEmrSetMapMode {
  static constexpr TFieldOffset iMode = 8, FixedSize = 12;
};

// EMR_SETTEXTCOLOR, EMR_SETBKCOLOR.
struct TEmrSetTextColor {
  static constexpr TFieldOffset crColor = 8, FixedSize = 12;
};

struct TEmrSetMapperFlags {
  static constexpr TFieldOffset dwFlags = 8, FixedSize = 12;
};

struct TEmrSetColorAdjustment {
  static constexpr TFieldOffset ColorAdjustment = 8, FixedSize = 32;
};

// EMR_INTERSECTCLIPRECT, EMR_EXCLUDECLIPRECT.
struct TEmrIntersectClipRect {
  static constexpr TFieldOffset rclClip = 8, FixedSize = 24;
};

// EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX.
struct TEmrScaleViewportExtEx {
  static constexpr TFieldOffset xNum = 8, xDenom = 12, yNum = 16, yDenom = 20, FixedSize = 24;
};

struct TEmrRestoreDC {
  static constexpr TFieldOffset iRelative = 8, FixedSize = 12;
};

struct TEmrSetWorldTransform {
  static constexpr TFieldOffset xform = 8, FixedSize = 32;
};

struct TEmrModifyWorldTransform {
  static constexpr TFieldOffset xform = 8, iMode = 32, FixedSize = 36;
};

// The records of one object index: EMR_SELECTOBJECT, EMR_DELETEOBJECT,
// EMR_SELECTPALETTE, EMR_SETCOLORSPACE, EMR_DELETECOLORSPACE.
struct TEmrSelectObject {
  static constexpr TFieldOffset ihObject = 8, FixedSize = 12;
};

// lopn is a LOGPEN: style, width (a POINTL of which only x counts), colour.
struct TEmrCreatePen {
  static constexpr TFieldOffset ihPen = 8, lopnStyle = 12, lopnWidth = 16, lopnColor = 24, FixedSize = 28;
};

// lb is a LOGBRUSH.
struct TEmrCreateBrushIndirect {
  static constexpr TFieldOffset ihBrush = 8, lbStyle = 12, lbColor = 16, lbHatch = 20, FixedSize = 24;
};

struct TEmrAngleArc {
  static constexpr TFieldOffset ptlCenter = 8, nRadius = 16, eStartAngle = 20, eSweepAngle = 24, FixedSize = 28;
};

// EMR_ELLIPSE, EMR_RECTANGLE.
struct TEmrEllipse {
  static constexpr TFieldOffset rclBox = 8, FixedSize = 24;
};

struct TEmrRoundRect {
  static constexpr TFieldOffset rclBox = 8, szlCorner = 24, FixedSize = 32;
};

// EMR_ARC, EMR_CHORD, EMR_PIE, EMR_ARCTO.
struct TEmrArc {
  static constexpr TFieldOffset rclBox = 8, ptlStart = 24, ptlEnd = 32, FixedSize = 40;
};

// lgpl is a LOGPALETTE: version and entry count, then the entries.
struct TEmrCreatePalette {
  static constexpr TFieldOffset ihPal = 8, lgpl = 12, FixedSize = 16;
};

struct TEmrSetPaletteEntries {
  static constexpr TFieldOffset ihPal = 8, iStart = 12, cEntries = 16, aPalEntries = 20, FixedSize = 20;
};

struct TEmrResizePalette {
  static constexpr TFieldOffset ihPal = 8, cEntries = 12, FixedSize = 16;
};

struct TEmrExtFloodFill {
  static constexpr TFieldOffset ptlStart = 8, crColor = 16, iMode = 20, FixedSize = 24;
};

struct TEmrSetMiterLimit {
  static constexpr TFieldOffset eMiterLimit = 8, FixedSize = 12;
};

// EMR_FILLPATH, EMR_STROKEANDFILLPATH, EMR_STROKEPATH.
struct TEmrFillPath {
  static constexpr TFieldOffset rclBounds = 8, FixedSize = 24;
};

struct TEmrGdiComment {
  static constexpr TFieldOffset cbData = 8, Data = 12, FixedSize = 12;
};

// The region records: cbRgnData bytes of RGNDATA at RgnData.
struct TEmrFillRgn {
  static constexpr TFieldOffset rclBounds = 8, cbRgnData = 24, ihBrush = 28, RgnData = 32, FixedSize = 32;
};

struct TEmrFrameRgn {
  static constexpr TFieldOffset rclBounds = 8, cbRgnData = 24, ihBrush = 28, szlStroke = 32, RgnData = 40,
                                FixedSize = 40;
};

// EMR_INVERTRGN, EMR_PAINTRGN.
struct TEmrInvertRgn {
  static constexpr TFieldOffset rclBounds = 8, cbRgnData = 24, RgnData = 28, FixedSize = 28;
};

struct TEmrExtSelectClipRgn {
  static constexpr TFieldOffset cbRgnData = 8, iMode = 12, RgnData = 16, FixedSize = 16;
};

// The bitmap records carry their BITMAPINFO and bits at offBmi.. and
// offBits.. with cbBmi.. and cbBits.. bytes.
struct TEmrBitBlt {
  static constexpr TFieldOffset rclBounds = 8, xDest = 24, yDest = 28, cxDest = 32, cyDest = 36, dwRop = 40,
                                xSrc = 44, ySrc = 48, xformSrc = 52, crBkColorSrc = 76, iUsageSrc = 80,
                                offBmiSrc = 84, cbBmiSrc = 88, offBitsSrc = 92, cbBitsSrc = 96, FixedSize = 100;
};

struct TEmrStretchBlt : TEmrBitBlt {
  static constexpr TFieldOffset cxSrc = 100, cySrc = 104, FixedSize = 108;
};

struct TEmrMaskBlt : TEmrBitBlt {
  static constexpr TFieldOffset xMask = 100, yMask = 104, iUsageMask = 108, offBmiMask = 112, cbBmiMask = 116,
                                offBitsMask = 120, cbBitsMask = 124, FixedSize = 128;
};

struct TEmrPlgBlt {
  static constexpr TFieldOffset rclBounds = 8, aptlDest = 24, xSrc = 48, ySrc = 52, cxSrc = 56, cySrc = 60,
                                xformSrc = 64, crBkColorSrc = 88, iUsageSrc = 92, offBmiSrc = 96, cbBmiSrc = 100,
                                offBitsSrc = 104, cbBitsSrc = 108, xMask = 112, yMask = 116, iUsageMask = 120,
                                offBmiMask = 124, cbBmiMask = 128, offBitsMask = 132, cbBitsMask = 136,
                                FixedSize = 140;
};

struct TEmrSetDIBitsToDevice {
  static constexpr TFieldOffset rclBounds = 8, xDest = 24, yDest = 28, xSrc = 32, ySrc = 36, cxSrc = 40,
                                cySrc = 44, offBmiSrc = 48, cbBmiSrc = 52, offBitsSrc = 56, cbBitsSrc = 60,
                                iUsageSrc = 64, iStartScan = 68, cScans = 72, FixedSize = 76;
};

struct TEmrStretchDIBits {
  static constexpr TFieldOffset rclBounds = 8, xDest = 24, yDest = 28, xSrc = 32, ySrc = 36, cxSrc = 40,
                                cySrc = 44, offBmiSrc = 48, cbBmiSrc = 52, offBitsSrc = 56, cbBitsSrc = 60,
                                iUsageSrc = 64, dwRop = 68, cxDest = 72, cyDest = 76, FixedSize = 80;
};

// The blend function stands where a blit has its raster operation.
struct TEmrAlphaBlend : TEmrStretchBlt {
  static constexpr TFieldOffset Blend = 40;
};

struct TEmrTransparentBlt : TEmrStretchBlt {
  static constexpr TFieldOffset TransparentColor = 40;
};

// elfw starts with a LOGFONTW (TLogFontWLayout); the fixed part is that
// bare LOGFONTW, though most files carry the whole ENUMLOGFONTEXDV.
struct TEmrExtCreateFontIndirectW {
  static constexpr TFieldOffset ihFont = 8, elfw = 12, FixedSize = 104;
};

// A LOGFONTW, counted from its own first byte.
struct TLogFontWLayout {
  static constexpr TFieldOffset lfHeight = 0, lfWidth = 4, lfEscapement = 8, lfOrientation = 12, lfWeight = 16,
                                lfItalic = 20, lfUnderline = 21, lfStrikeOut = 22, lfCharSet = 23,
                                lfOutPrecision = 24, lfClipPrecision = 25, lfQuality = 26, lfPitchAndFamily = 27,
                                lfFaceName = 28, Size = 92;
};

// EMR_EXTTEXTOUTA, EMR_EXTTEXTOUTW: one emrtext (TEmrTextLayout).
struct TEmrExtTextOutA {
  static constexpr TFieldOffset rclBounds = 8, iGraphicsMode = 24, exScale = 28, eyScale = 32, emrtext = 36,
                                FixedSize = 76;
};

// An EMRTEXT, counted from its own first byte; offString and offDx are
// counted from the record's first byte.
struct TEmrTextLayout {
  static constexpr TFieldOffset ptlReference = 0, nChars = 8, offString = 12, fOptions = 16, rcl = 20, offDx = 36,
                                Size = 40;
};

// EMR_POLYTEXTOUTA, EMR_POLYTEXTOUTW: cStrings emrtexts.
struct TEmrPolyTextOutA {
  static constexpr TFieldOffset rclBounds = 8, iGraphicsMode = 24, exScale = 28, eyScale = 32, cStrings = 36,
                                aemrtext = 40, FixedSize = 40;
};

// EMR_SMALLTEXTOUT: a clip rectangle follows unless ETO_NO_RECT, then the
// characters.
struct TEmrSmallTextOut {
  static constexpr TFieldOffset x = 8, y = 12, cChars = 16, fuOptions = 20, iGraphicsMode = 24, exScale = 28,
                                eyScale = 32, FixedSize = 36;
};

// EMR_CREATEMONOBRUSH, EMR_CREATEDIBPATTERNBRUSHPT.
struct TEmrCreateMonoBrush {
  static constexpr TFieldOffset ihBrush = 8, iUsage = 12, offBmi = 16, cbBmi = 20, offBits = 24, cbBits = 28,
                                FixedSize = 32;
};

// elp is an EXTLOGPEN without its style entries.
struct TEmrExtCreatePen {
  static constexpr TFieldOffset ihPen = 8, offBmi = 12, cbBmi = 16, offBits = 20, cbBits = 24, elpPenStyle = 28,
                                elpWidth = 32, elpBrushStyle = 36, elpColor = 40, elpHatch = 44,
                                elpNumEntries = 48, elpStyleEntry = 52, FixedSize = 52;
};

// lcs is a LOGCOLORSPACEA (328 bytes).
struct TEmrCreateColorSpace {
  static constexpr TFieldOffset ihCS = 8, lcs = 12, FixedSize = 340;
};

// lcs is a LOGCOLORSPACEW (588 bytes).
struct TEmrCreateColorSpaceW {
  static constexpr TFieldOffset ihCS = 8, lcs = 12, dwFlags = 600, cbData = 604, Data = 608, FixedSize = 608;
};

struct TEmrGlsRecord {
  static constexpr TFieldOffset cbData = 8, Data = 12, FixedSize = 12;
};

struct TEmrGlsBoundedRecord {
  static constexpr TFieldOffset rclBounds = 8, cbData = 24, Data = 28, FixedSize = 28;
};

struct TEmrPixelFormat {
  static constexpr TFieldOffset pfd = 8, FixedSize = 48;
};

// EMR_DRAWESCAPE, EMR_EXTESCAPE.
struct TEmrDrawEscape {
  static constexpr TFieldOffset iEscape = 8, cjIn = 12, Data = 16, FixedSize = 16;
};

struct TEmrNamedEscape {
  static constexpr TFieldOffset iEscape = 8, cjDriver = 12, cjIn = 16, FixedSize = 20;
};

struct TEmrForceUfiMapping {
  static constexpr TFieldOffset ufi = 8, FixedSize = 16;
};

struct TEmrColorCorrectPalette {
  static constexpr TFieldOffset ihPalette = 8, nFirstEntry = 12, nPalEntries = 16, nReserved = 20, FixedSize = 24;
};

// EMR_SETICMPROFILEA, EMR_SETICMPROFILEW.
struct TEmrSetIcmProfile {
  static constexpr TFieldOffset dwFlags = 8, cbName = 12, cbData = 16, Data = 20, FixedSize = 20;
};

struct TEmrGradientFill {
  static constexpr TFieldOffset rclBounds = 8, nVer = 24, nTri = 28, ulMode = 32, FixedSize = 36;
};

struct TEmrSetLinkedUfis {
  static constexpr TFieldOffset uNumLinkedUFI = 8, FixedSize = 12;
};

struct TEmrSetTextJustification {
  static constexpr TFieldOffset nBreakExtra = 8, nBreakCount = 12, FixedSize = 16;
};

struct TEmrColorMatchToTargetW {
  static constexpr TFieldOffset dwAction = 8, dwFlags = 12, cbName = 16, cbData = 20, FixedSize = 24;
};

// A RGNDATA, counted from its own first byte: the header, then nCount
// rectangles of 16 bytes each.
struct TRgnDataLayout {
  static constexpr TFieldOffset dwSize = 0, iType = 4, nCount = 8, nRgnSize = 12, rcBound = 16,
                                Buffer = kRgnDataHeaderSize, RectSize = 16;
};

}  // namespace kelvo
