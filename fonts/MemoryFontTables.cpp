#include "fonts/MemoryFontTables.h"

#include <algorithm>
#include <cstring>

#include "fonts/TableReader.h"
#include "platform/fonts/FontTypes.h"

namespace kelvo {

namespace {

constexpr std::uint32_t kCollectionTag = 0x74746366;  // "ttcf"
constexpr std::size_t kOffsetTableSize = 12;
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::size_t kPostIsFixedPitch = 12;

// The tag in the font's byte order turned into GetFontData's.
DWORD ToGdiTag(std::uint32_t tag) {
  return ((tag >> 24) & 0xFFu) | ((tag >> 8) & 0xFF00u) | ((tag << 8) & 0xFF0000u) | (tag << 24);
}

}  // namespace

TMemoryFontTables::TMemoryFontTables(std::vector<std::uint8_t> file, unsigned faceIndex) : file_(std::move(file)) {
  const TTableReader reader(file_, "");
  if (!reader.Holds(0, kOffsetTableSize)) return;
  std::size_t start = 0;
  if (reader.U32(0) == kCollectionTag) {
    const std::uint32_t count = reader.U32(8);
    if (faceIndex >= count || !reader.Holds(12 + 4 * static_cast<std::size_t>(faceIndex), 4)) return;
    start = reader.U32(12 + 4 * static_cast<std::size_t>(faceIndex));
    if (!reader.Holds(start, kOffsetTableSize)) return;
  } else if (faceIndex != 0) {
    return;
  }
  const std::size_t count = reader.U16(start + 4);
  const std::size_t directory = start + kOffsetTableSize;
  if (!reader.Holds(directory, count * kDirectoryEntrySize)) return;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = directory + i * kDirectoryEntrySize;
    const std::size_t offset = reader.U32(entry + 8);
    const std::size_t length = reader.U32(entry + 12);
    if (!reader.Holds(offset, length)) continue;
    tables_.emplace(ToGdiTag(reader.U32(entry)), std::make_pair(offset, length));
  }
  const auto post = tables_.find(GdiTableTag("post"));
  if (post != tables_.end() && post->second.second >= kPostIsFixedPitch + 4)
    fixedPitch_ = reader.U32(post->second.first + kPostIsFixedPitch) != 0;
}

DWORD TMemoryFontTables::GetFontData(DWORD table, DWORD offset, void* buffer, DWORD length) const {
  std::size_t start = 0;
  std::size_t size = file_.size();
  if (table != 0) {
    const auto found = tables_.find(table);
    if (found == tables_.end()) return GDI_ERROR;
    start = found->second.first;
    size = found->second.second;
  }
  if (size >= GDI_ERROR || offset > size) return GDI_ERROR;
  const auto available = static_cast<DWORD>(size - offset);
  if (buffer == nullptr || length == 0) return available;
  const DWORD count = std::min(length, available);
  if (count != 0) std::memcpy(buffer, file_.data() + start + offset, count);
  return count;
}

}  // namespace kelvo
