#pragma once
// Assembles a TrueType font file from its tables: the offset table, a
// directory sorted by tag (so that readers may search it by halving, as the
// offset table's search fields promise), then the tables in the order they
// were added. The `head` table's checkSumAdjustment is set so that the
// whole file sums to 0xB1B0AFBA.
#include <cstdint>
#include <span>
#include <vector>

namespace kelvo {

// The TrueType table checksum: the sum of the bytes read as big-endian
// 32-bit numbers, the last one completed with zero bytes.
std::uint32_t TableChecksum(std::span<const std::uint8_t> data);

class TSfntWriter {
public:
  enum class TLayout {
    kAligned,  // each table starts at a multiple of 4, zero bytes between
    kPacked,   // each table directly after the one before
  };
  explicit TSfntWriter(TLayout layout) : layout_(layout) {}

  // Tag: the four characters in the file's order, first one highest.
  void AddTable(std::uint32_t tag, std::vector<std::uint8_t> data);
  std::vector<std::uint8_t> Build() const;

private:
  struct TTable {
    std::uint32_t Tag;
    std::vector<std::uint8_t> Data;
  };
  TLayout layout_;
  std::vector<TTable> tables_;
};

}  // namespace kelvo
