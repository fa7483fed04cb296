#include "platform/gdi/EmfRecorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/gdi/EmfRecord.h"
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

bool SameLinearPart(const XFORM& a, const XFORM& b) {
  return a.eM11 == b.eM11 && a.eM12 == b.eM12 && a.eM21 == b.eM21 && a.eM22 == b.eM22;
}

// What the recorder does with each record type.
enum class TKind : std::uint8_t {
  Copy,          // copied as it is
  Skip,          // not copied: header, end, comments
  Mapping,       // folded into the world transform
  SaveDC,
  RestoreDC,
  CreateObject,  // object index at offset 8 takes a slot
  DeleteObject,
  SelectObject,
  Bounded,       // rclBounds at offset 8 in device units
  Region,        // bounds and region data in device units
};

struct TKindEntry {
  DWORD type;
  TKind kind;
};
constexpr TKindEntry kKinds[] = {
    {EMR_HEADER, TKind::Skip},
    {EMR_EOF, TKind::Skip},
    {EMR_GDICOMMENT, TKind::Skip},
    {EMR_SETMAPMODE, TKind::Mapping},
    {EMR_SETWINDOWEXTEX, TKind::Mapping},
    {EMR_SETWINDOWORGEX, TKind::Mapping},
    {EMR_SETVIEWPORTEXTEX, TKind::Mapping},
    {EMR_SETVIEWPORTORGEX, TKind::Mapping},
    {EMR_SCALEVIEWPORTEXTEX, TKind::Mapping},
    {EMR_SCALEWINDOWEXTEX, TKind::Mapping},
    {EMR_SETWORLDTRANSFORM, TKind::Mapping},
    {EMR_MODIFYWORLDTRANSFORM, TKind::Mapping},
    {EMR_SAVEDC, TKind::SaveDC},
    {EMR_RESTOREDC, TKind::RestoreDC},
    {EMR_CREATEPEN, TKind::CreateObject},
    {EMR_CREATEBRUSHINDIRECT, TKind::CreateObject},
    {EMR_EXTCREATEFONTINDIRECTW, TKind::CreateObject},
    {EMR_CREATEMONOBRUSH, TKind::CreateObject},
    {EMR_CREATEDIBPATTERNBRUSHPT, TKind::CreateObject},
    {EMR_EXTCREATEPEN, TKind::CreateObject},
    {EMR_CREATEPALETTE, TKind::CreateObject},
    {EMR_CREATECOLORSPACE, TKind::CreateObject},
    {EMR_CREATECOLORSPACEW, TKind::CreateObject},
    {EMR_DELETEOBJECT, TKind::DeleteObject},
    {EMR_DELETECOLORSPACE, TKind::DeleteObject},
    {EMR_SELECTOBJECT, TKind::SelectObject},
    {EMR_SELECTPALETTE, TKind::SelectObject},
    {EMR_POLYBEZIER, TKind::Bounded},
    {EMR_POLYGON, TKind::Bounded},
    {EMR_POLYLINE, TKind::Bounded},
    {EMR_POLYBEZIERTO, TKind::Bounded},
    {EMR_POLYLINETO, TKind::Bounded},
    {EMR_POLYPOLYLINE, TKind::Bounded},
    {EMR_POLYPOLYGON, TKind::Bounded},
    {EMR_POLYDRAW, TKind::Bounded},
    {EMR_FILLPATH, TKind::Bounded},
    {EMR_STROKEANDFILLPATH, TKind::Bounded},
    {EMR_STROKEPATH, TKind::Bounded},
    {EMR_BITBLT, TKind::Bounded},
    {EMR_STRETCHBLT, TKind::Bounded},
    {EMR_MASKBLT, TKind::Bounded},
    {EMR_PLGBLT, TKind::Bounded},
    {EMR_SETDIBITSTODEVICE, TKind::Bounded},
    {EMR_STRETCHDIBITS, TKind::Bounded},
    {EMR_EXTTEXTOUTA, TKind::Bounded},
    {EMR_EXTTEXTOUTW, TKind::Bounded},
    {EMR_POLYBEZIER16, TKind::Bounded},
    {EMR_POLYGON16, TKind::Bounded},
    {EMR_POLYLINE16, TKind::Bounded},
    {EMR_POLYBEZIERTO16, TKind::Bounded},
    {EMR_POLYLINETO16, TKind::Bounded},
    {EMR_POLYPOLYLINE16, TKind::Bounded},
    {EMR_POLYPOLYGON16, TKind::Bounded},
    {EMR_POLYDRAW16, TKind::Bounded},
    {EMR_POLYTEXTOUTA, TKind::Bounded},
    {EMR_POLYTEXTOUTW, TKind::Bounded},
    {EMR_ALPHABLEND, TKind::Bounded},
    {EMR_TRANSPARENTBLT, TKind::Bounded},
    {EMR_GRADIENTFILL, TKind::Bounded},
    {EMR_FILLRGN, TKind::Region},
    {EMR_FRAMERGN, TKind::Region},
    {EMR_INVERTRGN, TKind::Region},
    {EMR_PAINTRGN, TKind::Region},
    {EMR_EXTSELECTCLIPRGN, TKind::Region},
};

constexpr std::array<TKind, EMR_MAX + 1> MakeKinds() {
  std::array<TKind, EMR_MAX + 1> table{};
  for (const TKindEntry& e : kKinds) table[e.type] = e.kind;
  return table;
}
constexpr std::array<TKind, EMR_MAX + 1> kKindOf = MakeKinds();

TKind KindOf(DWORD type) { return type <= EMR_MAX ? kKindOf[type] : TKind::Copy; }

// Where a region record keeps its data size and its RGNDATA.
struct TRegionLayout {
  bool hasBounds;
  std::size_t cbOffset;
  std::size_t dataOffset;
};
TRegionLayout RegionLayout(DWORD type) {
  switch (type) {
    case EMR_EXTSELECTCLIPRGN: return {false, 8, 16};
    case EMR_FILLRGN: return {true, 24, 32};
    case EMR_FRAMERGN: return {true, 24, 40};
    default: return {true, 24, 28};  // EMR_INVERTRGN, EMR_PAINTRGN
  }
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
    out_.Record(EMR_SAVEDC, {});
    WriteTransform(true);
  }

  void Record(const TEmfRecord& r) {
    if (full_) return;
    const TKind kind = KindOf(r.Type());
    if (kind == TKind::Skip) return;
    if (kind == TKind::Mapping) {
      Mapping(r);
      return;
    }
    // A restore brings back a mapping of its own; anything else is drawn
    // (or changes state) under the mapping now in force.
    if (kind != TKind::RestoreDC) Flush();
    TrackPath(r.Type());
    switch (kind) {
      case TKind::SaveDC: SaveDC(r); break;
      case TKind::RestoreDC: RestoreDC(r); break;
      case TKind::CreateObject: CreateObject(r); break;
      case TKind::DeleteObject: DeleteObject(r); break;
      case TKind::SelectObject: SelectObject(r); break;
      case TKind::Bounded: Bounded(r); break;
      case TKind::Region: Region(r); break;
      default: Copy(r); break;
    }
    if (out_.ByteSize() > kMaxRecordingBytes) full_ = true;
  }

  // Nothing of this metafile's state reaches the next one: an open path is
  // dropped, its objects are deleted and every level it left open is
  // closed together with its own.
  void End() {
    if (pathOpen_) out_.Record(EMR_ABORTPATH, {});
    for (std::size_t i = 1; i < live_.size(); ++i) {
      if (live_[i]) out_.Record(EMR_DELETEOBJECT, {static_cast<DWORD>(i)});
    }
    out_.Record(EMR_RESTOREDC, {static_cast<DWORD>(-static_cast<std::int64_t>(saved_.size()) - 1)});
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

  void Mapping(const TEmfRecord& r) {
    const TMappingState before = mapping_;
    bool ok = false;
    switch (r.Type()) {
      case EMR_SETMAPMODE: ok = r.Fits(8, 4) && mapping_.SetMapMode(r.I32(8)); break;
      case EMR_SETWINDOWEXTEX: ok = r.Fits(8, 8) && mapping_.SetWindowExt(r.I32(8), r.I32(12)); break;
      case EMR_SETWINDOWORGEX: ok = r.Fits(8, 8) && mapping_.SetWindowOrg(r.I32(8), r.I32(12)); break;
      case EMR_SETVIEWPORTEXTEX: ok = r.Fits(8, 8) && mapping_.SetViewportExt(r.I32(8), r.I32(12)); break;
      case EMR_SETVIEWPORTORGEX: ok = r.Fits(8, 8) && mapping_.SetViewportOrg(r.I32(8), r.I32(12)); break;
      case EMR_SCALEVIEWPORTEXTEX:
        ok = r.Fits(8, 16) && mapping_.ScaleViewportExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
      case EMR_SCALEWINDOWEXTEX:
        ok = r.Fits(8, 16) && mapping_.ScaleWindowExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
      case EMR_SETWORLDTRANSFORM: ok = r.Fits(8, 24) && mapping_.SetWorldTransform(r.Xform(8)); break;
      case EMR_MODIFYWORLDTRANSFORM:
        ok = r.Fits(8, 28) && mapping_.ModifyWorldTransform(r.Xform(8), r.U32(32));
        break;
      default: break;
    }
    if (!ok) return;
    // A mapping that would take the drawing beyond what a transform can
    // hold is refused, as GDI refuses it.
    if (!Composed().FitsXform()) {
      mapping_ = before;
      return;
    }
    pending_ = true;
  }

  void SaveDC(const TEmfRecord& r) {
    saved_.push_back(mapping_);
    out_.AppendRecord(r.Bytes());
  }

  // A restore may name its level counting back (negative) or by number
  // (positive, the first save being 1); either is written counting back, so
  // that it cannot reach the levels of the recording itself. A level that
  // does not exist in this metafile changes nothing.
  void RestoreDC(const TEmfRecord& r) {
    if (!r.Fits(8, 4)) return;
    const std::int64_t level = r.I32(8);
    const std::int64_t depth = static_cast<std::int64_t>(saved_.size());
    std::int64_t pops = 0;
    if (level < 0) pops = -level;
    if (level > 0) pops = depth - level + 1;
    if (pops <= 0 || pops > depth) return;
    mapping_ = saved_[static_cast<std::size_t>(depth - pops)];
    saved_.erase(saved_.begin() + (depth - pops), saved_.end());
    out_.Record(EMR_RESTOREDC, {static_cast<DWORD>(-pops)});
    pending_ = true;
  }

  // Index 0 is the metafile itself; an index at or beyond nHandles names
  // no slot of this metafile (GDI refuses such a record).
  bool ValidIndex(DWORD index) const { return index != 0 && index < live_.size(); }

  void CreateObject(const TEmfRecord& r) {
    const DWORD index = r.U32(8);
    if (!r.Fits(8, 4) || !ValidIndex(index)) return;
    live_[index] = 1;
    out_.AppendRecord(r.Bytes());
  }

  void DeleteObject(const TEmfRecord& r) {
    const DWORD index = r.U32(8);
    if (!r.Fits(8, 4) || !ValidIndex(index)) return;
    live_[index] = 0;
    out_.AppendRecord(r.Bytes());
  }

  void SelectObject(const TEmfRecord& r) {
    const DWORD index = r.U32(8);
    if (!r.Fits(8, 4)) return;
    if ((index & ENHMETA_STOCK_OBJECT) == 0 && !ValidIndex(index)) return;
    out_.AppendRecord(r.Bytes());
  }

  void Bounded(const TEmfRecord& r) {
    if (!r.Fits(8, 16)) {
      Copy(r);
      return;
    }
    std::vector<std::uint8_t> bytes(r.Bytes().begin(), r.Bytes().end());
    StoreRect(bytes.data() + 8, MapInclusive(placement_, r.Rect(8)));
    out_.AppendRecord(bytes);
  }

  void Region(const TEmfRecord& r) {
    const TRegionLayout layout = RegionLayout(r.Type());
    std::vector<std::uint8_t> bytes(r.Bytes().begin(), r.Bytes().end());
    if (layout.hasBounds && r.Fits(8, 16)) StoreRect(bytes.data() + 8, MapInclusive(placement_, r.Rect(8)));
    const std::size_t cb = r.U32(layout.cbOffset);
    if (r.Fits(layout.cbOffset, 4) && cb >= kRgnDataHeaderSize && r.Fits(layout.dataOffset, cb)) {
      const std::size_t base = layout.dataOffset;
      const std::size_t count = std::min<std::size_t>(r.U32(base + 8), (cb - kRgnDataHeaderSize) / 16);
      StoreRect(bytes.data() + base + 16, MapExclusive(placement_, r.Rect(base + 16)));
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = base + kRgnDataHeaderSize + 16 * i;
        StoreRect(bytes.data() + at, MapExclusive(placement_, r.Rect(at)));
      }
    }
    out_.AppendRecord(bytes);
  }

  TEmfWriter& out_;
  XFORM& lastWritten_;
  TMappingState mapping_;
  TAffine placement_;
  std::vector<TMappingState> saved_;
  std::vector<std::uint8_t> live_;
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
  const RECTL played = MapInclusive(placement, header.rclBounds);
  if (played.right >= played.left && played.bottom >= played.top) {
    if (!hasBounds_) {
      bounds_ = played;
      hasBounds_ = true;
    } else {
      bounds_ = {std::min(bounds_.left, played.left), std::min(bounds_.top, played.top),
                 std::max(bounds_.right, played.right), std::max(bounds_.bottom, played.bottom)};
    }
  }
  TPlayer player(out_, lastWritten_, header, placement);
  player.Begin();
  source.EnumRecords([&player](const TEmfRecord& r) {
    player.Record(r);
    return true;
  });
  player.End();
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
