#include "fonts/GlyphTable.h"

#include <utility>

#include "fonts/TableReader.h"
#include "platform/base/Exception.h"

namespace kelvo {

namespace {

// Component record flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;
// The glyph header (numberOfContours and the bounding box) before the
// first component record.
constexpr std::size_t kFirstComponent = 10;

std::size_t RecordSize(std::uint16_t flags) {
  std::size_t size = 4 + ((flags & kArgsAreWords) != 0 ? 4 : 2);
  if ((flags & kHaveTwoByTwo) != 0)
    size += 8;
  else if ((flags & kHaveXYScale) != 0)
    size += 4;
  else if ((flags & kHaveScale) != 0)
    size += 2;
  return size;
}

}  // namespace

TGlyphTable::TGlyphTable(std::vector<std::uint8_t> glyf, std::span<const std::uint8_t> loca, bool longLoca,
                         std::uint16_t numGlyphs, const char* error)
    : glyf_(std::move(glyf)), error_(error) {
  const TTableReader reader(loca, error);
  const std::size_t entrySize = longLoca ? 4 : 2;
  if (!reader.Holds(0, (static_cast<std::size_t>(numGlyphs) + 1) * entrySize)) reader.Fail();
  auto location = [&](std::size_t g) -> std::size_t {
    return longLoca ? reader.U32(4 * g) : static_cast<std::size_t>(reader.U16(2 * g)) * 2;
  };
  entries_.resize(numGlyphs);
  std::size_t start = location(0);
  for (std::size_t g = 0; g < numGlyphs; ++g) {
    const std::size_t end = location(g + 1);
    if (end < start || end > glyf_.size()) reader.Fail();
    entries_[g].Number = static_cast<std::int32_t>(g + 1);
    entries_[g].Offset = start;
    entries_[g].Length = static_cast<std::int32_t>(end - start);
    start = end;
  }
}

std::span<const std::uint8_t> TGlyphTable::Description(std::size_t glyph) const {
  const TGlyphEntry& e = entries_[glyph];
  return std::span<const std::uint8_t>(glyf_).subspan(e.Offset, static_cast<std::size_t>(e.Length));
}

bool TGlyphTable::IsComposite(std::size_t glyph) const {
  const auto d = Description(glyph);
  return d.size() >= 2 && d[0] == 0xFF && d[1] == 0xFF;
}

void TGlyphTable::Mark(std::uint32_t glyph) {
  if (glyph < entries_.size()) entries_[glyph].Used = 1;
}

std::vector<std::size_t> TGlyphTable::ComponentIndexFields(std::size_t glyph) const {
  const TTableReader reader(Description(glyph), error_);
  std::vector<std::size_t> fields;
  std::size_t at = kFirstComponent;
  for (;;) {
    const std::uint16_t flags = reader.U16(at);
    if (!reader.Holds(at, RecordSize(flags))) reader.Fail();
    fields.push_back(at + 2);
    if ((flags & kMoreComponents) == 0) break;
    at += RecordSize(flags);
  }
  return fields;
}

void TGlyphTable::SetComponentIndex(std::size_t glyph, std::size_t field, std::uint16_t index) {
  StoreBE16(glyf_.data() + entries_[glyph].Offset + field, index);
}

void TGlyphTable::MarkComponents() {
  // A depth-first walk: a composite met again while its own components are
  // being walked contains itself.
  enum : std::uint8_t { kNew, kWalking, kDone };
  std::vector<std::uint8_t> state(entries_.size(), kNew);
  struct TStep {
    std::size_t Glyph;
    std::vector<std::size_t> Components;
    std::size_t Next = 0;
  };
  auto components = [this](std::size_t glyph) {
    std::vector<std::size_t> result;
    const auto d = Description(glyph);
    for (std::size_t field : ComponentIndexFields(glyph)) result.push_back(LoadBE16(d.data() + field));
    return result;
  };
  for (std::size_t root = 0; root < entries_.size(); ++root) {
    if (entries_[root].Used == 0 || state[root] != kNew || !IsComposite(root)) continue;
    std::vector<TStep> stack;
    stack.push_back({root, components(root)});
    state[root] = kWalking;
    while (!stack.empty()) {
      TStep& step = stack.back();
      if (step.Next == step.Components.size()) {
        state[step.Glyph] = kDone;
        stack.pop_back();
        continue;
      }
      const std::size_t c = step.Components[step.Next++];
      if (c >= entries_.size()) continue;
      entries_[c].Used = 1;
      if (state[c] == kWalking) throw Exception(error_);
      if (state[c] == kDone || !IsComposite(c)) continue;
      state[c] = kWalking;
      stack.push_back({c, components(c)});
    }
  }
}

void TGlyphTable::DropUnmarked() {
  for (TGlyphEntry& e : entries_)
    if (e.Used == 0) e.Length = 0;
}

}  // namespace kelvo
