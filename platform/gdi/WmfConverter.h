#pragma once
// Turns a placeable Windows metafile into an enhanced metafile whose records
// are the ones the translator reads. The placeable header's bounding box and
// units per inch give the frame; the converted metafile's device has one
// pixel per metafile unit, so the records keep the metafile's own numbers.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/WinTypes.h"

namespace kelvo {

struct TPlaceableHeader {
  SHORT Left = 0;
  SHORT Top = 0;
  SHORT Right = 0;
  SHORT Bottom = 0;
  WORD Inch = 0;  // metafile units per inch
};

class TWmfConverter {
public:
  // Data holds the whole placeable metafile: the 22-byte placeable header,
  // the metafile header and the records. Raises "Metafile is not valid" when
  // the placeable header is wrong (key, checksum, no units per inch) or the
  // metafile header does not fit. Records that cannot be read end the
  // conversion there; records of no use to the translator are skipped.
  static std::vector<std::uint8_t> Convert(std::span<const std::uint8_t> data);

  // The placeable header of Data, checked as Convert checks it.
  static TPlaceableHeader ReadHeader(std::span<const std::uint8_t> data);
};

}  // namespace kelvo
