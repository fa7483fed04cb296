#pragma once
// Enhanced metafiles written in code, for fixtures: a header with bounds,
// frame, device size in pixels and millimetres and nHandles, then records,
// either through typed helpers or as Record(type, fields...), where each
// field is written in order:
//   int / unsigned   32 bits          float            32-bit float
//   RECTL, POINTL, SIZEL, XFORM       their 32-bit fields
//   POINTS           two 16-bit values
//   Bytes{...}, std::string           raw bytes (the record is padded to 4)
//   std::u16string   UTF-16 code units
// Build() adds EMR_EOF and fills in nBytes and nRecords.
//
//   const auto emf = EmfBuilder()
//                        .Frame({0, 0, 2540, 2540})
//                        .SetMapMode(MM_ANISOTROPIC)
//                        .Rectangle({0, 0, 100, 50})
//                        .Record(EMR_SETMITERLIMIT, 10)
//                        .Build();
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfWriter.h"
#include "platform/gdi/TMetafile.h"

namespace kelvo::test {

using Bytes = std::vector<std::uint8_t>;

// rclBounds of a drawing record that does not say where it draws.
constexpr RECTL kNoBounds{0, 0, -1, -1};

// The fields of a LOGFONTW, with the usual defaults.
struct FontChoice {
  LONG height = -13;
  LONG width = 0;
  LONG escapement = 0;
  LONG orientation = 0;
  LONG weight = 400;
  BYTE italic = 0;
  BYTE underline = 0;
  BYTE strikeOut = 0;
  BYTE charSet = 0;
  std::u16string face = u"Arial";
};

class EmfBuilder {
public:
  // Defaults: the screen as device (1920 x 1080 pixels, 508 x 286 mm),
  // bounds (0, 0, 99, 99), frame (0, 0, 2646, 2646) (100 pixels in 0.01 mm),
  // nHandles 1.
  EmfBuilder();

  EmfBuilder& Bounds(const RECTL& bounds);
  EmfBuilder& Frame(const RECTL& frame);
  EmfBuilder& Device(const SIZEL& pixels, const SIZEL& millimetres);
  EmfBuilder& Handles(WORD count);

  template <class... Fields>
  EmfBuilder& Record(DWORD type, const Fields&... fields) {
    writer_.BeginRecord(type);
    (Put(fields), ...);
    writer_.EndRecord();
    return *this;
  }
  // A record's bytes exactly as given (for malformed records); the type and
  // size fields are the caller's.
  EmfBuilder& Raw(const Bytes& record);

  // State.
  EmfBuilder& SetMapMode(int mode) { return Record(EMR_SETMAPMODE, mode); }
  EmfBuilder& SetWindowExt(LONG cx, LONG cy) { return Record(EMR_SETWINDOWEXTEX, cx, cy); }
  EmfBuilder& SetWindowOrg(LONG x, LONG y) { return Record(EMR_SETWINDOWORGEX, x, y); }
  EmfBuilder& SetViewportExt(LONG cx, LONG cy) { return Record(EMR_SETVIEWPORTEXTEX, cx, cy); }
  EmfBuilder& SetViewportOrg(LONG x, LONG y) { return Record(EMR_SETVIEWPORTORGEX, x, y); }
  EmfBuilder& ScaleViewportExt(LONG xNum, LONG xDenom, LONG yNum, LONG yDenom) {
    return Record(EMR_SCALEVIEWPORTEXTEX, xNum, xDenom, yNum, yDenom);
  }
  EmfBuilder& ScaleWindowExt(LONG xNum, LONG xDenom, LONG yNum, LONG yDenom) {
    return Record(EMR_SCALEWINDOWEXTEX, xNum, xDenom, yNum, yDenom);
  }
  EmfBuilder& SetWorldTransform(const XFORM& x) { return Record(EMR_SETWORLDTRANSFORM, x); }
  EmfBuilder& ModifyWorldTransform(const XFORM& x, DWORD mode) { return Record(EMR_MODIFYWORLDTRANSFORM, x, mode); }
  EmfBuilder& SaveDC() { return Record(EMR_SAVEDC); }
  EmfBuilder& RestoreDC(LONG level) { return Record(EMR_RESTOREDC, level); }
  EmfBuilder& SetBkColor(COLORREF c) { return Record(EMR_SETBKCOLOR, c); }
  EmfBuilder& SetTextColor(COLORREF c) { return Record(EMR_SETTEXTCOLOR, c); }
  EmfBuilder& SetBkMode(DWORD mode) { return Record(EMR_SETBKMODE, mode); }
  EmfBuilder& SetTextAlign(DWORD align) { return Record(EMR_SETTEXTALIGN, align); }
  EmfBuilder& SetPolyFillMode(DWORD mode) { return Record(EMR_SETPOLYFILLMODE, mode); }
  EmfBuilder& SetStretchBltMode(DWORD mode) { return Record(EMR_SETSTRETCHBLTMODE, mode); }
  EmfBuilder& SetRop2(DWORD mode) { return Record(EMR_SETROP2, mode); }
  EmfBuilder& SetArcDirection(DWORD direction) { return Record(EMR_SETARCDIRECTION, direction); }
  EmfBuilder& SetMiterLimit(DWORD limit) { return Record(EMR_SETMITERLIMIT, limit); }

  // Objects.
  EmfBuilder& CreatePen(DWORD ih, DWORD style, LONG width, COLORREF color) {
    return Record(EMR_CREATEPEN, ih, style, width, 0, color);
  }
  // EMR_EXTCREATEPEN without a bitmap, with a solid brush and the style
  // entries given.
  EmfBuilder& ExtCreatePen(DWORD ih, DWORD style, DWORD width, COLORREF color, const std::vector<DWORD>& entries = {});
  EmfBuilder& CreateBrush(DWORD ih, DWORD style, COLORREF color, DWORD hatch = 0) {
    return Record(EMR_CREATEBRUSHINDIRECT, ih, style, color, hatch);
  }
  // EMR_CREATEMONOBRUSH or EMR_CREATEDIBPATTERNBRUSHPT of a packed DIB.
  EmfBuilder& CreatePatternBrush(DWORD type, DWORD ih, const Bytes& dib, DWORD usage = DIB_RGB_COLORS);
  EmfBuilder& CreateFont(DWORD ih, const FontChoice& font);
  EmfBuilder& SelectObject(DWORD ih) { return Record(EMR_SELECTOBJECT, ih); }
  EmfBuilder& SelectStockObject(DWORD index) { return Record(EMR_SELECTOBJECT, index | ENHMETA_STOCK_OBJECT); }
  EmfBuilder& DeleteObject(DWORD ih) { return Record(EMR_DELETEOBJECT, ih); }

  // Lines and shapes (logical units).
  EmfBuilder& MoveTo(LONG x, LONG y) { return Record(EMR_MOVETOEX, x, y); }
  EmfBuilder& LineTo(LONG x, LONG y) { return Record(EMR_LINETO, x, y); }
  EmfBuilder& Rectangle(const RECTL& box) { return Record(EMR_RECTANGLE, box); }
  EmfBuilder& Ellipse(const RECTL& box) { return Record(EMR_ELLIPSE, box); }
  EmfBuilder& RoundRect(const RECTL& box, LONG cx, LONG cy) { return Record(EMR_ROUNDRECT, box, cx, cy); }
  EmfBuilder& Arc(const RECTL& box, POINTL start, POINTL end) { return Record(EMR_ARC, box, start, end); }
  EmfBuilder& Chord(const RECTL& box, POINTL start, POINTL end) { return Record(EMR_CHORD, box, start, end); }
  EmfBuilder& Pie(const RECTL& box, POINTL start, POINTL end) { return Record(EMR_PIE, box, start, end); }
  EmfBuilder& ArcTo(const RECTL& box, POINTL start, POINTL end) { return Record(EMR_ARCTO, box, start, end); }
  EmfBuilder& AngleArc(POINTL center, DWORD radius, float start, float sweep) {
    return Record(EMR_ANGLEARC, center, radius, start, sweep);
  }
  EmfBuilder& SetPixel(LONG x, LONG y, COLORREF c) { return Record(EMR_SETPIXELV, x, y, c); }
  // The 16-bit poly records (EMR_POLYGON16, EMR_POLYLINE16, EMR_POLYBEZIER16,
  // EMR_POLYBEZIERTO16, EMR_POLYLINETO16).
  EmfBuilder& Poly16(DWORD type, const std::vector<POINTS>& points, const RECTL& bounds = kNoBounds);
  EmfBuilder& Polygon16(const std::vector<POINTS>& points, const RECTL& bounds = kNoBounds) {
    return Poly16(EMR_POLYGON16, points, bounds);
  }
  EmfBuilder& Polyline16(const std::vector<POINTS>& points, const RECTL& bounds = kNoBounds) {
    return Poly16(EMR_POLYLINE16, points, bounds);
  }
  // The 32-bit poly records (EMR_POLYGON, EMR_POLYLINE, ...).
  EmfBuilder& Poly(DWORD type, const std::vector<POINTL>& points, const RECTL& bounds = kNoBounds);
  // EMR_POLYPOLYGON16 or EMR_POLYPOLYLINE16.
  EmfBuilder& PolyPoly16(DWORD type, const std::vector<std::vector<POINTS>>& polys,
                         const RECTL& bounds = kNoBounds);
  EmfBuilder& PolyDraw(const std::vector<POINTL>& points, const std::vector<BYTE>& types,
                       const RECTL& bounds = kNoBounds);

  // Paths and clipping.
  EmfBuilder& BeginPath() { return Record(EMR_BEGINPATH); }
  EmfBuilder& EndPath() { return Record(EMR_ENDPATH); }
  EmfBuilder& CloseFigure() { return Record(EMR_CLOSEFIGURE); }
  EmfBuilder& AbortPath() { return Record(EMR_ABORTPATH); }
  EmfBuilder& FillPath(const RECTL& bounds = kNoBounds) { return Record(EMR_FILLPATH, bounds); }
  EmfBuilder& StrokePath(const RECTL& bounds = kNoBounds) { return Record(EMR_STROKEPATH, bounds); }
  EmfBuilder& StrokeAndFillPath(const RECTL& bounds = kNoBounds) { return Record(EMR_STROKEANDFILLPATH, bounds); }
  EmfBuilder& SelectClipPath(DWORD mode = RGN_COPY) { return Record(EMR_SELECTCLIPPATH, mode); }
  EmfBuilder& IntersectClipRect(const RECTL& r) { return Record(EMR_INTERSECTCLIPRECT, r); }
  EmfBuilder& ExcludeClipRect(const RECTL& r) { return Record(EMR_EXCLUDECLIPRECT, r); }
  // Region rectangles are in device pixels; no rectangles and Empty set
  // writes cbRgnData 0 (the default clipping).
  EmfBuilder& ExtSelectClipRgn(DWORD mode, const std::vector<RECTL>& rects, bool empty = false);
  EmfBuilder& FillRgn(const RECTL& bounds, DWORD ihBrush, const std::vector<RECTL>& rects);

  // Text. Dx empty: no advances (offDx 0).
  EmfBuilder& ExtTextOutA(LONG x, LONG y, const std::string& text, DWORD options = 0,
                          const RECTL& rect = {0, 0, 0, 0}, const std::vector<LONG>& dx = {},
                          const RECTL& bounds = kNoBounds);
  EmfBuilder& ExtTextOutW(LONG x, LONG y, const std::u16string& text, DWORD options = 0,
                          const RECTL& rect = {0, 0, 0, 0}, const std::vector<LONG>& dx = {},
                          const RECTL& bounds = kNoBounds);
  // EMR_SMALLTEXTOUT with 8-bit characters; a rectangle unless ETO_NO_RECT.
  EmfBuilder& SmallTextOut(LONG x, LONG y, const std::string& text, DWORD options, const RECTL& rect = {});

  // Bitmaps. Dest is (x, y, cx, cy) in logical units; Dib empty: no bitmap.
  EmfBuilder& BitBlt(const RECTL& bounds, const RECTL& dest, DWORD rop, POINTL src = {}, const Bytes& dib = {});
  EmfBuilder& StretchBlt(const RECTL& bounds, const RECTL& dest, DWORD rop, const RECTL& src, const Bytes& dib);
  EmfBuilder& StretchDIBits(const RECTL& bounds, const RECTL& dest, const RECTL& src, DWORD rop, const Bytes& dib,
                            DWORD usage = DIB_RGB_COLORS);
  EmfBuilder& SetDIBitsToDevice(const RECTL& bounds, POINTL dest, const RECTL& src, DWORD startScan, DWORD scans,
                                const Bytes& dib);
  EmfBuilder& AlphaBlend(const RECTL& bounds, const RECTL& dest, DWORD blend, const RECTL& src, const Bytes& dib);

  EmfBuilder& GdiComment(const Bytes& data);
  // An EMR_EOF in the middle (Build adds the final one).
  EmfBuilder& Eof() { return Record(EMR_EOF, 0u, 16u, 20u); }

  Bytes Build() const;
  // The header and the records, with no EMR_EOF at the end.
  Bytes BuildWithoutEof() const;
  // Build() loaded into a metafile, as from a file.
  TMetafile Load() const;

private:
  void Put(int v) { writer_.I32(v); }
  void Put(unsigned v) { writer_.U32(v); }
  void Put(float v) { writer_.F32(v); }
  void Put(const RECTL& r) { writer_.Rect(r); }
  void Put(const POINTL& p) { writer_.Point(p); }
  void Put(const SIZEL& s) { writer_.Size(s); }
  void Put(const POINTS& p) { writer_.I16(p.x).I16(p.y); }
  void Put(const XFORM& x) { writer_.Xform(x); }
  void Put(const Bytes& b) { writer_.Bytes(b); }
  void Put(const std::string& s) { writer_.Bytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}); }
  void Put(const std::u16string& s) {
    for (char16_t c : s) writer_.U16(c);
  }
  void PutDib(std::size_t fixedSize, const Bytes& dib, DWORD usage, std::size_t offBmiField);

  ENHMETAHEADER header_;
  TEmfWriter writer_;
};

// Loads metafile bytes through a memory stream, as a host's block is loaded.
TMetafile LoadMetafileBytes(const Bytes& bytes);

}  // namespace kelvo::test
