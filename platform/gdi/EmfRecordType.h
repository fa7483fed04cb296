#pragma once
// The one table of the enhanced-metafile record types: for each number its
// name, the size of its fixed part, where it keeps its bounds, its object
// index and its region data, and the fields a listing shows. The places
// come from the record layouts (EmfLayout.h). The translator's dispatcher,
// the page recorder, the listing and the record handlers all read it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gdi/EmfFormat.h"
#include "platform/base/WinTypes.h"

namespace kelvo {

// An offset of 0 names no field: every record starts with its type there.
constexpr std::size_t kNoField = 0;

// What a record does with the object its index names.
enum class TEmfObjectUse : std::uint8_t {
  None,     // no object index
  Creates,  // makes an object in that slot of the handle table
  Deletes,  // empties the slot
  Selects,  // selects the object (bit 31 set: a stock object)
  Uses,     // reads the object without selecting it (a region's brush)
};

// Where a region record keeps its data: cbRgnData bytes of RGNDATA.
struct TEmfRegionPlace {
  std::size_t SizeAt = kNoField;  // cbRgnData
  std::size_t DataAt = kNoField;  // RgnData
  // The rectangles are in device units (a clip region); otherwise they are
  // logical units, mapped like the points of a figure (a region painted by
  // FillRgn, FrameRgn, InvertRgn or PaintRgn).
  bool InDeviceUnits = false;
};

// How a listing shows a field.
enum class TEmfFieldKind : std::uint8_t {
  Int,       // signed 32 bits
  Unsigned,  // unsigned 32 bits
  Hex,       // unsigned 32 bits as 0x0000ABCD
  Byte,      // unsigned 8 bits
  Word,      // unsigned 16 bits
  Rect,      // a RECTL
  Pair,      // two signed 32-bit values: a point or a size
  Xform,     // an XFORM
  Object,    // an object index; "stock+N" for stock object N
  Points16,  // POINTS at Offset; their count at CountAt
  Points32,  // POINTL at Offset; their count at CountAt
  Counts,    // 32-bit values at Offset; their count at CountAt
  // The POINTS after a poly-poly record's counts (TEmrPolyPolyline): the
  // counts start at Offset, the number of points is at CountAt.
  PolyPoints16,
  WideFace,  // a face name of 32 UTF-16 characters, up to its NUL
  TextA,     // the single-byte string of the EMRTEXT at Offset
  TextW,     // the UTF-16 string of the EMRTEXT at Offset
  Advances,  // the advances of the EMRTEXT at Offset, when it has any
  Rects,     // the rectangles of the RGNDATA at Offset, of CountAt's size
};

struct TEmfField {
  std::string_view Name;
  std::size_t Offset = kNoField;
  TEmfFieldKind Kind = TEmfFieldKind::Int;
  std::size_t CountAt = kNoField;
};

struct TEmfRecordType {
  DWORD Type = 0;
  // "EMR_RECTANGLE"; "EMR_UNKNOWN" for a number the format does not define.
  std::string_view Name;
  // A record shorter than this lacks some of its fixed fields.
  std::size_t FixedSize = 8;
  // rclBounds, in device units of the recording.
  std::size_t BoundsAt = kNoField;
  std::size_t ObjectAt = kNoField;
  TEmfObjectUse ObjectUse = TEmfObjectUse::None;
  TEmfRegionPlace Region;
  // The record draws (or adds to a path that is drawn later), as opposed to
  // setting state: what a recording's bounds are taken from.
  bool Draws = false;
  // What a listing shows after the name and size, in this order.
  std::span<const TEmfField> Fields;
};

// The row of Type. Row 0, named "EMR_UNKNOWN" and without fields, stands
// for 0 and every number above EMR_MAX.
const TEmfRecordType& EmfRecordType(DWORD type);
std::string_view EmfRecordName(DWORD type);

}  // namespace kelvo
