// The tables of a single-byte subset and their assembly.
#include <algorithm>
#include <bit>
#include <string_view>

#include "fonts/AnsiCodes.h"
#include "fonts/SfntWriter.h"
#include "fonts/TAnsiFontSubset.h"
#include "fonts/TableReader.h"
#include "platform/fonts/FontFace.h"

namespace kelvo {

namespace {

constexpr std::size_t kHeadIndexToLocFormat = 50;
constexpr std::size_t kHheaNumberOfHMetrics = 34;
constexpr std::size_t kMaxpNumGlyphs = 4;
constexpr std::uint16_t kSpace = 32;
// Where code 32 points: the third empty glyph.
constexpr std::uint16_t kSpaceGlyph = 2;
constexpr std::uint16_t kEmptyGlyphs = 3;
// The byte offsets a short `loca` can express.
constexpr std::size_t kShortLocaLimit = 0x1FFFE;

// Offsets of the two subtables of the new `cmap`.
constexpr std::uint32_t kFormat0Offset = 20;
constexpr std::uint16_t kFormat0Length = 262;
constexpr std::uint32_t kFormat4Offset = kFormat0Offset + kFormat0Length;

class TBytes {
public:
  void U8(std::uint8_t v) { data_.push_back(v); }
  void U16(std::uint16_t v) {
    data_.push_back(static_cast<std::uint8_t>(v >> 8));
    data_.push_back(static_cast<std::uint8_t>(v));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v >> 16));
    U16(static_cast<std::uint16_t>(v));
  }
  void Text(std::string_view s) { data_.insert(data_.end(), s.begin(), s.end()); }
  std::vector<std::uint8_t>& Data() { return data_; }

private:
  std::vector<std::uint8_t> data_;
};

// The naming table every subset carries, whatever the face.
struct TNameRecord {
  std::uint16_t Platform, Encoding, Language, NameId;
  std::string_view Text;
};
constexpr std::string_view kUniqueId = std::string_view("Tarvolin: Arial\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 31);
constexpr TNameRecord kNames[] = {
    {1, 0, 0, 1, "Arial"},           {1, 0, 0, 2, "Regular"},    {1, 0, 0, 4, "Arial"},
    {1, 0, 0, 6, "ArialMT"},         {1, 0, 0, 3, kUniqueId},    {3, 1, 1033, 1, "Arial"},
    {3, 1, 1033, 2, "Regular"},      {3, 1, 1033, 4, "Arial"},   {3, 1, 1033, 6, "ArialMT"},
    {3, 1, 1033, 3, "Tarvolin: Arial"},
};
constexpr std::uint16_t kWindowsPlatform = 3;

std::vector<std::uint8_t> NameTable() {
  constexpr std::uint16_t count = std::size(kNames);
  TBytes header;
  TBytes storage;
  header.U16(0);
  header.U16(count);
  header.U16(6 + 12 * count);
  for (const TNameRecord& r : kNames) {
    const auto offset = static_cast<std::uint16_t>(storage.Data().size());
    if (r.Platform == kWindowsPlatform) {
      for (char c : r.Text) storage.U16(static_cast<unsigned char>(c));
    } else {
      storage.Text(r.Text);
    }
    header.U16(r.Platform);
    header.U16(r.Encoding);
    header.U16(r.Language);
    header.U16(r.NameId);
    header.U16(static_cast<std::uint16_t>(storage.Data().size() - offset));
    header.U16(offset);
  }
  storage.U8(0);
  header.Data().insert(header.Data().end(), storage.Data().begin(), storage.Data().end());
  return std::move(header.Data());
}

// The PostScript table every subset carries, whatever its glyphs.
std::vector<std::uint8_t> PostTable() {
  TBytes t;
  t.U32(0x00020000);  // version 2.0
  t.U32(0);           // italicAngle
  t.U16(static_cast<std::uint16_t>(-217));  // underlinePosition
  t.U16(150);         // underlineThickness
  t.U32(0);           // isFixedPitch
  for (int i = 0; i < 4; ++i) t.U32(0);  // memory use
  t.U16(4);           // numberOfGlyphs
  for (std::uint16_t index : {0, 0, 258, 68}) t.U16(index);
  t.U8(9);
  t.Text("afii10065");
  return std::move(t.Data());
}

}  // namespace

std::pair<std::uint16_t, std::uint16_t> TAnsiFontSubset::FaceMetric(std::size_t glyph) const {
  if (glyph < numberOfHMetrics_) return {LoadBE16(&hmtx_[4 * glyph]), LoadBE16(&hmtx_[4 * glyph + 2])};
  const std::uint16_t advance = LoadBE16(&hmtx_[4 * (numberOfHMetrics_ - 1u)]);
  const std::size_t at = 4u * numberOfHMetrics_ + 2 * (glyph - numberOfHMetrics_);
  // Faces that leave out trailing side bearings have 0 there.
  const std::uint16_t bearing = at + 2 <= hmtx_.size() ? LoadBE16(&hmtx_[at]) : 0;
  return {advance, bearing};
}

std::vector<std::uint8_t> TAnsiFontSubset::BuildHmtx() const {
  TBytes t;
  t.U32(0);
  t.U32(0);
  const auto second = FaceMetric(1);
  t.U16(second.first);
  t.U16(second.second);
  // A fixed-pitch face whose `hmtx` has short entries gives every glyph
  // the advance of glyph 0.
  const std::size_t evenLength = (hmtx_.size() + 1) / 2 * 2;
  const bool firstAdvance = isFixedPitch_ && evenLength / numberOfHMetrics_ != 4;
  for (std::size_t g = 0; g < glyphs_->Count(); ++g) {
    if (!Retained(g)) continue;
    const auto metric = FaceMetric(g);
    t.U16(firstAdvance ? LoadBE16(&hmtx_[0]) : metric.first);
    t.U16(metric.second);
  }
  return std::move(t.Data());
}

std::vector<std::uint8_t> TAnsiFontSubset::BuildCmap(const std::vector<TSubsetGlyph>& records) {
  TBytes t;
  t.U16(0);
  t.U16(2);
  t.U16(1);
  t.U16(0);
  t.U32(kFormat0Offset);
  t.U16(3);
  t.U16(1);
  t.U32(kFormat4Offset);

  std::uint8_t format0[256] = {};
  format0[kSpace] = kSpaceGlyph;
  for (const TSubsetGlyph& r : records) {
    const std::uint16_t index = r.NewIndexPlusOne - 1;
    // An index above 255 has no byte: the code shows nothing rather than
    // another glyph.
    if (r.AnsiCode > kSpace && r.AnsiCode <= 0xFF && index <= 0xFF) format0[r.AnsiCode] = static_cast<std::uint8_t>(index);
  }
  t.U16(0);
  t.U16(kFormat0Length);
  t.U16(0);
  for (std::uint8_t b : format0) t.U8(b);

  // Codes 32 and below stay with the first segment, which maps the space
  // to its empty glyph; a glyph whose code is one of them is in neither
  // subtable.
  std::vector<TSubsetGlyph> coded;
  for (const TSubsetGlyph& r : records)
    if (r.AnsiCode != 0 && r.Unicode > kSpace) coded.push_back(r);
  std::stable_sort(coded.begin(), coded.end(),
                   [](const TSubsetGlyph& a, const TSubsetGlyph& b) { return a.Unicode < b.Unicode; });
  std::vector<TSubsetSegment> segments;
  TSubsetSegment current{kSpace, kSpace, static_cast<std::uint16_t>(kSpaceGlyph - kSpace)};
  std::uint16_t prev = kSpace;
  for (std::size_t j = 0; j < coded.size(); ++j) {
    const std::uint16_t u = coded[j].Unicode;
    const bool continues = j > 0 && u == prev + 1 && coded[j].FaceIndex == coded[j - 1].FaceIndex + 1;
    if (!continues) {
      current.EndCode = prev;
      segments.push_back(current);
      current = {u, u, static_cast<std::uint16_t>(coded[j].NewIndexPlusOne - 1 - u)};
    }
    prev = u;
  }
  current.EndCode = prev;
  segments.push_back(current);
  segments.push_back({0xFFFF, 0xFFFF, 1});

  const auto n = static_cast<std::uint16_t>(segments.size());
  const auto selector = static_cast<std::uint16_t>(std::bit_width(n) - 1u);
  const auto searchRange = static_cast<std::uint16_t>(2u << selector);
  const auto length = static_cast<std::uint16_t>(16 + 8 * n + 2 * (1 + coded.size()));
  t.U16(4);
  t.U16(length);
  t.U16(0);
  t.U16(static_cast<std::uint16_t>(2 * n));
  t.U16(searchRange);
  t.U16(selector);
  t.U16(static_cast<std::uint16_t>(2 * n - searchRange));
  for (const TSubsetSegment& s : segments) t.U16(s.EndCode);
  t.U16(0);
  for (const TSubsetSegment& s : segments) t.U16(s.StartCode);
  for (const TSubsetSegment& s : segments) t.U16(s.Delta);
  for (std::size_t i = 0; i < n; ++i) t.U16(0);
  // Not reached by the mapping (every idRangeOffset is 0).
  for (std::size_t i = 0; i <= coded.size(); ++i) t.U16(static_cast<std::uint16_t>(kSpaceGlyph + i));
  cmapSize_ = kFormat4Offset + length;
  return std::move(t.Data());
}

void TAnsiFontSubset::WriteFont(TStream& stream) {
  Renumber();
  const auto glyphCount = static_cast<std::uint16_t>(keptCount_ + kEmptyGlyphs);

  std::vector<TSubsetGlyph> records;
  for (std::size_t g = 0; g < glyphs_->Count(); ++g) {
    if (!Retained(g)) continue;
    TSubsetGlyph r;
    const std::uint16_t b = UnicodeToAnsiCode(CodeOfGlyph(static_cast<std::uint16_t>(g)));
    if (b != 0) {
      r.AnsiCode = b;
      r.Unicode = AnsiCodeToUnicode(b);
    }
    r.FaceIndex = static_cast<std::uint16_t>(g + 1);
    r.NewIndexPlusOne = static_cast<std::uint16_t>(records.size() + kEmptyGlyphs + 1);
    records.push_back(r);
  }

  // Descriptions of odd length (from a face with a long `loca`) are
  // completed with a zero byte, so that a short `loca` can point past them.
  std::vector<std::uint8_t> glyf;
  std::vector<std::size_t> ends;
  for (std::size_t g = 0; g < glyphs_->Count(); ++g) {
    if (!Retained(g)) continue;
    const auto d = glyphs_->Description(g);
    glyf.insert(glyf.end(), d.begin(), d.end());
    if (glyf.size() % 2 != 0) glyf.push_back(0);
    ends.push_back(glyf.size());
  }
  const bool longLoca = glyf.size() > kShortLocaLimit;
  TBytes loca;
  for (std::uint16_t i = 0; i < kEmptyGlyphs + 1; ++i) longLoca ? loca.U32(0) : loca.U16(0);
  for (std::size_t end : ends) longLoca ? loca.U32(static_cast<std::uint32_t>(end)) : loca.U16(static_cast<std::uint16_t>(end / 2));

  std::vector<std::uint8_t> head = head_;
  StoreBE16(&head[kHeadIndexToLocFormat], longLoca ? 1 : 0);
  std::vector<std::uint8_t> hhea = hhea_;
  StoreBE16(&hhea[kHheaNumberOfHMetrics], glyphCount);
  std::vector<std::uint8_t> maxp = maxp_;
  StoreBE16(&maxp[kMaxpNumGlyphs], glyphCount);

  TSfntWriter font(TSfntWriter::TLayout::kPacked);
  font.AddTable(SfntTag("cmap"), BuildCmap(records));
  if (cvt_) font.AddTable(SfntTag("cvt "), *cvt_);
  if (fpgm_) font.AddTable(SfntTag("fpgm"), *fpgm_);
  font.AddTable(SfntTag("glyf"), std::move(glyf));
  font.AddTable(SfntTag("head"), std::move(head));
  font.AddTable(SfntTag("hhea"), std::move(hhea));
  font.AddTable(SfntTag("hmtx"), BuildHmtx());
  font.AddTable(SfntTag("loca"), std::move(loca.Data()));
  font.AddTable(SfntTag("maxp"), std::move(maxp));
  font.AddTable(SfntTag("name"), NameTable());
  font.AddTable(SfntTag("post"), PostTable());
  if (prep_) font.AddTable(SfntTag("prep"), *prep_);
  const std::vector<std::uint8_t> file = font.Build();
  stream.WriteBuffer(file.data(), file.size());
}

}  // namespace kelvo
