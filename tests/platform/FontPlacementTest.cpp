// Character placement: the glyphs a text becomes in a realised font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fonts/CharacterPlacement.h"
#include "platform/fonts/FontMeasure.h"
#include "platform/fonts/TRealizedFont.h"

namespace kelvo {
namespace {

// The flags that the text records use: diacritics, glyph shapes, reordering.
constexpr DWORD kShapingFlags = GCP_DIACRITIC | GCP_GLYPHSHAPE | GCP_REORDER;

TRealizedFont Installed(std::u16string_view name, LONG height = -1000) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  std::copy_n(name.begin(), std::min(name.size(), LF_FACESIZE - 1), lf.lfFaceName);
  TRealizedFont font = TRealizedFont::Realize(lf);
  if (font.Face() == nullptr || font.IsFallback()) {
    ADD_FAILURE() << std::string(name.begin(), name.end())
                  << " is not installed: install fonts-liberation2 and fonts-dejavu-core";
    return TRealizedFont();
  }
  return font;
}

struct TPlaced {
  DWORD result = 0;
  std::vector<WCHAR> glyphs;
  std::vector<INT> dx;
};

TPlaced PlaceW(const TRealizedFont& font, std::u16string_view text, DWORD flags = kShapingFlags,
               std::size_t capacity = 0) {
  TPlaced placed;
  if (capacity == 0) capacity = text.size();
  placed.glyphs.assign(capacity, 0xFFFF);
  placed.dx.assign(capacity, -1);
  GCP_RESULTSW results;
  results.lStructSize = sizeof results;
  results.lpGlyphs = placed.glyphs.data();
  results.lpDx = placed.dx.data();
  results.nGlyphs = static_cast<UINT>(capacity);
  results.nMaxFit = static_cast<INT>(capacity);
  placed.result = GetCharacterPlacementW(font, text.data(), static_cast<int>(text.size()), 0, results, flags);
  if (placed.result != 0) {
    placed.glyphs.resize(results.nGlyphs);
    placed.dx.resize(results.nGlyphs);
    EXPECT_EQ(results.nMaxFit, static_cast<INT>(text.size()));
  }
  return placed;
}

std::vector<WCHAR> CmapGlyphs(const TRealizedFont& font, std::u16string_view text) {
  std::vector<WCHAR> glyphs;
  for (char16_t c : text) glyphs.push_back(font.Face()->GlyphOfChar(c));
  return glyphs;
}

TEST(CharacterPlacementTest, ABaseLetterAndACombiningMarkBecomeOneGlyph) {
  for (const std::u16string face : {u"Liberation Sans", u"Arial", u"DejaVu Sans"}) {
    SCOPED_TRACE(std::string(face.begin(), face.end()));
    const TRealizedFont font = Installed(face);
    ASSERT_NE(font.Face(), nullptr);
    const TPlaced placed = PlaceW(font, u"e\u0301");
    ASSERT_NE(placed.result, 0u);
    ASSERT_EQ(placed.glyphs.size(), 1u);
    EXPECT_EQ(placed.glyphs[0], font.Face()->GlyphOfChar(u'\u00E9'));
    EXPECT_NE(placed.glyphs[0], 0);
    // A with a combining ring and e with an acute: two compositions in one text.
    const TPlaced two = PlaceW(font, u"A\u030Ae\u0301");
    ASSERT_EQ(two.glyphs.size(), 2u);
    EXPECT_EQ(two.glyphs, CmapGlyphs(font, u"\u00C5\u00E9"));
  }
}

TEST(CharacterPlacementTest, TextWithoutMarksKeepsItsGlyphs) {
  struct Case {
    std::u16string face;
    std::u16string text;
  };
  // DejaVu Sans has fi and ffi ligatures: without GCP_LIGATE they are not
  // formed, so the glyph count stays that of the text.
  const Case cases[] = {{u"Liberation Sans", u"Hello, world"}, {u"DejaVu Sans", u"office fit"}, {u"Arial", u"AVATAR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const TRealizedFont font = Installed(c.face, -12);
    ASSERT_NE(font.Face(), nullptr);
    const TPlaced placed = PlaceW(font, c.text);
    ASSERT_NE(placed.result, 0u);
    EXPECT_EQ(placed.glyphs, CmapGlyphs(font, c.text));
    // No kerning either: the advances are the widths the canvas measures.
    int sum = 0;
    for (INT d : placed.dx) sum += d;
    EXPECT_EQ(sum, TextWidthW(font, c.text));
    EXPECT_EQ(placed.result & 0xFFFF, static_cast<DWORD>(sum));
    EXPECT_EQ(placed.result >> 16, static_cast<DWORD>(TextHeight(font, "")));
  }
  const TRealizedFont dejavu = Installed(u"DejaVu Sans");
  EXPECT_LT(PlaceW(dejavu, u"office", kShapingFlags | GCP_LIGATE).glyphs.size(), 6u) << "asked for, ligatures form";
}

TEST(CharacterPlacementTest, RightToLeftTextComesInVisualOrder) {
  const TRealizedFont font = Installed(u"DejaVu Sans");
  ASSERT_NE(font.Face(), nullptr);
  const std::u16string hebrew = u"\u05E9\u05DC\u05D5\u05DD";
  const TPlaced placed = PlaceW(font, hebrew);
  std::vector<WCHAR> reversed = CmapGlyphs(font, hebrew);
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(placed.glyphs, reversed);
}

TEST(CharacterPlacementTest, SingleByteTextIsReadInCodePage1252) {
  const TRealizedFont font = Installed(u"Liberation Sans");
  ASSERT_NE(font.Face(), nullptr);
  const std::string text = "caf\xE9 \x80";
  std::vector<WCHAR> glyphs(text.size());
  GCP_RESULTSA results;
  results.lStructSize = sizeof results;
  results.lpGlyphs = glyphs.data();
  results.nGlyphs = static_cast<UINT>(glyphs.size());
  ASSERT_NE(GetCharacterPlacementA(font, text.data(), static_cast<int>(text.size()), 0, results, kShapingFlags), 0u);
  ASSERT_EQ(results.nGlyphs, text.size());
  EXPECT_EQ(glyphs, CmapGlyphs(font, u"caf\u00E9 \u20AC"));
}

TEST(CharacterPlacementTest, FailuresLeaveTheTextAsItIs) {
  const TRealizedFont font = Installed(u"Liberation Sans");
  ASSERT_NE(font.Face(), nullptr);
  // Arrays too small for the glyphs.
  EXPECT_EQ(PlaceW(font, u"ab", kShapingFlags, 1).result, 0u);
  EXPECT_EQ(PlaceW(font, u"").result, 0u);
  EXPECT_EQ(PlaceW(TRealizedFont(), u"e\u0301").result, 0u);
  // A face that is not installed is measured with another face; its glyph
  // indices would not belong to the font a page writes.
  LOGFONTW missing;
  missing.lfHeight = -1000;
  std::copy_n(u"Helvetica", 9, missing.lfFaceName);
  const TRealizedFont fallback = TRealizedFont::Realize(missing);
  ASSERT_TRUE(fallback.IsFallback());
  EXPECT_EQ(PlaceW(fallback, u"e\u0301").result, 0u);
  GCP_RESULTSW results;
  EXPECT_EQ(GetCharacterPlacementW(font, nullptr, 3, 0, results, kShapingFlags), 0u);
  EXPECT_EQ(GetCharacterPlacementW(font, u"abc", -1, 0, results, kShapingFlags), 0u);
}

TEST(CharacterPlacementTest, TwoMarksOnOneLetterKeepTheSecondMark) {
  const TRealizedFont font = Installed(u"Liberation Sans");
  ASSERT_NE(font.Face(), nullptr);
  const TPlaced placed = PlaceW(font, u"e\u0301\u0301");
  ASSERT_NE(placed.result, 0u);
  ASSERT_EQ(placed.glyphs.size(), 2u);
  EXPECT_EQ(placed.glyphs[0], font.Face()->GlyphOfChar(u'\u00E9'));
  EXPECT_EQ(placed.dx[1], 0) << "the mark takes no advance";
}

}  // namespace
}  // namespace kelvo
