#include "fonts/TTTFData.h"

#include <algorithm>
#include <cmath>

#include "fonts/FontErrors.h"
#include "fonts/GdiFontTables.h"
#include "fonts/TableReader.h"
#include "platform/base/Exception.h"
#include "platform/fonts/FontTypes.h"

namespace kelvo {

namespace {

// Fields of the tables read here, and the sizes that hold them.
constexpr std::size_t kMaxpNumGlyphs = 4;
constexpr std::size_t kMaxpMinimum = 6;
constexpr std::size_t kHeadUnitsPerEm = 18;
constexpr std::size_t kHeadIndexToLocFormat = 50;
constexpr std::size_t kHeadSize = 54;
constexpr std::size_t kHheaNumberOfHMetrics = 34;
constexpr std::size_t kHheaSize = 36;
constexpr std::size_t kLongMetricSize = 4;

}  // namespace

TTTFData::TTTFData(const std::string& fontName, TFontStyleBits style, bool embed)
    : TTTFData(std::make_shared<TGdiFontTables>(fontName, style, DEFAULT_CHARSET), fontName, style, embed) {}

TTTFData::TTTFData(std::shared_ptr<const TFontTables> tables, const std::string& fontName, TFontStyleBits style,
                   bool embed)
    : tables_(std::move(tables)), fontName_(fontName), style_(style), embed_(embed) {
  LoadTables();
  BuildCharTable();
}

TTTFData::~TTTFData() = default;

void TTTFData::LoadTables() {
  fixedPitch_ = tables_->FixedPitch();

  cmapTable_ = FetchFontTable(*tables_, GdiTableTag("cmap"));
  map_.emplace(cmapTable_, kUnknownFontFormat);

  hmtxTable_ = FetchFontTable(*tables_, GdiTableTag("hmtx"));

  maxpTable_ = FetchFontTable(*tables_, GdiTableTag("maxp"));
  if (maxpTable_.size() < kMaxpMinimum) throw Exception(kUnknownFontFormat);
  numGlyphs_ = LoadBE16(&maxpTable_[kMaxpNumGlyphs]);

  headTable_ = FetchFontTable(*tables_, GdiTableTag("head"));
  if (headTable_.size() < kHeadSize) throw Exception(kUnknownFontFormat);
  unitsPerEm_ = LoadBE16(&headTable_[kHeadUnitsPerEm]);
  longLoca_ = LoadBE16(&headTable_[kHeadIndexToLocFormat]) == 1;

  hheaTable_ = FetchFontTable(*tables_, GdiTableTag("hhea"));
  if (hheaTable_.size() < kHheaSize) throw Exception(kUnknownFontFormat);
  numberOfHMetrics_ = LoadBE16(&hheaTable_[kHheaNumberOfHMetrics]);

  // Every width is a long metric divided by the em.
  if (unitsPerEm_ == 0 || numberOfHMetrics_ == 0 || hmtxTable_.size() / kLongMetricSize < numberOfHMetrics_)
    throw Exception(kUnknownFontFormat);
}

std::uint16_t TTTFData::GlyphWidth(std::uint16_t glyph) const {
  std::size_t metric = 0;
  if (!fixedPitch_) metric = std::min<std::size_t>(glyph, numberOfHMetrics_ - 1u);
  const std::uint16_t advance = LoadBE16(&hmtxTable_[metric * kLongMetricSize]);
  // Truncated, never rounded: 1139 of 2048 units are 556 thousandths.
  const double width = std::trunc(advance / (unitsPerEm_ / 1000.0));
  return static_cast<std::uint16_t>(std::min(width, 65535.0));
}

void TTTFData::BuildCharTable() {
  chars_.clear();
  const TCMap4& map = *map_;
  // The last segment is the one the format keeps for 0xFFFF.
  for (std::size_t i = 0; i + 1 < map.SegCount(); ++i) {
    for (std::uint32_t c = map.FirstOwnCode(i); c <= map.EndCount(i); ++c) {
      TTTFCharRecord r;
      r.Code = static_cast<std::uint16_t>(c);
      r.Glyph = map.GlyphOfCode(r.Code, i);
      r.Width = GlyphWidth(r.Glyph);
      chars_.push_back(r);
    }
  }
  // The lookups answer the first record for a code or glyph they do not
  // find; a face that maps nothing has no such record.
  if (chars_.empty()) throw Exception(kUnknownFontFormat);

  std::uint16_t highest = 0;
  for (const TTTFCharRecord& r : chars_) highest = std::max(highest, r.Glyph);
  firstRecordOfGlyph_.assign(static_cast<std::size_t>(highest) + 1, 0);
  for (std::size_t i = chars_.size(); i-- > 0;) firstRecordOfGlyph_[chars_[i].Glyph] = static_cast<std::uint32_t>(i + 1);
}

std::size_t TTTFData::FindByCode(std::uint16_t code) const {
  std::size_t first = 0;
  std::size_t count = chars_.size();
  while (count > 1) {
    const std::size_t half = count / 2;
    const std::size_t middle = first + half;
    if (code > chars_[middle].Code) {
      first = middle;
      count -= half;
    } else if (code < chars_[middle].Code) {
      count = half;
    } else {
      return middle;
    }
  }
  return chars_[first].Code == code ? first : 0;
}

std::int32_t TTTFData::GetCharWidth(std::uint16_t code) const { return chars_[FindByCode(code)].Width; }

std::uint16_t TTTFData::UseCharGlyph(std::uint16_t code) {
  TTTFCharRecord& r = chars_[FindByCode(code)];
  r.Used = 1;
  return r.Glyph;
}

TTTFCharRecord& TTTFData::FindCharByGlyph(std::uint16_t glyph) {
  if (glyph < firstRecordOfGlyph_.size() && firstRecordOfGlyph_[glyph] != 0)
    return chars_[firstRecordOfGlyph_[glyph] - 1];
  return chars_.front();
}

}  // namespace kelvo
