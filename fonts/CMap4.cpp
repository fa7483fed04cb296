#include "fonts/CMap4.h"

#include <algorithm>

#include "fonts/TableReader.h"

namespace kelvo {

namespace {

constexpr std::uint16_t kWindowsPlatform = 3;
constexpr std::uint16_t kSymbolEncoding = 0;
constexpr std::uint16_t kUnicodeBmpEncoding = 1;
constexpr std::size_t kEncodingRecordSize = 8;
constexpr std::size_t kSubtableHeaderSize = 14;

}  // namespace

TCMap4::TCMap4(std::span<const std::uint8_t> cmap, const char* error) {
  const TTableReader reader(cmap, error);
  const std::size_t records = reader.U16(2);
  if (!reader.Holds(4, records * kEncodingRecordSize)) reader.Fail();
  bool found = false;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < records; ++i) {
    const std::size_t at = 4 + i * kEncodingRecordSize;
    if (reader.U16(at) != kWindowsPlatform) continue;
    const std::uint16_t encoding = reader.U16(at + 2);
    if (encoding != kSymbolEncoding && encoding != kUnicodeBmpEncoding) continue;
    found = true;
    offset = reader.U32(at + 4);
    if (encoding == kUnicodeBmpEncoding) break;
  }
  if (!found || !reader.Holds(offset, kSubtableHeaderSize)) reader.Fail();

  header_.Format = reader.U16(offset);
  header_.Length = reader.U16(offset + 2);
  header_.Language = reader.U16(offset + 4);
  header_.SegCountX2 = reader.U16(offset + 6);
  header_.SearchRange = reader.U16(offset + 8);
  header_.EntrySelector = reader.U16(offset + 10);
  header_.RangeShift = reader.U16(offset + 12);
  if (header_.Format != 4) reader.Fail();

  const std::size_t segCount = header_.SegCountX2 / 2;
  const std::size_t arrays = kSubtableHeaderSize + 2 + 8 * segCount;
  if (!reader.Holds(offset, arrays)) reader.Fail();
  const std::size_t ends = offset + kSubtableHeaderSize;
  const std::size_t starts = ends + 2 * segCount + 2;
  const std::size_t deltas = starts + 2 * segCount;
  const std::size_t ranges = deltas + 2 * segCount;
  end_.resize(segCount);
  start_.resize(segCount);
  delta_.resize(segCount);
  rangeOffset_.resize(segCount);
  for (std::size_t i = 0; i < segCount; ++i) {
    end_[i] = reader.U16(ends + 2 * i);
    start_[i] = reader.U16(starts + 2 * i);
    delta_[i] = reader.U16(deltas + 2 * i);
    rangeOffset_[i] = reader.U16(ranges + 2 * i);
  }
  // A length below the arrays' own size, or past the table, says nothing
  // usable: the glyph index array then runs to the table's end.
  std::size_t length = header_.Length;
  if (length < arrays || !reader.Holds(offset, length)) length = reader.Size() - offset;
  glyphIds_.resize((length - arrays) / 2);
  for (std::size_t i = 0; i < glyphIds_.size(); ++i) glyphIds_[i] = reader.U16(offset + arrays + 2 * i);

  firstOwn_.resize(segCount);
  std::uint32_t next = 0;  // the lowest code no earlier segment holds
  for (std::size_t i = 0; i < segCount; ++i) {
    firstOwn_[i] = std::max<std::uint32_t>(start_[i], next);
    if (firstOwn_[i] <= end_[i]) {
      owning_.push_back(i);
      next = static_cast<std::uint32_t>(end_[i]) + 1;
    }
  }
}

std::size_t TCMap4::SegmentOf(std::uint16_t code) const {
  const auto at = std::lower_bound(owning_.begin(), owning_.end(), code,
                                   [this](std::size_t i, std::uint16_t c) { return end_[i] < c; });
  if (at == owning_.end() || code < firstOwn_[*at]) return SegCount();
  return *at;
}

std::uint16_t TCMap4::GlyphOfCode(std::uint16_t code, std::size_t i) const {
  if (i >= SegCount() || code < start_[i] || code > end_[i]) return 0;
  if (rangeOffset_[i] == 0) return static_cast<std::uint16_t>(delta_[i] + code);
  // The range offset counts bytes from the segment's own entry in the
  // idRangeOffset array; the glyph index array follows that array.
  const std::size_t at = rangeOffset_[i] / 2 + i + (code - start_[i]);
  if (at < SegCount() || at - SegCount() >= glyphIds_.size()) return 0;
  const std::uint16_t entry = glyphIds_[at - SegCount()];
  return entry == 0 ? 0 : static_cast<std::uint16_t>(entry + delta_[i]);
}

}  // namespace kelvo
