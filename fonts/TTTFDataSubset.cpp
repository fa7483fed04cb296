// The embedded subset, the width array and the ToUnicode CMap of a Unicode
// font.
#include <algorithm>
#include <string>

#include "fonts/FontErrors.h"
#include "fonts/GlyphTable.h"
#include "fonts/SfntWriter.h"
#include "fonts/TTTFData.h"
#include "fonts/TableReader.h"
#include "platform/fonts/FontFace.h"

namespace kelvo {

namespace {

// Records per bfchar block of the CMap.
constexpr std::size_t kCMapBlock = 100;
constexpr char kCR = '\r';

std::string Hex4(std::uint16_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  return text;
}

}  // namespace

void TTTFData::SaveFontSubset(TStream& stream) {
  std::size_t used = 0;
  for (const TTTFCharRecord& r : chars_) used += r.Used;
  // A program of fewer than two glyphs is padded with a third record's.
  if (used < 2 && chars_.size() > 2) chars_[2].Used = 1;

  // The hinting tables are optional in TrueType: a face without them still
  // makes a complete program, drawn unhinted.
  auto cvt = FetchOptionalFontTable(*tables_, GdiTableTag("cvt "));
  auto fpgm = FetchOptionalFontTable(*tables_, GdiTableTag("fpgm"));
  auto prep = FetchOptionalFontTable(*tables_, GdiTableTag("prep"));
  const std::vector<std::uint8_t> loca = FetchFontTable(*tables_, GdiTableTag("loca"));
  TGlyphTable glyphs(FetchFontTable(*tables_, GdiTableTag("glyf")), loca, longLoca_, numGlyphs_, kUnknownFontFormat);

  for (const TTTFCharRecord& r : chars_)
    if (r.Used != 0) glyphs.Mark(r.Glyph);
  glyphs.MarkComponents();
  glyphs.DropUnmarked();

  // Every glyph keeps its index: the emptied ones take no bytes.
  std::vector<std::uint8_t> newLoca((longLoca_ ? 4u : 2u) * (glyphs.Count() + 1u), 0);
  std::vector<std::uint8_t> glyf;
  auto storeLocation = [&](std::size_t g, std::size_t offset) {
    if (longLoca_)
      StoreBE32(&newLoca[4 * g], static_cast<std::uint32_t>(offset));
    else
      StoreBE16(&newLoca[2 * g], static_cast<std::uint16_t>(offset / 2));
  };
  for (std::size_t g = 0; g < glyphs.Count(); ++g) {
    storeLocation(g, glyf.size());
    const auto d = glyphs.Description(g);
    glyf.insert(glyf.end(), d.begin(), d.end());
  }
  storeLocation(glyphs.Count(), glyf.size());

  TSfntWriter font(TSfntWriter::TLayout::kAligned);
  font.AddTable(SfntTag("hhea"), hheaTable_);
  font.AddTable(SfntTag("loca"), std::move(newLoca));
  font.AddTable(SfntTag("cmap"), cmapTable_);
  font.AddTable(SfntTag("head"), headTable_);
  font.AddTable(SfntTag("maxp"), maxpTable_);
  if (cvt) font.AddTable(SfntTag("cvt "), std::move(*cvt));
  if (prep) font.AddTable(SfntTag("prep"), std::move(*prep));
  font.AddTable(SfntTag("glyf"), std::move(glyf));
  font.AddTable(SfntTag("hmtx"), hmtxTable_);
  if (fpgm) font.AddTable(SfntTag("fpgm"), std::move(*fpgm));
  const std::vector<std::uint8_t> file = font.Build();
  stream.WriteBuffer(file.data(), file.size());
}

std::string TTTFData::GetWidthsArray() const {
  std::string text = "[";
  for (const TTTFCharRecord& r : chars_)
    if (r.Used != 0) text += std::to_string(r.Glyph) + "[" + std::to_string(r.Width) + "]";
  return text + "]";
}

void TTTFData::SaveToUnicodeCMap(std::string_view cmapTag, TStream& dest) const {
  std::vector<const TTTFCharRecord*> used;
  std::uint16_t lowest = 0xFFFF;
  std::uint16_t highest = 0;
  for (const TTTFCharRecord& r : chars_) {
    if (r.Used == 0) continue;
    used.push_back(&r);
    lowest = std::min(lowest, r.Glyph);
    highest = std::max(highest, r.Glyph);
  }
  const std::string tag(cmapTag);
  std::string text;
  text += "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << ";
  text += kCR;
  text += "/Registry (" + tag + "+0) /Ordering (T42UV) /Supplement 0 >> def";
  text += kCR;
  text += "/CMapName /" + tag + "+0 def";
  text += kCR;
  text += "/CMapType 2 def";
  text += kCR;
  text += "1 begincodespacerange <" + Hex4(lowest) + "> <" + Hex4(highest) + "> endcodespacerange";
  text += kCR;
  std::size_t next = 0;
  auto block = [&](std::size_t count) {
    text += std::to_string(count) + " beginbfchar";
    text += kCR;
    for (std::size_t i = 0; i < count; ++i, ++next) {
      text += "<" + Hex4(used[next]->Glyph) + "> <" + Hex4(used[next]->Code) + ">";
      text += kCR;
    }
    text += "endbfchar";
    text += kCR;
  };
  while (used.size() - next > kCMapBlock) block(kCMapBlock);
  block(used.size() - next);
  text += "endcmap CMapName currentdict /CMap defineresource pop end end";
  dest.WriteBuffer(text.data(), text.size());
}

}  // namespace kelvo
