#include "fonts/TAnsiFontSubset.h"

#include "fonts/FontErrors.h"
#include "fonts/GdiFontTables.h"
#include "fonts/TableReader.h"
#include "platform/base/Exception.h"
#include "platform/fonts/FontTypes.h"

namespace kelvo {

namespace {

constexpr std::size_t kHeadIndexToLocFormat = 50;
constexpr std::size_t kHeadSize = 54;
constexpr std::size_t kHheaNumberOfHMetrics = 34;
constexpr std::size_t kHheaSize = 36;
constexpr std::size_t kMaxpNumGlyphs = 4;
constexpr std::size_t kMaxpMinimum = 6;
constexpr std::size_t kPostIsFixedPitch = 12;

// The quotation mark, which every program carries with a single code.
constexpr std::uint16_t kQuotationMark = 34;
constexpr std::uint16_t kSpace = 32;
constexpr std::uint16_t kNoBreakSpace = 0xA0;
// Glyphs 0 to 2 of a subset are empty; the retained ones follow.
constexpr std::uint16_t kFirstRetained = 3;

}  // namespace

void SaveAnsiFontSubset(const std::string& fontName, TFontStyleBits style, TStream& stream,
                        std::span<const std::uint16_t> codes) {
  if (codes.empty()) return;
  const TGdiFontTables tables(fontName, style, ANSI_CHARSET);
  TAnsiFontSubset(tables).Run(fontName, style, stream, codes);
}

void SaveAnsiFontSubset(const TFontTables& tables, TStream& stream, std::span<const std::uint16_t> codes) {
  TAnsiFontSubset(tables).Run(std::string(), 0, stream, codes);
}

void TAnsiFontSubset::Run(const std::string& fontName, TFontStyleBits style, TStream& stream,
                          std::span<const std::uint16_t> codes) {
  if (codes.empty()) return;
  fontName_ = fontName;
  style_ = style;
  LoadFont();

  std::vector<std::uint16_t> list;
  for (std::uint16_t c : codes)
    if (HasCode(c)) list.push_back(c);
  // The rules look at how many codes the caller gave, not at how many the
  // face has.
  if (codes.size() == 1) {
    list.resize(2, 0);
    if (list[0] < kQuotationMark) {
      list[1] = kQuotationMark;
    } else {
      list[1] = list[0];
      list[0] = kQuotationMark;
    }
  } else if (codes.size() == 2 && list.size() == 2 && list[1] == kNoBreakSpace) {
    list = {list[0], kQuotationMark, kNoBreakSpace};
  }
  for (std::uint16_t c : list)
    if (c > kSpace) MarkGlyphOfCode(c);
  WriteFont(stream);
}

void TAnsiFontSubset::LoadFont() {
  const std::vector<std::uint8_t> cmap = FetchFontTable(tables_, GdiTableTag("cmap"));
  // The hinting tables are optional in TrueType: a program without them is
  // complete, drawn unhinted.
  cvt_ = FetchOptionalFontTable(tables_, GdiTableTag("cvt "));
  fpgm_ = FetchOptionalFontTable(tables_, GdiTableTag("fpgm"));
  std::vector<std::uint8_t> glyf = FetchFontTable(tables_, GdiTableTag("glyf"));
  head_ = FetchFontTable(tables_, GdiTableTag("head"));
  hhea_ = FetchFontTable(tables_, GdiTableTag("hhea"));
  hmtx_ = FetchFontTable(tables_, GdiTableTag("hmtx"));
  const std::vector<std::uint8_t> loca = FetchFontTable(tables_, GdiTableTag("loca"));
  maxp_ = FetchFontTable(tables_, GdiTableTag("maxp"));
  FetchFontTable(tables_, GdiTableTag("name"));  // the program carries a naming table of its own
  prep_ = FetchOptionalFontTable(tables_, GdiTableTag("prep"));
  const std::vector<std::uint8_t> post = FetchFontTable(tables_, GdiTableTag("post"));

  map_.emplace(cmap, kFontOffsetError);
  if (head_.size() < kHeadSize || hhea_.size() < kHheaSize || maxp_.size() < kMaxpMinimum ||
      post.size() < kPostIsFixedPitch + 4)
    throw Exception(kFontOffsetError);
  isFixedPitch_ = LoadBE32(&post[kPostIsFixedPitch]) != 0;
  numberOfHMetrics_ = LoadBE16(&hhea_[kHheaNumberOfHMetrics]);
  if (numberOfHMetrics_ == 0 || hmtx_.size() / 4 < numberOfHMetrics_) throw Exception(kFontOffsetError);
  const bool longLoca = LoadBE16(&head_[kHeadIndexToLocFormat]) == 1;
  glyphs_.emplace(std::move(glyf), loca, longLoca, LoadBE16(&maxp_[kMaxpNumGlyphs]), kFontOffsetError);
}

bool TAnsiFontSubset::HasCode(std::uint16_t code) const { return map_->SegmentOf(code) < map_->SegCount(); }

void TAnsiFontSubset::MarkGlyphOfCode(std::uint16_t code) {
  glyphs_->Mark(map_->GlyphOfCode(code, map_->SegmentOf(code)));
}

std::uint16_t TAnsiFontSubset::CodeOfGlyph(std::uint16_t glyph) {
  if (codeOfGlyph_.empty()) {
    // One pass over the map instead of one per glyph; the first code met,
    // in segment order, wins.
    codeOfGlyph_.assign(0x10000, 0);
    const TCMap4& map = *map_;
    for (std::size_t i = 0; i < map.SegCount(); ++i)
      for (std::uint32_t c = map.FirstOwnCode(i); c <= map.EndCount(i); ++c) {
        std::uint32_t& slot = codeOfGlyph_[map.GlyphOfCode(static_cast<std::uint16_t>(c), i)];
        if (slot == 0) slot = c + 1;
      }
  }
  return codeOfGlyph_[glyph] == 0 ? 0 : static_cast<std::uint16_t>(codeOfGlyph_[glyph] - 1);
}

bool TAnsiFontSubset::Retained(std::size_t glyph) const {
  const TGlyphEntry& e = glyphs_->Entry(glyph);
  return e.Used != 0 && e.Length != 0;
}

void TAnsiFontSubset::Renumber() {
  glyphs_->MarkComponents();
  glyphs_->DropUnmarked();
  newIndex_.assign(glyphs_->Count(), 0);
  std::uint32_t next = kFirstRetained;
  for (std::size_t g = 0; g < glyphs_->Count(); ++g) {
    newIndex_[g] = static_cast<std::uint16_t>(next);
    if (Retained(g)) ++next;
  }
  keptCount_ = static_cast<std::int32_t>(next - kFirstRetained);
  // Glyph counts are 16-bit in the new font as in the face.
  if (next > 0xFFFF) throw Exception(kFontOffsetError);
  for (std::size_t g = 0; g < glyphs_->Count(); ++g)
    if (Retained(g) && glyphs_->IsComposite(g)) RemapComponents(g);
}

void TAnsiFontSubset::RemapComponents(std::size_t glyph) {
  const auto description = glyphs_->Description(glyph);
  for (std::size_t field : glyphs_->ComponentIndexFields(glyph)) {
    const std::uint16_t component = LoadBE16(description.data() + field);
    // A component with no outline, or one the face does not have, is not
    // in the program: it points to an empty glyph, never to another one.
    const bool kept = component < glyphs_->Count() && Retained(component);
    glyphs_->SetComponentIndex(glyph, field, kept ? newIndex_[component] : 0);
  }
}

}  // namespace kelvo
