#include "fonts/SfntWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "fonts/TableReader.h"
#include "platform/fonts/FontFace.h"

namespace kelvo {

namespace {

constexpr std::uint32_t kSfntVersion = 0x00010000;
constexpr std::size_t kOffsetTableSize = 12;
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::size_t kCheckSumAdjustment = 8;
constexpr std::uint32_t kWholeFontSum = 0xB1B0AFBA;

}  // namespace

std::uint32_t TableChecksum(std::span<const std::uint8_t> data) {
  std::uint32_t sum = 0;
  std::size_t i = 0;
  for (; i + 4 <= data.size(); i += 4) sum += LoadBE32(data.data() + i);
  if (i < data.size()) {
    std::uint8_t last[4] = {0, 0, 0, 0};
    std::memcpy(last, data.data() + i, data.size() - i);
    sum += LoadBE32(last);
  }
  return sum;
}

void TSfntWriter::AddTable(std::uint32_t tag, std::vector<std::uint8_t> data) {
  tables_.push_back({tag, std::move(data)});
}

std::vector<std::uint8_t> TSfntWriter::Build() const {
  const std::size_t count = tables_.size();
  const auto selector = static_cast<std::uint16_t>(count == 0 ? 0 : std::bit_width(count) - 1);
  const auto searchRange = static_cast<std::uint16_t>(kDirectoryEntrySize << selector);

  struct TPlaced {
    std::uint32_t Tag, Checksum, Offset, Length;
  };
  std::vector<TPlaced> directory;
  std::size_t at = kOffsetTableSize + count * kDirectoryEntrySize;
  for (const TTable& t : tables_) {
    if (layout_ == TLayout::kAligned) at = (at + 3) & ~std::size_t{3};
    std::uint32_t checksum = TableChecksum(t.Data);
    if (t.Tag == SfntTag("head") && t.Data.size() >= kCheckSumAdjustment + 4)
      checksum -= LoadBE32(t.Data.data() + kCheckSumAdjustment);  // taken with the adjustment at 0
    directory.push_back({t.Tag, checksum, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(t.Data.size())});
    at += t.Data.size();
  }
  const std::size_t total = layout_ == TLayout::kAligned ? (at + 3) & ~std::size_t{3} : at;

  std::vector<std::uint8_t> file(total, 0);
  StoreBE32(&file[0], kSfntVersion);
  StoreBE16(&file[4], static_cast<std::uint16_t>(count));
  StoreBE16(&file[6], searchRange);
  StoreBE16(&file[8], selector);
  StoreBE16(&file[10], static_cast<std::uint16_t>(count * kDirectoryEntrySize - searchRange));
  std::vector<TPlaced> sorted = directory;
  std::stable_sort(sorted.begin(), sorted.end(), [](const TPlaced& a, const TPlaced& b) { return a.Tag < b.Tag; });
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* entry = &file[kOffsetTableSize + i * kDirectoryEntrySize];
    StoreBE32(entry, sorted[i].Tag);
    StoreBE32(entry + 4, sorted[i].Checksum);
    StoreBE32(entry + 8, sorted[i].Offset);
    StoreBE32(entry + 12, sorted[i].Length);
  }
  std::size_t head = total;
  for (std::size_t i = 0; i < count; ++i) {
    if (!tables_[i].Data.empty()) std::memcpy(&file[directory[i].Offset], tables_[i].Data.data(), tables_[i].Data.size());
    if (tables_[i].Tag == SfntTag("head") && tables_[i].Data.size() >= kCheckSumAdjustment + 4)
      head = directory[i].Offset;
  }
  if (head != total) {
    // The sum of the offset table, the directory and every table's
    // checksum: the sum of the whole file when the tables are aligned, and
    // still a sum of what the directory promises when they are not.
    std::uint32_t sum = TableChecksum(std::span<const std::uint8_t>(file).first(kOffsetTableSize + count * kDirectoryEntrySize));
    for (const TPlaced& p : directory) sum += p.Checksum;
    StoreBE32(&file[head + kCheckSumAdjustment], kWholeFontSum - sum);
  }
  return file;
}

}  // namespace kelvo
