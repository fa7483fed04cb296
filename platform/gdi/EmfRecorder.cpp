#include "platform/gdi/EmfRecorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/gdi/EmfLayout.h"
#include "platform/gdi/EmfRecord.h"
#include "platform/gdi/EmfRecordType.h"
#include "platform/gdi/MappingState.h"
#include "platform/gdi/TMetafile.h"

namespace kelvo {

namespace {

// A recording that grows beyond this stops taking drawing records; the
// save levels are still closed.
constexpr std::size_t kMaxRecordingBytes = std::size_t{1} << 30;

LONG ClampLong(long double v) {
  if (!std::isfinite(v)) return 0;
  if (v > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  if (v < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(v);
}

void Store32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void StoreRect(std::uint8_t* p, const RECTL& r) {
  Store32(p, static_cast<std::uint32_t>(r.left));
  Store32(p + 4, static_cast<std::uint32_t>(r.top));
  Store32(p + 8, static_cast<std::uint32_t>(r.right));
  Store32(p + 12, static_cast<std::uint32_t>(r.bottom));
}

// Inclusive bounds through a scale-and-offset transform: the pixels
// [left, right + 1) land on [x0, x1), whose pixels, edges rounded to the
// nearest, are the new bounds. Empty bounds (right < left) stay as they
// are: they mean "none".
RECTL MapInclusive(const TAffine& m, const RECTL& r) {
  if (r.right < r.left || r.bottom < r.top) return r;
  const long double x0 = m.X(r.left, 0), x1 = m.X(static_cast<long double>(r.right) + 1, 0);
  const long double y0 = m.Y(0, r.top), y1 = m.Y(0, static_cast<long double>(r.bottom) + 1);
  RECTL out{ClampLong(std::floor(std::min(x0, x1) + 0.5L)), ClampLong(std::floor(std::min(y0, y1) + 0.5L)),
            ClampLong(std::floor(std::max(x0, x1) + 0.5L) - 1), ClampLong(std::floor(std::max(y0, y1) + 0.5L) - 1)};
  out.right = std::max(out.right, out.left);
  out.bottom = std::max(out.bottom, out.top);
  return out;
}

// Region rectangles exclude their right and bottom edges: the corners map.
RECTL MapExclusive(const TAffine& m, const RECTL& r) {
  const long double x0 = m.X(r.left, 0), x1 = m.X(r.right, 0);
  const long double y0 = m.Y(0, r.top), y1 = m.Y(0, r.bottom);
  return {ClampLong(std::nearbyint(std::min(x0, x1))), ClampLong(std::nearbyint(std::min(y0, y1))),
          ClampLong(std::nearbyint(std::max(x0, x1))), ClampLong(std::nearbyint(std::max(y0, y1)))};
}

bool EmptyBounds(const RECTL& r) { return r.right < r.left || r.bottom < r.top; }

// Widens Into (empty: none yet) to take in R (empty: nothing).
void Unite(RECTL& into, const RECTL& r) {
  if (EmptyBounds(r)) return;
  if (EmptyBounds(into)) {
    into = r;
    return;
  }
  into = {std::min(into.left, r.left), std::min(into.top, r.top), std::max(into.right, r.right),
          std::max(into.bottom, r.bottom)};
}

bool SameLinearPart(const XFORM& a, const XFORM& b) {
  return a.eM11 == b.eM11 && a.eM12 == b.eM12 && a.eM21 == b.eM21 && a.eM22 == b.eM22;
}

// What the recorder does with each record type other than the mapping
// records.
enum class TKind : std::uint8_t {
  Copy,          // copied as it is
  Skip,          // not copied: header, end, comments
  SaveDC,
  RestoreDC,
  CreateObject,  // the object index takes a slot
  DeleteObject,
  SelectObject,
  Bounded,       // rclBounds in device units
  Region,        // bounds and region data in device units
};

TKind KindOf(const TEmfRecordType& row) {
  switch (row.Type) {
    case EMR_HEADER:
    case EMR_EOF:
    case EMR_GDICOMMENT: return TKind::Skip;
    case EMR_SAVEDC: return TKind::SaveDC;
    case EMR_RESTOREDC: return TKind::RestoreDC;
    default: break;
  }
  switch (row.ObjectUse) {
    case TEmfObjectUse::Creates: return TKind::CreateObject;
    case TEmfObjectUse::Deletes: return TKind::DeleteObject;
    case TEmfObjectUse::Selects: return TKind::SelectObject;
    default: break;
  }
  if (row.Region.DataAt != kNoField) return TKind::Region;
  if (row.BoundsAt != kNoField) return TKind::Bounded;
  return TKind::Copy;
}

// One metafile being played into the recording.
class TPlayer {
public:
  TPlayer(TEmfWriter& out, XFORM& lastWritten, const ENHMETAHEADER& header, const TAffine& placement)
      : out_(out),
        lastWritten_(lastWritten),
        mapping_(header.szlDevice, header.szlMillimeters),
        placement_(placement),
        live_(header.nHandles, 0) {}

  // The recording's own transform is the identity here: the played
  // metafile's first transform is always written.
  void Begin() {
    outerWritten_ = lastWritten_;
    out_.Record(EMR_SAVEDC, {});
    WriteTransform(true);
  }

  void Record(const TEmfRecord& r) {
    if (full_) return;
    const TEmfRecordType& row = EmfRecordType(r.Type());
    const TKind kind = KindOf(row);
    if (kind == TKind::Skip || Mapping(r)) return;
    // A restore brings back a mapping of its own; anything else is drawn
    // (or changes state) under the mapping now in force.
    if (kind != TKind::RestoreDC) Flush();
    TrackPath(r.Type());
    if (row.Draws) draws_ = true;
    switch (kind) {
      case TKind::SaveDC: SaveDC(r); break;
      case TKind::RestoreDC: RestoreDC(r); break;
      case TKind::CreateObject: CreateObject(r, row.ObjectAt); break;
      case TKind::DeleteObject: DeleteObject(r, row.ObjectAt); break;
      case TKind::SelectObject: SelectObject(r, row.ObjectAt); break;
      case TKind::Bounded: Bounded(r, row.BoundsAt); break;
      case TKind::Region: Region(r, row); break;
      default: Copy(r); break;
    }
    if (out_.ByteSize() > kMaxRecordingBytes) full_ = true;
  }

  // Nothing of this metafile's state reaches the next one: an open path is
  // dropped, its objects are deleted and every level it left open is
  // closed together with its own.
  // A record that draws was played.
  bool Draws() const { return draws_; }
  // The union of the bounds that the drawing records give, in recording
  // pixels; empty when none gives any.
  const RECTL& Drawn() const { return drawn_; }

  void End() {
    if (pathOpen_) out_.Record(EMR_ABORTPATH, {});
    for (std::size_t i = 1; i < live_.size(); ++i) {
      if (live_[i]) out_.Record(EMR_DELETEOBJECT, {static_cast<DWORD>(i)});
    }
    out_.Record(EMR_RESTOREDC, {static_cast<DWORD>(-static_cast<std::int64_t>(saved_.size()) - 1)});
    lastWritten_ = outerWritten_;
  }

private:
  void Copy(const TEmfRecord& r) { out_.AppendRecord(r.Bytes()); }

  void TrackPath(DWORD type) {
    if (type == EMR_BEGINPATH) pathOpen_ = true;
    if (type == EMR_ENDPATH || type == EMR_ABORTPATH || type == EMR_FILLPATH || type == EMR_STROKEPATH ||
        type == EMR_STROKEANDFILLPATH || type == EMR_SELECTCLIPPATH) {
      pathOpen_ = false;
    }
  }

  TAffine Composed() const { return mapping_.LogicalToDevice().Then(placement_); }

  // Mapping records only mark the transform as changed; it is written,
  // once for any run of them, before the next record that is copied.
  void Flush() {
    if (!pending_) return;
    pending_ = false;
    WriteTransform(false);
  }

  // Writes the composed transform when it differs from the last one
  // written. A change of scale is preceded by EMR_SETMAPMODE(MM_TEXT): the
  // translator selects its font again after a map-mode record, and the
  // font's size follows the scale.
  void WriteTransform(bool always) {
    const XFORM x = Composed().ToXform();
    if (!always && SameXform(x, lastWritten_)) return;
    if (!SameLinearPart(x, lastWritten_)) out_.Record(EMR_SETMAPMODE, {static_cast<DWORD>(MM_TEXT)});
    out_.BeginRecord(EMR_SETWORLDTRANSFORM);
    out_.Xform(x);
    out_.EndRecord();
    lastWritten_ = x;
  }

  // False for a record that is not a mapping record. A mapping record
  // that GDI would refuse, or that lacks its fields, changes nothing.
  bool Mapping(const TEmfRecord& r) {
    const TMappingState before = mapping_;
    const bool whole = r.Size() >= EmfRecordType(r.Type()).FixedSize;
    bool ok = false;
    switch (r.Type()) {
      case EMR_SETMAPMODE: ok = whole && mapping_.SetMapMode(r.I32(TEmrSetMapMode::iMode)); break;
      case EMR_SETWINDOWEXTEX: {
        const SIZEL e = r.Size32(TEmrSetWindowExtEx::szlExtent);
        ok = whole && mapping_.SetWindowExt(e.cx, e.cy);
        break;
      }
      case EMR_SETWINDOWORGEX: {
        const POINTL o = r.Point(TEmrSetWindowOrgEx::ptlOrigin);
        ok = whole && mapping_.SetWindowOrg(o.x, o.y);
        break;
      }
      case EMR_SETVIEWPORTEXTEX: {
        const SIZEL e = r.Size32(TEmrSetWindowExtEx::szlExtent);
        ok = whole && mapping_.SetViewportExt(e.cx, e.cy);
        break;
      }
      case EMR_SETVIEWPORTORGEX: {
        const POINTL o = r.Point(TEmrSetWindowOrgEx::ptlOrigin);
        ok = whole && mapping_.SetViewportOrg(o.x, o.y);
        break;
      }
      case EMR_SCALEVIEWPORTEXTEX:
      case EMR_SCALEWINDOWEXTEX: {
        using L = TEmrScaleViewportExtEx;
        const LONG xNum = r.I32(L::xNum), xDenom = r.I32(L::xDenom);
        const LONG yNum = r.I32(L::yNum), yDenom = r.I32(L::yDenom);
        ok = whole && (r.Type() == EMR_SCALEVIEWPORTEXTEX ? mapping_.ScaleViewportExt(xNum, xDenom, yNum, yDenom)
                                                          : mapping_.ScaleWindowExt(xNum, xDenom, yNum, yDenom));
        break;
      }
      case EMR_SETWORLDTRANSFORM:
        ok = whole && mapping_.SetWorldTransform(r.Xform(TEmrSetWorldTransform::xform));
        break;
      case EMR_MODIFYWORLDTRANSFORM:
        ok = whole && mapping_.ModifyWorldTransform(r.Xform(TEmrModifyWorldTransform::xform),
                                                    r.U32(TEmrModifyWorldTransform::iMode));
        break;
      default: return false;
    }
    if (!ok) return true;
    // A mapping that would take the drawing beyond what a transform can
    // hold is refused, as GDI refuses it.
    if (!Composed().FitsXform()) {
      mapping_ = before;
      return true;
    }
    pending_ = true;
    return true;
  }

  void SaveDC(const TEmfRecord& r) {
    saved_.push_back({mapping_, lastWritten_});
    out_.AppendRecord(r.Bytes());
  }

  // A restore may name its level counting back (negative) or by number
  // (positive, the first save being 1); either is written counting back, so
  // that it cannot reach the levels of the recording itself. A level that
  // does not exist in this metafile changes nothing.
  void RestoreDC(const TEmfRecord& r) {
    if (r.Size() < TEmrRestoreDC::FixedSize) return;
    const std::int64_t level = r.I32(TEmrRestoreDC::iRelative);
    const std::int64_t depth = static_cast<std::int64_t>(saved_.size());
    std::int64_t pops = 0;
    if (level < 0) pops = -level;
    if (level > 0) pops = depth - level + 1;
    if (pops <= 0 || pops > depth) return;
    // The restore brings back the transform in force at the save as well:
    // that one, not the last written, is what a later transform is
    // compared with.
    const TSavedLevel& saved = saved_[static_cast<std::size_t>(depth - pops)];
    mapping_ = saved.Mapping;
    lastWritten_ = saved.Written;
    saved_.erase(saved_.begin() + (depth - pops), saved_.end());
    out_.Record(EMR_RESTOREDC, {static_cast<DWORD>(-pops)});
    pending_ = true;
  }

  // Index 0 is the metafile itself; an index at or beyond nHandles names
  // no slot of this metafile (GDI refuses such a record).
  bool ValidIndex(DWORD index) const { return index != 0 && index < live_.size(); }

  void CreateObject(const TEmfRecord& r, std::size_t indexAt) {
    const DWORD index = r.U32(indexAt);
    if (!r.Fits(indexAt, 4) || !ValidIndex(index)) return;
    live_[index] = 1;
    out_.AppendRecord(r.Bytes());
  }

  void DeleteObject(const TEmfRecord& r, std::size_t indexAt) {
    const DWORD index = r.U32(indexAt);
    if (!r.Fits(indexAt, 4) || !ValidIndex(index)) return;
    live_[index] = 0;
    out_.AppendRecord(r.Bytes());
  }

  void SelectObject(const TEmfRecord& r, std::size_t indexAt) {
    const DWORD index = r.U32(indexAt);
    if (!r.Fits(indexAt, 4)) return;
    if ((index & ENHMETA_STOCK_OBJECT) == 0 && !ValidIndex(index)) return;
    out_.AppendRecord(r.Bytes());
  }

  void Bounded(const TEmfRecord& r, std::size_t boundsAt) {
    if (!r.Fits(boundsAt, 16)) {
      Copy(r);
      return;
    }
    std::vector<std::uint8_t> bytes(r.Bytes().begin(), r.Bytes().end());
    const RECTL bounds = MapInclusive(placement_, r.Rect(boundsAt));
    Unite(drawn_, bounds);
    StoreRect(bytes.data() + boundsAt, bounds);
    out_.AppendRecord(bytes);
  }

  // The bounds and, for a region in device units, the region's own bounds
  // rectangle and every rectangle it counts, as far as its data lies inside
  // the record.
  void Region(const TEmfRecord& r, const TEmfRecordType& row) {
    using L = TRgnDataLayout;
    std::vector<std::uint8_t> bytes(r.Bytes().begin(), r.Bytes().end());
    const std::size_t boundsAt = row.BoundsAt;
    if (boundsAt != kNoField && r.Fits(boundsAt, 16)) {
      const RECTL bounds = MapInclusive(placement_, r.Rect(boundsAt));
      Unite(drawn_, bounds);
      StoreRect(bytes.data() + boundsAt, bounds);
    }
    const std::size_t cbAt = row.Region.SizeAt;
    const std::size_t base = row.Region.DataAt;
    const std::size_t cb = r.U32(cbAt);
    // A region in logical units is mapped by the transform written for it,
    // like any figure.
    if (row.Region.InDeviceUnits && r.Fits(cbAt, 4) && cb >= kRgnDataHeaderSize && r.Fits(base, cb)) {
      const std::size_t count =
          std::min<std::size_t>(r.U32(base + L::nCount), (cb - kRgnDataHeaderSize) / L::RectSize);
      StoreRect(bytes.data() + base + L::rcBound, MapExclusive(placement_, r.Rect(base + L::rcBound)));
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = base + L::Buffer + L::RectSize * i;
        StoreRect(bytes.data() + at, MapExclusive(placement_, r.Rect(at)));
      }
    }
    out_.AppendRecord(bytes);
  }

  // A save level of the played metafile: its mapping and the transform the
  // recording had in force when it was saved.
  struct TSavedLevel {
    TMappingState Mapping;
    XFORM Written;
  };

  TEmfWriter& out_;
  XFORM& lastWritten_;
  XFORM outerWritten_;  // in force before the metafile's own level
  TMappingState mapping_;
  TAffine placement_;
  std::vector<TSavedLevel> saved_;
  std::vector<std::uint8_t> live_;
  RECTL drawn_{0, 0, -1, -1};
  bool draws_ = false;
  bool pending_ = false;  // the mapping changed since the last transform written
  bool pathOpen_ = false;
  bool full_ = false;
};

}  // namespace

TAffine PlacementTransform(const ENHMETAHEADER& header, const RECTL& target) {
  const TSourceRect source = PlacementSource(header);
  if (source.Usable) {
    const long double sx = (static_cast<long double>(target.right) - target.left) / (source.Right - source.Left);
    const long double sy = (static_cast<long double>(target.bottom) - target.top) / (source.Bottom - source.Top);
    const TAffine t = TAffine::ScaleOffset(sx, sy, target.left - source.Left * sx, target.top - source.Top * sy);
    if (t.FitsXform()) return t;
  }
  return TAffine::ScaleOffset(1, 1, static_cast<long double>(target.left) - header.rclBounds.left,
                              static_cast<long double>(target.top) - header.rclBounds.top);
}

TEmfRecorder::TEmfRecorder(SIZEL devicePixels, SIZEL deviceMillimetres, SIZEL size)
    : pixels_(devicePixels), millimetres_(deviceMillimetres), size_(size) {}

void TEmfRecorder::SetColors(COLORREF background, COLORREF text) {
  out_.Record(EMR_SETBKCOLOR, {background});
  out_.Record(EMR_SETTEXTCOLOR, {text});
}

void TEmfRecorder::Play(const TMetafile& source, const RECTL& target) {
  if (source.Empty()) return;
  const ENHMETAHEADER header = source.Header();
  const TAffine placement = PlacementTransform(header, target);
  handles_ = std::max(handles_, header.nHandles);
  RECTL played = MapInclusive(placement, header.rclBounds);
  TPlayer player(out_, lastWritten_, header, placement);
  player.Begin();
  source.EnumRecords([&player](const TEmfRecord& r) {
    player.Record(r);
    return true;
  });
  player.End();
  // Bounds that say nothing is drawn are not believed of a metafile that
  // draws: Windows takes the bounds of a recording from what is drawn, not
  // from the header of what was played. The picture then covers its whole
  // place on the page, or, when it has no usable size, what its records say
  // they draw.
  if (EmptyBounds(played) && player.Draws()) played = !EmptyBounds(target) ? target : player.Drawn();
  Unite(bounds_, played);
}

std::vector<std::uint8_t> TEmfRecorder::Finish() {
  ENHMETAHEADER h;
  h.rclBounds = bounds_;
  auto frame = [](LONG pixels, LONG mm, LONG devicePixels) {
    return devicePixels > 0 ? ClampLong(std::nearbyint(static_cast<long double>(pixels) * mm * 100 / devicePixels))
                            : 0;
  };
  h.rclFrame = {0, 0, frame(size_.cx, millimetres_.cx, pixels_.cx), frame(size_.cy, millimetres_.cy, pixels_.cy)};
  h.nHandles = handles_;
  h.szlDevice = pixels_;
  h.szlMillimeters = millimetres_;
  h.szlMicrometers = {ClampLong(static_cast<long double>(millimetres_.cx) * 1000),
                      ClampLong(static_cast<long double>(millimetres_.cy) * 1000)};
  return out_.Finish(h);
}

}  // namespace kelvo
