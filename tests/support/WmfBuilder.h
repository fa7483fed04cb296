#pragma once
// Placeable Windows metafiles written in code, for the conversion tests:
// the placeable header (box, units per inch, checksum), the metafile header,
// records by function with their 16-bit parameters in file order, and
// META_EOF. Typed helpers take their arguments in the natural order and
// write them in the record's (mostly reversed) order.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/gdi/WmfFormat.h"

namespace kelvo::test {

class WmfBuilder {
public:
  WmfBuilder(SHORT left, SHORT top, SHORT right, SHORT bottom, WORD inch);

  // Parameters as 16-bit words, in file order.
  WmfBuilder& Record(WORD function, const std::vector<int>& words);
  // Parameters as raw bytes (padded to a word).
  WmfBuilder& RecordBytes(WORD function, const std::vector<std::uint8_t>& params);
  // A record with a size field of its own choosing (for malformed files).
  WmfBuilder& RawRecord(DWORD sizeInWords, WORD function, const std::vector<int>& words);

  WmfBuilder& SetMapMode(int mode) { return Record(META_SETMAPMODE, {mode}); }
  WmfBuilder& SetWindowOrg(int x, int y) { return Record(META_SETWINDOWORG, {y, x}); }
  WmfBuilder& SetWindowExt(int x, int y) { return Record(META_SETWINDOWEXT, {y, x}); }
  WmfBuilder& SetViewportOrg(int x, int y) { return Record(META_SETVIEWPORTORG, {y, x}); }
  WmfBuilder& SetViewportExt(int x, int y) { return Record(META_SETVIEWPORTEXT, {y, x}); }
  WmfBuilder& OffsetWindowOrg(int dx, int dy) { return Record(META_OFFSETWINDOWORG, {dy, dx}); }
  WmfBuilder& MoveTo(int x, int y) { return Record(META_MOVETO, {y, x}); }
  WmfBuilder& LineTo(int x, int y) { return Record(META_LINETO, {y, x}); }
  WmfBuilder& Rectangle(int l, int t, int r, int b) { return Record(META_RECTANGLE, {b, r, t, l}); }
  WmfBuilder& Ellipse(int l, int t, int r, int b) { return Record(META_ELLIPSE, {b, r, t, l}); }
  WmfBuilder& RoundRect(int l, int t, int r, int b, int w, int h) {
    return Record(META_ROUNDRECT, {h, w, b, r, t, l});
  }
  // META_ARC, META_CHORD or META_PIE.
  WmfBuilder& ArcLike(WORD function, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return Record(function, {ye, xe, ys, xs, b, r, t, l});
  }
  WmfBuilder& SetPixel(int x, int y, COLORREF c) { return Record(META_SETPIXEL, {Lo(c), Hi(c), y, x}); }
  // META_POLYLINE or META_POLYGON.
  WmfBuilder& Poly(WORD function, const std::vector<POINTS>& points);
  WmfBuilder& PolyPolygon(const std::vector<std::vector<POINTS>>& polys);

  WmfBuilder& CreatePen(int style, int width, COLORREF c) {
    return Record(META_CREATEPENINDIRECT, {style, width, 0, Lo(c), Hi(c)});
  }
  WmfBuilder& CreateBrush(int style, COLORREF c, int hatch = 0) {
    return Record(META_CREATEBRUSHINDIRECT, {style, Lo(c), Hi(c), hatch});
  }
  WmfBuilder& CreateFont(int height, int weight, const std::string& face, int charset = 0, int escapement = 0);
  // A region of rectangles, each its own scan.
  WmfBuilder& CreateRegion(const std::vector<RECTL>& rects);
  WmfBuilder& CreatePalette() { return Record(META_CREATEPALETTE, {0x300, 0}); }
  WmfBuilder& SelectObject(int index) { return Record(META_SELECTOBJECT, {index}); }
  WmfBuilder& DeleteObject(int index) { return Record(META_DELETEOBJECT, {index}); }
  WmfBuilder& SelectClipRegion(int index) { return Record(META_SELECTCLIPREGION, {index}); }

  WmfBuilder& SetBkColor(COLORREF c) { return Record(META_SETBKCOLOR, {Lo(c), Hi(c)}); }
  WmfBuilder& SetTextColor(COLORREF c) { return Record(META_SETTEXTCOLOR, {Lo(c), Hi(c)}); }
  WmfBuilder& SetBkMode(int mode) { return Record(META_SETBKMODE, {mode, 0}); }
  WmfBuilder& SetTextAlign(int align) { return Record(META_SETTEXTALIGN, {align, 0}); }
  WmfBuilder& SetPolyFillMode(int mode) { return Record(META_SETPOLYFILLMODE, {mode, 0}); }
  WmfBuilder& SetStretchBltMode(int mode) { return Record(META_SETSTRETCHBLTMODE, {mode, 0}); }
  WmfBuilder& SetRop2(int mode) { return Record(META_SETROP2, {mode, 0}); }
  WmfBuilder& SaveDC() { return Record(META_SAVEDC, {}); }
  WmfBuilder& RestoreDC(int level) { return Record(META_RESTOREDC, {level}); }
  WmfBuilder& IntersectClipRect(int l, int t, int r, int b) { return Record(META_INTERSECTCLIPRECT, {b, r, t, l}); }
  WmfBuilder& ExcludeClipRect(int l, int t, int r, int b) { return Record(META_EXCLUDECLIPRECT, {b, r, t, l}); }

  WmfBuilder& TextOut(int x, int y, const std::string& text);
  // The rectangle is written when Options has ETO_OPAQUE or ETO_CLIPPED.
  WmfBuilder& ExtTextOut(int x, int y, int options, const RECTL& rect, const std::string& text,
                         const std::vector<int>& dx = {});

  WmfBuilder& PatBlt(int x, int y, int w, int h, DWORD rop) {
    return Record(META_PATBLT, {Lo(rop), Hi(rop), h, w, y, x});
  }
  WmfBuilder& StretchDib(int x, int y, int w, int h, int xs, int ys, int ws, int hs, DWORD rop,
                         const std::vector<std::uint8_t>& dib);
  WmfBuilder& DibBitBlt(int x, int y, int w, int h, int xs, int ys, DWORD rop, const std::vector<std::uint8_t>& dib);
  WmfBuilder& DibStretchBlt(int x, int y, int w, int h, int xs, int ys, int ws, int hs, DWORD rop,
                            const std::vector<std::uint8_t>& dib);
  WmfBuilder& SetDibToDev(int x, int y, int w, int h, int xs, int ys, int start, int scans,
                          const std::vector<std::uint8_t>& dib);
  // META_BITBLT with a one-bit Bitmap16 of the given rows (16 bits each).
  WmfBuilder& BitBlt16(int x, int y, int w, int h, DWORD rop, const std::vector<std::uint16_t>& rows);

  // Overrides for malformed headers.
  WmfBuilder& Checksum(WORD checksum);
  WmfBuilder& SizeInWords(DWORD words);

  std::vector<std::uint8_t> Build() const;

  static int Lo(DWORD v) { return static_cast<int>(v & 0xFFFF); }
  static int Hi(DWORD v) { return static_cast<int>(v >> 16); }

private:
  struct TRecord {
    DWORD size;  // in words, including the six-byte header
    WORD function;
    std::vector<std::uint8_t> params;
  };
  WmfBuilder& Bytes(WORD function, std::vector<std::uint8_t> params, const std::vector<std::uint8_t>& tail);

  SHORT left_, top_, right_, bottom_;
  WORD inch_;
  std::vector<TRecord> records_;
  bool checksumSet_ = false;
  WORD checksum_ = 0;
  bool sizeSet_ = false;
  DWORD sizeWords_ = 0;
};

}  // namespace kelvo::test
