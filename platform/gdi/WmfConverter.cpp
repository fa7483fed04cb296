#include "platform/gdi/WmfConverter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <queue>

#include "platform/gdi/DibLayout.h"
#include "platform/gdi/EInvalidGraphic.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfLayout.h"
#include "platform/gdi/EmfRecord.h"
#include "platform/gdi/EmfWriter.h"
#include "platform/gdi/MappingState.h"
#include "platform/gdi/WmfFormat.h"

namespace kelvo {

namespace {

// WMF object slots are 16-bit; the EMF index is the slot plus one (index 0
// is the metafile itself), and nHandles must stay a 16-bit count.
constexpr std::size_t kMaxSlots = 65534;
// The converted metafile may grow beyond its source (wider fields, regions
// written out at each selection), but never without bound.
constexpr std::size_t kMinOutputCap = 16u << 20;
constexpr std::size_t kOutputGrowth = 64;

// Windows-1252 for 0x80..0x9F; the other bytes are their own code points.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Metafile units to 0.01 mm, rounded.
LONG HundredthsOfMillimetre(LONG units, WORD inch) {
  return static_cast<LONG>(std::llround(static_cast<long double>(units) * 2540 / inch));
}

char16_t FaceChar(std::uint8_t b) { return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t{b}; }

LONG ClampLong(long double v) {
  if (!std::isfinite(v)) return 0;
  if (v > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  if (v < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(v);
}

// One WMF record: its parameters are 16-bit words after the 6-byte header.
class TWmfRecord {
public:
  explicit TWmfRecord(std::span<const std::uint8_t> bytes) : raw_(bytes) {}
  WORD Function() const { return raw_.U16(4); }
  std::size_t Params() const { return (raw_.Size() - kWmfRecordHeaderSize) / 2; }
  bool Has(std::size_t params) const { return Params() >= params; }
  SHORT P(std::size_t i) const { return raw_.I16(Offset(i)); }
  WORD U(std::size_t i) const { return raw_.U16(Offset(i)); }
  DWORD U32(std::size_t i) const { return raw_.U32(Offset(i)); }
  // The bytes from parameter I to the end of the record.
  std::span<const std::uint8_t> From(std::size_t i) const {
    const std::size_t off = Offset(i);
    return off <= raw_.Size() ? raw_.Bytes().subspan(off) : std::span<const std::uint8_t>{};
  }
  static std::size_t Offset(std::size_t i) { return kWmfRecordHeaderSize + 2 * i; }
  // Records of the bit-block transfers come in two forms; the one without
  // a bitmap has exactly the words its function's high byte announces.
  bool WithoutBitmap() const { return raw_.Size() / 2 == static_cast<std::size_t>(Function() >> 8) + 3; }

private:
  TEmfRecord raw_;
};

struct TSlot {
  enum class Kind : std::uint8_t { Free, Emf, Other, Region };
  Kind kind = Kind::Free;
  std::vector<RECTL> region;  // logical units, right and bottom exclusive
};

class TConverter;
using THandler = void (TConverter::*)(const TWmfRecord&);

class TConverter {
public:
  TConverter(std::span<const std::uint8_t> data, const TPlaceableHeader& header)
      : data_(data), header_(header), map_(DevicePixels(header), DeviceMillimetres()) {}

  std::vector<std::uint8_t> Run();

  // Record handlers, one per record function (see kHandlers).
  void SetMapMode(const TWmfRecord& r);
  void SetWindowOrg(const TWmfRecord& r);
  void SetWindowExt(const TWmfRecord& r);
  void SetViewportOrg(const TWmfRecord& r);
  void SetViewportExt(const TWmfRecord& r);
  void OffsetWindowOrg(const TWmfRecord& r);
  void OffsetViewportOrg(const TWmfRecord& r);
  void ScaleWindowExt(const TWmfRecord& r);
  void ScaleViewportExt(const TWmfRecord& r);
  void MoveTo(const TWmfRecord& r);
  void LineTo(const TWmfRecord& r);
  void Polyline(const TWmfRecord& r);
  void Polygon(const TWmfRecord& r);
  void PolyPolygon(const TWmfRecord& r);
  void Rectangle(const TWmfRecord& r);
  void Ellipse(const TWmfRecord& r);
  void RoundRect(const TWmfRecord& r);
  void Arc(const TWmfRecord& r);
  void Chord(const TWmfRecord& r);
  void Pie(const TWmfRecord& r);
  void SetPixel(const TWmfRecord& r);
  void CreatePenIndirect(const TWmfRecord& r);
  void CreateBrushIndirect(const TWmfRecord& r);
  void CreateFontIndirect(const TWmfRecord& r);
  void DibCreatePatternBrush(const TWmfRecord& r);
  void CreateOtherObject(const TWmfRecord& r);
  void CreateRegion(const TWmfRecord& r);
  void SelectObject(const TWmfRecord& r);
  void DeleteObject(const TWmfRecord& r);
  void SelectClipRegion(const TWmfRecord& r);
  void FillRegion(const TWmfRecord& r);
  void OffsetClipRgn(const TWmfRecord& r);
  void SetBkColor(const TWmfRecord& r);
  void SetTextColor(const TWmfRecord& r);
  void SetBkMode(const TWmfRecord& r);
  void SetTextAlign(const TWmfRecord& r);
  void SetPolyFillMode(const TWmfRecord& r);
  void SetStretchBltMode(const TWmfRecord& r);
  void SetRop2(const TWmfRecord& r);
  void SetMapperFlags(const TWmfRecord& r);
  void SetTextJustification(const TWmfRecord& r);
  void SaveDC(const TWmfRecord& r);
  void RestoreDC(const TWmfRecord& r);
  void IntersectClipRect(const TWmfRecord& r);
  void ExcludeClipRect(const TWmfRecord& r);
  void TextOut(const TWmfRecord& r);
  void ExtTextOut(const TWmfRecord& r);
  void PatBlt(const TWmfRecord& r);
  void BitBlt(const TWmfRecord& r);
  void StretchBlt(const TWmfRecord& r);
  void DibBitBlt(const TWmfRecord& r);
  void DibStretchBlt(const TWmfRecord& r);
  void StretchDib(const TWmfRecord& r);
  void SetDibToDev(const TWmfRecord& r);

private:
  static SIZEL DevicePixels(const TPlaceableHeader& h) {
    // One pixel per metafile unit over a device 254 mm wide: the device's
    // resolution is exactly the metafile's units per inch.
    return {10 * static_cast<LONG>(h.Inch), 10 * static_cast<LONG>(h.Inch)};
  }
  static SIZEL DeviceMillimetres() { return {254, 254}; }

  void Prologue();
  ENHMETAHEADER Header() const;

  // Object slots: a new object takes the lowest free slot.
  std::optional<std::size_t> NewSlot(TSlot::Kind kind);
  TSlot* SlotAt(std::size_t index);
  DWORD EmfIndex(std::size_t slot) {
    maxEmfIndex_ = std::max(maxEmfIndex_, slot + 1);
    return static_cast<DWORD>(slot + 1);
  }

  // Logical units of the metafile to the converted metafile's pixels.
  RECTL DeviceBounds(long double x0, long double y0, long double x1, long double y1, bool exclusive) const;
  RECTL PointBounds(std::span<const POINTS> points) const;
  std::vector<RECTL> DeviceRegion(const std::vector<RECTL>& logical) const;
  void WriteRegionData(const std::vector<RECTL>& rects);

  void Box(DWORD type, const TWmfRecord& r);
  void ArcLike(DWORD type, const TWmfRecord& r);
  void PolyRecord(DWORD type, const TWmfRecord& r);
  void Simple16(DWORD type, const TWmfRecord& r);
  void Color(DWORD type, const TWmfRecord& r);
  void ClipRect(DWORD type, const TWmfRecord& r);
  void WriteText(LONG x, LONG y, DWORD options, const RECTL& rect, std::span<const std::uint8_t> text,
                 std::span<const std::uint8_t> dx16, std::size_t dxCount);
  // A transfer: dest and source rectangles in logical units, a DIB (or
  // none), written as EMR_BITBLT, EMR_STRETCHBLT, EMR_STRETCHDIBITS.
  struct TBlt {
    DWORD rop = 0;
    LONG xDest = 0, yDest = 0, cxDest = 0, cyDest = 0;
    LONG xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    DWORD usage = DIB_RGB_COLORS;
    std::span<const std::uint8_t> dib;  // empty: no bitmap
  };
  void WriteBitBlt(DWORD type, const TBlt& b);
  void WriteStretchDib(const TBlt& b);
  void WriteDibParts(std::size_t fixedSize, std::size_t offBmiField, const TDibLayout& layout,
                     std::span<const std::uint8_t> dib);
  static std::vector<std::uint8_t> Bitmap16ToDib(std::span<const std::uint8_t> bitmap);
  void Blt16(const TWmfRecord& r, bool stretch);

  std::span<const std::uint8_t> data_;
  TPlaceableHeader header_;
  TEmfWriter out_;
  TMappingState map_;
  std::vector<TMappingState> saved_;
  std::vector<TSlot> slots_;
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> free_;
  std::size_t maxEmfIndex_ = 0;
};

// One table: record function and its handler. Dispatch is by the low byte,
// which is unique among the functions and stays the same in both forms of
// the bit-block transfers.
struct THandlerEntry {
  WORD function;
  THandler handler;
};
constexpr THandlerEntry kHandlers[] = {
    {META_SETMAPMODE, &TConverter::SetMapMode},
    {META_SETWINDOWORG, &TConverter::SetWindowOrg},
    {META_SETWINDOWEXT, &TConverter::SetWindowExt},
    {META_SETVIEWPORTORG, &TConverter::SetViewportOrg},
    {META_SETVIEWPORTEXT, &TConverter::SetViewportExt},
    {META_OFFSETWINDOWORG, &TConverter::OffsetWindowOrg},
    {META_OFFSETVIEWPORTORG, &TConverter::OffsetViewportOrg},
    {META_SCALEWINDOWEXT, &TConverter::ScaleWindowExt},
    {META_SCALEVIEWPORTEXT, &TConverter::ScaleViewportExt},
    {META_MOVETO, &TConverter::MoveTo},
    {META_LINETO, &TConverter::LineTo},
    {META_POLYLINE, &TConverter::Polyline},
    {META_POLYGON, &TConverter::Polygon},
    {META_POLYPOLYGON, &TConverter::PolyPolygon},
    {META_RECTANGLE, &TConverter::Rectangle},
    {META_ELLIPSE, &TConverter::Ellipse},
    {META_ROUNDRECT, &TConverter::RoundRect},
    {META_ARC, &TConverter::Arc},
    {META_CHORD, &TConverter::Chord},
    {META_PIE, &TConverter::Pie},
    {META_SETPIXEL, &TConverter::SetPixel},
    {META_CREATEPENINDIRECT, &TConverter::CreatePenIndirect},
    {META_CREATEBRUSHINDIRECT, &TConverter::CreateBrushIndirect},
    {META_CREATEFONTINDIRECT, &TConverter::CreateFontIndirect},
    {META_DIBCREATEPATTERNBRUSH, &TConverter::DibCreatePatternBrush},
    {META_CREATEPATTERNBRUSH, &TConverter::CreateOtherObject},
    {META_CREATEPALETTE, &TConverter::CreateOtherObject},
    {META_CREATEREGION, &TConverter::CreateRegion},
    {META_SELECTOBJECT, &TConverter::SelectObject},
    {META_DELETEOBJECT, &TConverter::DeleteObject},
    {META_SELECTCLIPREGION, &TConverter::SelectClipRegion},
    {META_FILLREGION, &TConverter::FillRegion},
    {META_OFFSETCLIPRGN, &TConverter::OffsetClipRgn},
    {META_SETBKCOLOR, &TConverter::SetBkColor},
    {META_SETTEXTCOLOR, &TConverter::SetTextColor},
    {META_SETBKMODE, &TConverter::SetBkMode},
    {META_SETTEXTALIGN, &TConverter::SetTextAlign},
    {META_SETPOLYFILLMODE, &TConverter::SetPolyFillMode},
    {META_SETSTRETCHBLTMODE, &TConverter::SetStretchBltMode},
    {META_SETROP2, &TConverter::SetRop2},
    {META_SETMAPPERFLAGS, &TConverter::SetMapperFlags},
    {META_SETTEXTJUSTIFICATION, &TConverter::SetTextJustification},
    {META_SAVEDC, &TConverter::SaveDC},
    {META_RESTOREDC, &TConverter::RestoreDC},
    {META_INTERSECTCLIPRECT, &TConverter::IntersectClipRect},
    {META_EXCLUDECLIPRECT, &TConverter::ExcludeClipRect},
    {META_TEXTOUT, &TConverter::TextOut},
    {META_EXTTEXTOUT, &TConverter::ExtTextOut},
    {META_PATBLT, &TConverter::PatBlt},
    {META_BITBLT, &TConverter::BitBlt},
    {META_STRETCHBLT, &TConverter::StretchBlt},
    {META_DIBBITBLT, &TConverter::DibBitBlt},
    {META_DIBSTRETCHBLT, &TConverter::DibStretchBlt},
    {META_STRETCHDIB, &TConverter::StretchDib},
    {META_SETDIBTODEV, &TConverter::SetDibToDev},
};

constexpr std::array<THandler, 256> MakeDispatch() {
  std::array<THandler, 256> table{};
  for (const THandlerEntry& e : kHandlers) table[e.function & 0xFF] = e.handler;
  return table;
}
constexpr std::array<THandler, 256> kDispatch = MakeDispatch();

// ---------------------------------------------------------------------------

std::optional<std::size_t> TConverter::NewSlot(TSlot::Kind kind) {
  std::size_t slot = 0;
  if (!free_.empty()) {
    slot = free_.top();
    free_.pop();
  } else {
    if (slots_.size() >= kMaxSlots) return std::nullopt;
    slot = slots_.size();
    slots_.emplace_back();
  }
  slots_[slot].kind = kind;
  slots_[slot].region.clear();
  return slot;
}

TSlot* TConverter::SlotAt(std::size_t index) {
  if (index >= slots_.size() || slots_[index].kind == TSlot::Kind::Free) return nullptr;
  return &slots_[index];
}

RECTL TConverter::DeviceBounds(long double x0, long double y0, long double x1, long double y1,
                               bool exclusive) const {
  const TAffine m = map_.LogicalToDevice();
  const long double xs[2] = {m.X(x0, y0), m.X(x1, y1)};
  const long double ys[2] = {m.Y(x0, y0), m.Y(x1, y1)};
  RECTL r{ClampLong(std::nearbyint(std::min(xs[0], xs[1]))), ClampLong(std::nearbyint(std::min(ys[0], ys[1]))),
          ClampLong(std::nearbyint(std::max(xs[0], xs[1]))), ClampLong(std::nearbyint(std::max(ys[0], ys[1])))};
  if (exclusive) {
    // Bounds are inclusive: the last pixel of [x0, x1) is x1 - 1.
    if (r.right > r.left) --r.right;
    if (r.bottom > r.top) --r.bottom;
  }
  return r;
}

RECTL TConverter::PointBounds(std::span<const POINTS> points) const {
  if (points.empty()) return {0, 0, -1, -1};
  long double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (const POINTS& p : points) {
    minX = std::min<long double>(minX, p.x);
    maxX = std::max<long double>(maxX, p.x);
    minY = std::min<long double>(minY, p.y);
    maxY = std::max<long double>(maxY, p.y);
  }
  return DeviceBounds(minX, minY, maxX, maxY, false);
}

std::vector<RECTL> TConverter::DeviceRegion(const std::vector<RECTL>& logical) const {
  const TAffine m = map_.LogicalToDevice();
  std::vector<RECTL> rects;
  rects.reserve(logical.size());
  for (const RECTL& r : logical) {
    const long double x0 = m.X(r.left, r.top), x1 = m.X(r.right, r.bottom);
    const long double y0 = m.Y(r.left, r.top), y1 = m.Y(r.right, r.bottom);
    RECTL d{ClampLong(std::nearbyint(std::min(x0, x1))), ClampLong(std::nearbyint(std::min(y0, y1))),
            ClampLong(std::nearbyint(std::max(x0, x1))), ClampLong(std::nearbyint(std::max(y0, y1)))};
    if (d.right > d.left && d.bottom > d.top) rects.push_back(d);
  }
  return rects;
}

// RGNDATA: the 32-byte header (size, type, count, size of the rectangles,
// bounding rectangle), then the rectangles.
void TConverter::WriteRegionData(const std::vector<RECTL>& rects) {
  RECTL bound{0, 0, 0, 0};
  if (!rects.empty()) {
    bound = rects[0];
    for (const RECTL& r : rects) {
      bound.left = std::min(bound.left, r.left);
      bound.top = std::min(bound.top, r.top);
      bound.right = std::max(bound.right, r.right);
      bound.bottom = std::max(bound.bottom, r.bottom);
    }
  }
  out_.U32(static_cast<DWORD>(kRgnDataHeaderSize)).U32(RDH_RECTANGLES);
  out_.U32(static_cast<DWORD>(rects.size())).U32(static_cast<DWORD>(rects.size() * 16)).Rect(bound);
  for (const RECTL& r : rects) out_.Rect(r);
}

// --- mapping ---------------------------------------------------------------

void TConverter::SetMapMode(const TWmfRecord& r) {
  if (!r.Has(1) || !map_.SetMapMode(r.U(0))) return;
  out_.Record(EMR_SETMAPMODE, {r.U(0)});
}

void TConverter::SetWindowOrg(const TWmfRecord& r) {
  if (!r.Has(2)) return;
  map_.SetWindowOrg(r.P(1), r.P(0));
  out_.Record(EMR_SETWINDOWORGEX, {static_cast<DWORD>(LONG{r.P(1)}), static_cast<DWORD>(LONG{r.P(0)})});
}

void TConverter::SetWindowExt(const TWmfRecord& r) {
  if (!r.Has(2) || !map_.SetWindowExt(r.P(1), r.P(0))) return;
  out_.Record(EMR_SETWINDOWEXTEX, {static_cast<DWORD>(LONG{r.P(1)}), static_cast<DWORD>(LONG{r.P(0)})});
}

void TConverter::SetViewportOrg(const TWmfRecord& r) {
  if (!r.Has(2)) return;
  map_.SetViewportOrg(r.P(1), r.P(0));
  out_.Record(EMR_SETVIEWPORTORGEX, {static_cast<DWORD>(LONG{r.P(1)}), static_cast<DWORD>(LONG{r.P(0)})});
}

void TConverter::SetViewportExt(const TWmfRecord& r) {
  if (!r.Has(2) || !map_.SetViewportExt(r.P(1), r.P(0))) return;
  out_.Record(EMR_SETVIEWPORTEXTEX, {static_cast<DWORD>(LONG{r.P(1)}), static_cast<DWORD>(LONG{r.P(0)})});
}

// The enhanced format has no offset records: the new origin is written.
void TConverter::OffsetWindowOrg(const TWmfRecord& r) {
  if (!r.Has(2) || !map_.OffsetWindowOrg(r.P(1), r.P(0))) return;
  const POINTL o = map_.WindowOrg();
  out_.Record(EMR_SETWINDOWORGEX, {static_cast<DWORD>(o.x), static_cast<DWORD>(o.y)});
}

void TConverter::OffsetViewportOrg(const TWmfRecord& r) {
  if (!r.Has(2) || !map_.OffsetViewportOrg(r.P(1), r.P(0))) return;
  const POINTL o = map_.ViewportOrg();
  out_.Record(EMR_SETVIEWPORTORGEX, {static_cast<DWORD>(o.x), static_cast<DWORD>(o.y)});
}

// Parameters: yDenom, yNum, xDenom, xNum.
void TConverter::ScaleWindowExt(const TWmfRecord& r) {
  if (!r.Has(4) || !map_.ScaleWindowExt(r.P(3), r.P(2), r.P(1), r.P(0))) return;
  out_.Record(EMR_SCALEWINDOWEXTEX, {static_cast<DWORD>(LONG{r.P(3)}), static_cast<DWORD>(LONG{r.P(2)}),
                                     static_cast<DWORD>(LONG{r.P(1)}), static_cast<DWORD>(LONG{r.P(0)})});
}

void TConverter::ScaleViewportExt(const TWmfRecord& r) {
  if (!r.Has(4) || !map_.ScaleViewportExt(r.P(3), r.P(2), r.P(1), r.P(0))) return;
  out_.Record(EMR_SCALEVIEWPORTEXTEX, {static_cast<DWORD>(LONG{r.P(3)}), static_cast<DWORD>(LONG{r.P(2)}),
                                       static_cast<DWORD>(LONG{r.P(1)}), static_cast<DWORD>(LONG{r.P(0)})});
}

// --- lines and shapes ------------------------------------------------------

void TConverter::MoveTo(const TWmfRecord& r) {
  if (!r.Has(2)) return;
  out_.Record(EMR_MOVETOEX, {static_cast<DWORD>(LONG{r.P(1)}), static_cast<DWORD>(LONG{r.P(0)})});
}

void TConverter::LineTo(const TWmfRecord& r) {
  if (!r.Has(2)) return;
  out_.Record(EMR_LINETO, {static_cast<DWORD>(LONG{r.P(1)}), static_cast<DWORD>(LONG{r.P(0)})});
}

// Count, then that many (x, y) pairs.
void TConverter::PolyRecord(DWORD type, const TWmfRecord& r) {
  if (!r.Has(1) || r.P(0) <= 0) return;
  const std::size_t n = static_cast<std::size_t>(r.P(0));
  if (!r.Has(1 + 2 * n)) return;
  std::vector<POINTS> points(n);
  for (std::size_t i = 0; i < n; ++i) points[i] = {r.P(1 + 2 * i), r.P(2 + 2 * i)};
  out_.BeginRecord(type);
  out_.Rect(PointBounds(points)).U32(static_cast<DWORD>(n));
  for (const POINTS& p : points) out_.I16(p.x).I16(p.y);
  out_.EndRecord();
}

void TConverter::Polyline(const TWmfRecord& r) { PolyRecord(EMR_POLYLINE16, r); }
void TConverter::Polygon(const TWmfRecord& r) { PolyRecord(EMR_POLYGON16, r); }

// Polygon count, the count of each polygon, then all the points.
void TConverter::PolyPolygon(const TWmfRecord& r) {
  if (!r.Has(1)) return;
  const std::size_t polys = r.U(0);
  if (polys == 0 || !r.Has(1 + polys)) return;
  std::size_t total = 0;
  for (std::size_t i = 0; i < polys; ++i) total += r.U(1 + i);
  if (total == 0 || !r.Has(1 + polys + 2 * total)) return;
  std::vector<POINTS> points(total);
  for (std::size_t i = 0; i < total; ++i) points[i] = {r.P(1 + polys + 2 * i), r.P(2 + polys + 2 * i)};
  out_.BeginRecord(EMR_POLYPOLYGON16);
  out_.Rect(PointBounds(points)).U32(static_cast<DWORD>(polys)).U32(static_cast<DWORD>(total));
  for (std::size_t i = 0; i < polys; ++i) out_.U32(r.U(1 + i));
  for (const POINTS& p : points) out_.I16(p.x).I16(p.y);
  out_.EndRecord();
}

// Parameters: bottom, right, top, left.
void TConverter::Box(DWORD type, const TWmfRecord& r) {
  if (!r.Has(4)) return;
  out_.BeginRecord(type);
  out_.Rect({r.P(3), r.P(2), r.P(1), r.P(0)});
  out_.EndRecord();
}

void TConverter::Rectangle(const TWmfRecord& r) { Box(EMR_RECTANGLE, r); }
void TConverter::Ellipse(const TWmfRecord& r) { Box(EMR_ELLIPSE, r); }

// Parameters: corner height, corner width, bottom, right, top, left.
void TConverter::RoundRect(const TWmfRecord& r) {
  if (!r.Has(6)) return;
  out_.BeginRecord(EMR_ROUNDRECT);
  out_.Rect({r.P(5), r.P(4), r.P(3), r.P(2)}).Size({r.P(1), r.P(0)});
  out_.EndRecord();
}

// Parameters: yEnd, xEnd, yStart, xStart, bottom, right, top, left.
void TConverter::ArcLike(DWORD type, const TWmfRecord& r) {
  if (!r.Has(8)) return;
  out_.BeginRecord(type);
  out_.Rect({r.P(7), r.P(6), r.P(5), r.P(4)}).Point({r.P(3), r.P(2)}).Point({r.P(1), r.P(0)});
  out_.EndRecord();
}

void TConverter::Arc(const TWmfRecord& r) { ArcLike(EMR_ARC, r); }
void TConverter::Chord(const TWmfRecord& r) { ArcLike(EMR_CHORD, r); }
void TConverter::Pie(const TWmfRecord& r) { ArcLike(EMR_PIE, r); }

// Parameters: colour (two words), y, x.
void TConverter::SetPixel(const TWmfRecord& r) {
  if (!r.Has(4)) return;
  out_.Record(EMR_SETPIXELV, {static_cast<DWORD>(LONG{r.P(3)}), static_cast<DWORD>(LONG{r.P(2)}), r.U32(0)});
}

// --- objects ---------------------------------------------------------------

// LOGPEN16: style, width (x, y), colour.
void TConverter::CreatePenIndirect(const TWmfRecord& r) {
  const auto slot = NewSlot(r.Has(5) ? TSlot::Kind::Emf : TSlot::Kind::Other);
  if (!slot || !r.Has(5)) return;
  out_.Record(EMR_CREATEPEN,
              {EmfIndex(*slot), r.U(0), static_cast<DWORD>(LONG{r.P(1)}), static_cast<DWORD>(LONG{r.P(2)}), r.U32(3)});
}

// LOGBRUSH16: style, colour, hatch.
void TConverter::CreateBrushIndirect(const TWmfRecord& r) {
  const auto slot = NewSlot(r.Has(4) ? TSlot::Kind::Emf : TSlot::Kind::Other);
  if (!slot || !r.Has(4)) return;
  out_.Record(EMR_CREATEBRUSHINDIRECT, {EmfIndex(*slot), r.U(0), r.U32(1), r.U(3)});
}

// LOGFONT16: five 16-bit values (height, width, escapement, orientation,
// weight), eight bytes, then the face name of up to 32 bytes.
void TConverter::CreateFontIndirect(const TWmfRecord& r) {
  const auto slot = NewSlot(r.Has(9) ? TSlot::Kind::Emf : TSlot::Kind::Other);
  if (!slot || !r.Has(9)) return;
  out_.BeginRecord(EMR_EXTCREATEFONTINDIRECTW);
  out_.U32(EmfIndex(*slot));
  for (std::size_t i = 0; i < 5; ++i) out_.I32(r.P(i));
  const std::span<const std::uint8_t> bytes = r.From(5);
  for (std::size_t i = 0; i < 8; ++i) out_.U8(bytes[i]);
  const std::span<const std::uint8_t> face = bytes.subspan(8);
  bool ended = false;
  for (std::size_t i = 0; i < 32; ++i) {
    // The last character stays a terminating zero.
    const std::uint8_t b = (!ended && i < 31 && i < face.size()) ? face[i] : 0;
    if (b == 0) ended = true;
    out_.U16(FaceChar(b));
  }
  out_.EndRecord();
}

// Style, colour usage, then a DIB.
void TConverter::DibCreatePatternBrush(const TWmfRecord& r) {
  TDibLayout layout;
  const bool ok = r.Has(2) && MeasureDib(r.From(2), r.U(1), layout);
  const auto slot = NewSlot(ok ? TSlot::Kind::Emf : TSlot::Kind::Other);
  if (!slot || !ok) return;
  out_.BeginRecord(EMR_CREATEDIBPATTERNBRUSHPT);
  out_.U32(EmfIndex(*slot)).U32(r.U(1));
  WriteDibParts(32, 16, layout, r.From(2));
  out_.EndRecord();
}

// Objects the translator has no use for still take their slot.
void TConverter::CreateOtherObject(const TWmfRecord&) { NewSlot(TSlot::Kind::Other); }

// A region object: nextInChain, type, count (32 bits), size, scan count,
// largest scan, bounding rectangle, then the scans: a count of x values,
// top, bottom, that many x values (left/right pairs), the count again.
void TConverter::CreateRegion(const TWmfRecord& r) {
  const auto slot = NewSlot(TSlot::Kind::Region);
  if (!slot) return;
  std::vector<RECTL>& rects = slots_[*slot].region;
  if (!r.Has(11)) return;
  const std::size_t scans = r.U(5);
  std::size_t p = 11;
  for (std::size_t s = 0; s < scans && r.Has(p + 3); ++s) {
    const std::size_t count = r.U(p);
    const SHORT top = r.P(p + 1);
    const SHORT bottom = r.P(p + 2);
    if (!r.Has(p + 3 + count + 1)) break;
    for (std::size_t i = 0; i + 1 < count; i += 2) {
      const SHORT left = r.P(p + 3 + i);
      const SHORT right = r.P(p + 4 + i);
      if (right > left && bottom > top) rects.push_back({left, top, right, bottom});
    }
    p += 3 + count + 1;
  }
  if (scans == 0) {
    const RECTL bound{r.P(7), r.P(8), r.P(9), r.P(10)};
    if (bound.right > bound.left && bound.bottom > bound.top) rects.push_back(bound);
  }
}

void TConverter::SelectObject(const TWmfRecord& r) {
  if (!r.Has(1)) return;
  TSlot* slot = SlotAt(r.U(0));
  if (slot == nullptr) return;
  if (slot->kind == TSlot::Kind::Emf) out_.Record(EMR_SELECTOBJECT, {EmfIndex(r.U(0))});
  // Selecting a region makes it the clipping region.
  if (slot->kind == TSlot::Kind::Region) SelectClipRegion(r);
}

void TConverter::DeleteObject(const TWmfRecord& r) {
  if (!r.Has(1)) return;
  const std::size_t index = r.U(0);
  TSlot* slot = SlotAt(index);
  if (slot == nullptr) return;
  if (slot->kind == TSlot::Kind::Emf) out_.Record(EMR_DELETEOBJECT, {EmfIndex(index)});
  slots_[index] = TSlot{};
  free_.push(index);
}

// The region's rectangles go into the record in device pixels, as the
// enhanced format keeps clipping regions; anything but a region restores
// the default clipping.
void TConverter::SelectClipRegion(const TWmfRecord& r) {
  if (!r.Has(1)) return;
  TSlot* slot = SlotAt(r.U(0));
  out_.BeginRecord(EMR_EXTSELECTCLIPRGN);
  if (slot == nullptr || slot->kind != TSlot::Kind::Region) {
    out_.U32(0).U32(RGN_COPY);
  } else {
    const std::vector<RECTL> rects = DeviceRegion(slot->region);
    out_.U32(static_cast<DWORD>(kRgnDataHeaderSize + 16 * rects.size())).U32(RGN_COPY);
    WriteRegionData(rects);
  }
  out_.EndRecord();
}

// Parameters: region, brush.
void TConverter::FillRegion(const TWmfRecord& r) {
  if (!r.Has(2)) return;
  TSlot* region = SlotAt(r.U(0));
  TSlot* brush = SlotAt(r.U(1));
  if (region == nullptr || region->kind != TSlot::Kind::Region || brush == nullptr ||
      brush->kind != TSlot::Kind::Emf) {
    return;
  }
  const std::vector<RECTL> rects = DeviceRegion(region->region);
  RECTL bounds{0, 0, -1, -1};
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const RECTL& d = rects[i];
    const RECTL inclusive{d.left, d.top, d.right - 1, d.bottom - 1};
    if (i == 0) {
      bounds = inclusive;
    } else {
      bounds = {std::min(bounds.left, inclusive.left), std::min(bounds.top, inclusive.top),
                std::max(bounds.right, inclusive.right), std::max(bounds.bottom, inclusive.bottom)};
    }
  }
  // The region filled stays in logical units, as FillRgn takes it; only
  // the bounds are device pixels.
  const std::vector<RECTL>& logical = region->region;
  out_.BeginRecord(EMR_FILLRGN);
  out_.Rect(bounds).U32(static_cast<DWORD>(kRgnDataHeaderSize + 16 * logical.size())).U32(EmfIndex(r.U(1)));
  WriteRegionData(logical);
  out_.EndRecord();
}

void TConverter::OffsetClipRgn(const TWmfRecord& r) {
  if (!r.Has(2)) return;
  out_.Record(EMR_OFFSETCLIPRGN, {static_cast<DWORD>(LONG{r.P(1)}), static_cast<DWORD>(LONG{r.P(0)})});
}

// --- state -----------------------------------------------------------------

void TConverter::Color(DWORD type, const TWmfRecord& r) {
  if (r.Has(2)) out_.Record(type, {r.U32(0)});
}
void TConverter::Simple16(DWORD type, const TWmfRecord& r) {
  if (r.Has(1)) out_.Record(type, {r.U(0)});
}

void TConverter::SetBkColor(const TWmfRecord& r) { Color(EMR_SETBKCOLOR, r); }
void TConverter::SetTextColor(const TWmfRecord& r) { Color(EMR_SETTEXTCOLOR, r); }
void TConverter::SetBkMode(const TWmfRecord& r) { Simple16(EMR_SETBKMODE, r); }
void TConverter::SetTextAlign(const TWmfRecord& r) { Simple16(EMR_SETTEXTALIGN, r); }
void TConverter::SetPolyFillMode(const TWmfRecord& r) { Simple16(EMR_SETPOLYFILLMODE, r); }
void TConverter::SetStretchBltMode(const TWmfRecord& r) { Simple16(EMR_SETSTRETCHBLTMODE, r); }
void TConverter::SetRop2(const TWmfRecord& r) { Simple16(EMR_SETROP2, r); }
void TConverter::SetMapperFlags(const TWmfRecord& r) { Color(EMR_SETMAPPERFLAGS, r); }

// Parameters: break count, break extra.
void TConverter::SetTextJustification(const TWmfRecord& r) {
  if (r.Has(2)) {
    out_.Record(EMR_SETTEXTJUSTIFICATION, {static_cast<DWORD>(LONG{r.P(1)}), static_cast<DWORD>(LONG{r.P(0)})});
  }
}

void TConverter::SaveDC(const TWmfRecord&) {
  saved_.push_back(map_);
  out_.Record(EMR_SAVEDC, {});
}

// A negative level counts back from the latest save, a positive one names
// a save by its number; a level that does not exist changes nothing.
void TConverter::RestoreDC(const TWmfRecord& r) {
  if (!r.Has(1)) return;
  const long level = r.P(0);
  const long depth = static_cast<long>(saved_.size());
  long pops = 0;
  if (level < 0) pops = -level;
  if (level > 0) pops = depth - level + 1;
  if (pops <= 0 || pops > depth) return;
  map_ = saved_[static_cast<std::size_t>(depth - pops)];
  saved_.erase(saved_.begin() + (depth - pops), saved_.end());
  out_.Record(EMR_RESTOREDC, {static_cast<DWORD>(-pops)});
}

void TConverter::ClipRect(DWORD type, const TWmfRecord& r) { Box(type, r); }
void TConverter::IntersectClipRect(const TWmfRecord& r) { ClipRect(EMR_INTERSECTCLIPRECT, r); }
void TConverter::ExcludeClipRect(const TWmfRecord& r) { ClipRect(EMR_EXCLUDECLIPRECT, r); }

// --- text ------------------------------------------------------------------

void TConverter::WriteText(LONG x, LONG y, DWORD options, const RECTL& rect, std::span<const std::uint8_t> text,
                           std::span<const std::uint8_t> dx16, std::size_t dxCount) {
  const std::size_t textSize = (text.size() + 3) & ~std::size_t{3};
  const std::size_t offString = TEmrExtTextOutA::FixedSize;
  const std::size_t offDx = dxCount != 0 ? offString + textSize : 0;
  out_.BeginRecord(EMR_EXTTEXTOUTA);
  out_.Rect({0, 0, -1, -1}).U32(GM_COMPATIBLE).F32(0).F32(0);
  out_.Point({x, y}).U32(static_cast<DWORD>(text.size())).U32(static_cast<DWORD>(offString)).U32(options);
  out_.Rect(rect).U32(static_cast<DWORD>(offDx));
  out_.Bytes(text).Align4();
  // The advances are widened from 16 to 32 bits.
  for (std::size_t i = 0; i < dxCount; ++i) {
    out_.I32(static_cast<std::int16_t>(dx16[2 * i] | (dx16[2 * i + 1] << 8)));
  }
  out_.EndRecord();
}

// Length, the string (padded to a word), y, x.
void TConverter::TextOut(const TWmfRecord& r) {
  if (!r.Has(1) || r.P(0) < 0) return;
  const std::size_t length = static_cast<std::size_t>(r.P(0));
  const std::size_t words = (length + 1) / 2;
  if (!r.Has(1 + words + 2)) return;
  const std::span<const std::uint8_t> text = r.From(1).first(length);
  WriteText(r.P(1 + words + 1), r.P(1 + words), 0, {0, 0, -1, -1}, text, {}, 0);
}

// y, x, length, options, the rectangle (only with ETO_OPAQUE or
// ETO_CLIPPED), the string (padded to a word), then the advances if the
// record holds them (two per character with ETO_PDY).
void TConverter::ExtTextOut(const TWmfRecord& r) {
  if (!r.Has(4) || r.P(2) < 0) return;
  const std::size_t length = static_cast<std::size_t>(r.P(2));
  DWORD options = r.U(3);
  const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
  std::size_t p = 4;
  RECTL rect{0, 0, -1, -1};
  if (hasRect) {
    if (!r.Has(8)) return;
    rect = {r.P(4), r.P(5), r.P(6), r.P(7)};
    p = 8;
  }
  const std::size_t words = (length + 1) / 2;
  if (!r.Has(p + words)) return;
  const std::span<const std::uint8_t> text = r.From(p).first(length);
  const std::size_t dxCount = (options & ETO_PDY) != 0 ? 2 * length : length;
  std::span<const std::uint8_t> dx = r.From(p + words);
  std::size_t count = 0;
  if (length != 0 && dx.size() >= 2 * dxCount) {
    count = dxCount;
  } else if ((options & ETO_PDY) != 0) {
    options &= ~ETO_PDY;  // without its advances the flag would mislead
  }
  WriteText(r.P(1), r.P(0), options, rect, text, dx, count);
}

// --- bitmaps ---------------------------------------------------------------

// The DIB's two parts after the record's fixed fields; the offset and size
// fields (offBmi, cbBmi, offBits, cbBits, in that order at OffBmiField) are
// filled in.
void TConverter::WriteDibParts(std::size_t fixedSize, std::size_t offBmiField, const TDibLayout& layout,
                               std::span<const std::uint8_t> dib) {
  const std::size_t infoSpace = (layout.InfoSize + 3) & ~std::size_t{3};
  out_.PatchU32(offBmiField, static_cast<DWORD>(fixedSize));
  out_.PatchU32(offBmiField + 4, static_cast<DWORD>(layout.InfoSize));
  out_.PatchU32(offBmiField + 8, static_cast<DWORD>(fixedSize + infoSpace));
  out_.PatchU32(offBmiField + 12, static_cast<DWORD>(layout.BitsSize));
  out_.Bytes(dib.first(layout.InfoSize)).Align4();
  out_.Bytes(dib.subspan(layout.InfoSize, layout.BitsSize));
}

// EMR_BITBLT or EMR_STRETCHBLT, the DIB after the fixed fields.
void TConverter::WriteBitBlt(DWORD type, const TBlt& b) {
  TDibLayout layout;
  const bool withDib = !b.dib.empty() && MeasureDib(b.dib, b.usage, layout);
  if (!b.dib.empty() && !withDib) return;  // a bitmap that cannot be read
  const std::size_t fixed = type == EMR_STRETCHBLT ? TEmrStretchBlt::FixedSize : TEmrBitBlt::FixedSize;
  out_.BeginRecord(type);
  out_.Rect(DeviceBounds(b.xDest, b.yDest, static_cast<long double>(b.xDest) + b.cxDest,
                         static_cast<long double>(b.yDest) + b.cyDest, true));
  out_.I32(b.xDest).I32(b.yDest).I32(b.cxDest).I32(b.cyDest).U32(b.rop).I32(b.xSrc).I32(b.ySrc);
  out_.Xform(XFORM{}).U32(0).U32(withDib ? b.usage : DIB_RGB_COLORS);
  out_.U32(0).U32(0).U32(0).U32(0);  // offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc
  if (type == EMR_STRETCHBLT) out_.I32(b.cxSrc).I32(b.cySrc);
  if (withDib) WriteDibParts(fixed, TEmrBitBlt::offBmiSrc, layout, b.dib);
  out_.EndRecord();
}

void TConverter::WriteStretchDib(const TBlt& b) {
  TDibLayout layout;
  if (!MeasureDib(b.dib, b.usage, layout)) return;
  out_.BeginRecord(EMR_STRETCHDIBITS);
  out_.Rect(DeviceBounds(b.xDest, b.yDest, static_cast<long double>(b.xDest) + b.cxDest,
                         static_cast<long double>(b.yDest) + b.cyDest, true));
  out_.I32(b.xDest).I32(b.yDest).I32(b.xSrc).I32(b.ySrc).I32(b.cxSrc).I32(b.cySrc);
  out_.U32(0).U32(0).U32(0).U32(0);
  out_.U32(b.usage).U32(b.rop).I32(b.cxDest).I32(b.cyDest);
  WriteDibParts(TEmrStretchDIBits::FixedSize, TEmrStretchDIBits::offBmiSrc, layout, b.dib);
  out_.EndRecord();
}

// Parameters: raster operation (two words), height, width, y, x.
void TConverter::PatBlt(const TWmfRecord& r) {
  if (!r.Has(6)) return;
  TBlt b;
  b.rop = r.U32(0);
  b.cyDest = r.P(2);
  b.cxDest = r.P(3);
  b.yDest = r.P(4);
  b.xDest = r.P(5);
  WriteBitBlt(EMR_BITBLT, b);
}

// With a DIB: rop, ySrc, xSrc, height, width, yDest, xDest, DIB. Without:
// the same with a reserved word after xSrc.
void TConverter::DibBitBlt(const TWmfRecord& r) {
  const bool none = r.WithoutBitmap();
  const std::size_t k = none ? 1 : 0;
  if (!r.Has(8 + k)) return;
  TBlt b;
  b.rop = r.U32(0);
  b.ySrc = r.P(2);
  b.xSrc = r.P(3);
  b.cyDest = r.P(4 + k);
  b.cxDest = r.P(5 + k);
  b.yDest = r.P(6 + k);
  b.xDest = r.P(7 + k);
  if (!none) b.dib = r.From(8);
  if (!none && b.dib.empty()) return;
  WriteBitBlt(EMR_BITBLT, b);
}

// With a DIB: rop, srcHeight, srcWidth, ySrc, xSrc, destHeight, destWidth,
// yDest, xDest, DIB. Without: a reserved word after xSrc.
void TConverter::DibStretchBlt(const TWmfRecord& r) {
  const bool none = r.WithoutBitmap();
  const std::size_t k = none ? 1 : 0;
  if (!r.Has(10 + k)) return;
  TBlt b;
  b.rop = r.U32(0);
  b.cySrc = r.P(2);
  b.cxSrc = r.P(3);
  b.ySrc = r.P(4);
  b.xSrc = r.P(5);
  b.cyDest = r.P(6 + k);
  b.cxDest = r.P(7 + k);
  b.yDest = r.P(8 + k);
  b.xDest = r.P(9 + k);
  if (!none) b.dib = r.From(10);
  if (!none && b.dib.empty()) return;
  WriteBitBlt(EMR_STRETCHBLT, b);
}

// Parameters: rop, colour usage, srcHeight, srcWidth, ySrc, xSrc,
// destHeight, destWidth, yDest, xDest, DIB.
void TConverter::StretchDib(const TWmfRecord& r) {
  if (!r.Has(11)) return;
  TBlt b;
  b.rop = r.U32(0);
  b.usage = r.U(2);
  b.cySrc = r.P(3);
  b.cxSrc = r.P(4);
  b.ySrc = r.P(5);
  b.xSrc = r.P(6);
  b.cyDest = r.P(7);
  b.cxDest = r.P(8);
  b.yDest = r.P(9);
  b.xDest = r.P(10);
  b.dib = r.From(11);
  WriteStretchDib(b);
}

// Parameters: colour usage, scan count, start scan, yDib, xDib, height,
// width, yDest, xDest, DIB.
void TConverter::SetDibToDev(const TWmfRecord& r) {
  if (!r.Has(9)) return;
  TDibLayout layout;
  const DWORD usage = r.U(0);
  const std::span<const std::uint8_t> dib = r.From(9);
  if (!MeasureDib(dib, usage, layout)) return;
  const LONG height = r.P(5), width = r.P(6), yDest = r.P(7), xDest = r.P(8);
  out_.BeginRecord(EMR_SETDIBITSTODEVICE);
  out_.Rect(DeviceBounds(xDest, yDest, static_cast<long double>(xDest) + width,
                         static_cast<long double>(yDest) + height, true));
  out_.I32(xDest).I32(yDest).I32(r.P(4)).I32(r.P(3)).I32(width).I32(height);
  out_.U32(0).U32(0).U32(0).U32(0);
  out_.U32(usage).U32(r.U(2)).U32(r.U(1));
  WriteDibParts(76, 48, layout, dib);
  out_.EndRecord();
}

// A device-dependent Bitmap16 (type, width, height, bytes per row, planes,
// bits per pixel, bits) as a bottom-up DIB; only the one-plane formats of
// 1, 24 and 32 bits per pixel, which need no palette of the device.
std::vector<std::uint8_t> TConverter::Bitmap16ToDib(std::span<const std::uint8_t> bitmap) {
  const TEmfRecord v(bitmap);
  const SHORT width = v.I16(2), height = v.I16(4), widthBytes = v.I16(6);
  const unsigned planes = v.U8(8), bpp = v.U8(9);
  if (width <= 0 || height <= 0 || widthBytes <= 0 || planes != 1 || (bpp != 1 && bpp != 24 && bpp != 32)) {
    return {};
  }
  const std::size_t srcStride = static_cast<std::size_t>(widthBytes);
  const std::size_t rows = static_cast<std::size_t>(height);
  const std::size_t rowBits = static_cast<std::size_t>(width) * bpp;
  const std::size_t dstStride = ((rowBits + 31) / 32) * 4;
  if (srcStride * 8 < rowBits || !v.Fits(10, rows, srcStride)) return {};
  std::vector<std::uint8_t> dib;
  dib.reserve(kBitmapInfoHeaderSize + 8 + dstStride * rows);
  auto put32 = [&dib](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<DWORD>(kBitmapInfoHeaderSize));
  put32(static_cast<DWORD>(width));
  put32(static_cast<DWORD>(height));
  put32(1u | (bpp << 16));  // biPlanes, biBitCount
  put32(BI_RGB);
  put32(static_cast<DWORD>(dstStride * rows));
  put32(0);
  put32(0);
  put32(bpp == 1 ? 2 : 0);  // biClrUsed
  put32(0);
  if (bpp == 1) {  // a monochrome bitmap: 0 black, 1 white
    put32(0x000000);
    put32(0xFFFFFF);
  }
  const std::size_t copy = std::min(srcStride, dstStride);
  for (std::size_t row = rows; row-- > 0;) {
    const std::span<const std::uint8_t> line = bitmap.subspan(10 + row * srcStride, copy);
    dib.insert(dib.end(), line.begin(), line.end());
    dib.insert(dib.end(), dstStride - copy, 0);
  }
  return dib;
}

// META_BITBLT and META_STRETCHBLT carry a Bitmap16 instead of a DIB; their
// parameters are laid out as those of META_DIBBITBLT and META_DIBSTRETCHBLT.
void TConverter::Blt16(const TWmfRecord& r, bool stretch) {
  const bool none = r.WithoutBitmap();
  const std::size_t k = none ? 1 : 0;
  const std::size_t fixed = stretch ? 10 : 8;
  if (!r.Has(fixed + k)) return;
  TBlt b;
  b.rop = r.U32(0);
  std::size_t p = 2;
  if (stretch) {
    b.cySrc = r.P(p++);
    b.cxSrc = r.P(p++);
  }
  b.ySrc = r.P(p++);
  b.xSrc = r.P(p++);
  p += k;
  b.cyDest = r.P(p++);
  b.cxDest = r.P(p++);
  b.yDest = r.P(p++);
  b.xDest = r.P(p++);
  std::vector<std::uint8_t> dib;
  if (!none) {
    dib = Bitmap16ToDib(r.From(fixed));
    if (dib.empty()) return;
    b.dib = dib;
  }
  WriteBitBlt(stretch ? EMR_STRETCHBLT : EMR_BITBLT, b);
}

void TConverter::BitBlt(const TWmfRecord& r) { Blt16(r, false); }
void TConverter::StretchBlt(const TWmfRecord& r) { Blt16(r, true); }

// ---------------------------------------------------------------------------

// The bounding box is mapped onto the whole frame: the window starts as the
// box, the viewport as the frame's pixels. The metafile's own window and
// viewport records then take over, as when Windows plays it into a picture
// of that size.
void TConverter::Prologue() {
  const LONG w = header_.Right - header_.Left;
  const LONG h = header_.Bottom - header_.Top;
  map_.SetMapMode(MM_ANISOTROPIC);
  map_.SetWindowOrg(header_.Left, header_.Top);
  map_.SetWindowExt(w != 0 ? w : 1, h != 0 ? h : 1);
  map_.SetViewportExt(w != 0 ? w : 1, h != 0 ? h : 1);
  out_.Record(EMR_SETMAPMODE, {static_cast<DWORD>(MM_ANISOTROPIC)});
  out_.Record(EMR_SETWINDOWORGEX, {static_cast<DWORD>(LONG{header_.Left}), static_cast<DWORD>(LONG{header_.Top})});
  out_.Record(EMR_SETWINDOWEXTEX, {static_cast<DWORD>(map_.WindowExt().cx), static_cast<DWORD>(map_.WindowExt().cy)});
  out_.Record(EMR_SETVIEWPORTEXTEX,
              {static_cast<DWORD>(map_.ViewportExt().cx), static_cast<DWORD>(map_.ViewportExt().cy)});
}

ENHMETAHEADER TConverter::Header() const {
  const LONG w = header_.Right - header_.Left;
  const LONG h = header_.Bottom - header_.Top;
  ENHMETAHEADER e;
  // The drawing is not measured: the bounds are the whole picture.
  e.rclBounds = {std::min(0, w), std::min(0, h), std::max(0, w) - 1, std::max(0, h) - 1};
  e.rclFrame = {0, 0, HundredthsOfMillimetre(w, header_.Inch), HundredthsOfMillimetre(h, header_.Inch)};
  e.nHandles = static_cast<WORD>(maxEmfIndex_ + 1);
  e.szlDevice = DevicePixels(header_);
  e.szlMillimeters = DeviceMillimetres();
  e.szlMicrometers = {254000, 254000};
  return e;
}

std::vector<std::uint8_t> TConverter::Run() {
  Prologue();
  const std::size_t cap = std::max(kMinOutputCap, data_.size() * kOutputGrowth);
  const TEmfRecord all(data_);
  const std::size_t headerWords = all.U16(kPlaceableHeaderSize + 2);
  std::size_t off = kPlaceableHeaderSize + (headerWords >= 9 ? 2 * headerWords : kWmfHeaderSize);
  while (off + kWmfRecordHeaderSize <= data_.size()) {
    const std::size_t words = all.U32(off);
    std::size_t length = 0;
    if (words < 3 || !CheckedMul(words, 2, length) || length > data_.size() - off) break;
    const TWmfRecord record(data_.subspan(off, length));
    const WORD function = record.Function();
    if (function == META_EOF) break;
    const THandler handler = kDispatch[function & 0xFF];
    if (handler != nullptr) {
      const std::size_t size = out_.ByteSize();
      const std::size_t count = out_.RecordCount();
      (this->*handler)(record);
      if (out_.ByteSize() > cap) {
        out_.Rewind(size, count);
        break;
      }
    }
    off += length;
  }
  return out_.Finish(Header());
}

}  // namespace

TPlaceableHeader TWmfConverter::ReadHeader(std::span<const std::uint8_t> data) {
  if (data.size() < kPlaceableHeaderSize + kWmfHeaderSize || ReadU32(data.data()) != kPlaceableKey ||
      PlaceableChecksum(data.data()) != ReadU16(data.data() + 20)) {
    throw EInvalidGraphic(kMetafileNotValid);
  }
  TPlaceableHeader h;
  h.Left = static_cast<SHORT>(ReadU16(data.data() + 6));
  h.Top = static_cast<SHORT>(ReadU16(data.data() + 8));
  h.Right = static_cast<SHORT>(ReadU16(data.data() + 10));
  h.Bottom = static_cast<SHORT>(ReadU16(data.data() + 12));
  h.Inch = ReadU16(data.data() + 14);
  if (h.Inch == 0) throw EInvalidGraphic(kMetafileNotValid);
  return h;
}

std::vector<std::uint8_t> TWmfConverter::Convert(std::span<const std::uint8_t> data) {
  const TPlaceableHeader header = ReadHeader(data);
  TConverter converter(data, header);
  return converter.Run();
}

}  // namespace kelvo
