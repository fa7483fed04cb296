// The Unicode font data: the records of the Windows character map, widths,
// and the three lookups.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <memory>

#include "fonts/MemoryFontTables.h"
#include "fonts/TTTFData.h"
#include "platform/base/Exception.h"
#include "tests/fonts/FontFixture.h"

namespace kelvo {
namespace {

using test::TBytes;
using test::TTableMap;

std::unique_ptr<TTTFData> FromTables(const TTableMap& tables, bool fixedPitch = false) {
  return std::make_unique<TTTFData>(std::make_shared<test::TMapFontTables>(tables, fixedPitch), "Test", 0, true);
}

std::string MessageOf(const TTableMap& tables) {
  try {
    FromTables(tables);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no exception";
}

// A face of glyphs 1 to 9 and a cmap whose subtables the test gives.
TTableMap FaceWithCmap(const TBytes& cmap) {
  test::TTestFace face;
  for (int i = 0; i < 9; ++i) face.AddSimple(static_cast<std::uint16_t>(100 * (i + 1)));
  TTableMap tables = face.Tables();
  tables["cmap"] = cmap;
  return tables;
}

std::vector<std::pair<std::uint16_t, std::uint16_t>> CodesAndGlyphs(const TTTFData& data) {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> result;
  for (const TTTFCharRecord& r : data.Chars()) result.emplace_back(r.Code, r.Glyph);
  return result;
}

TEST(TTTFDataTest, InstalledFaceRecordsAgreeWithFreeType) {
  TTTFData data("Liberation Sans", 0, true);
  EXPECT_EQ(data.UnitsPerEm(), 2048);
  EXPECT_FALSE(data.FixedPitch());
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, test::kLiberationSans, 0, &face), 0);
  ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
  std::size_t mapped = 0;
  for (std::size_t i = 0; i < data.Chars().size(); ++i) {
    const TTTFCharRecord& r = data.Chars()[i];
    if (i > 0) {
      ASSERT_LT(data.Chars()[i - 1].Code, r.Code) << "sorted, each code once";
    }
    ASSERT_EQ(r.Glyph, FT_Get_Char_Index(face, r.Code)) << "code " << r.Code;
    ASSERT_EQ(FT_Load_Glyph(face, r.Glyph, FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(r.Width, static_cast<int>(face->glyph->metrics.horiAdvance * 1000 / 2048));
    EXPECT_EQ(r.Used, 0);
    mapped += r.Glyph != 0;
  }
  EXPECT_GT(mapped, 2000u);
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  // "A" has 1366 units, 666.99 thousandths: truncated, not rounded.
  EXPECT_EQ(data.GetCharWidth(u'A'), 666);
  EXPECT_EQ(data.GetCharWidth(u' '), 277);
  EXPECT_EQ(data.UseCharGlyph(u'A'), 36);
  EXPECT_EQ(data.FindCharByGlyph(36).Code, u'A');
}

TEST(TTTFDataTest, FixedPitchGivesEveryCodeTheAdvanceOfGlyphZero) {
  TTTFData data("DejaVu Sans Mono", 0, false);
  EXPECT_TRUE(data.FixedPitch());
  for (const TTTFCharRecord& r : data.Chars()) ASSERT_EQ(r.Width, 602) << "code " << r.Code;  // 1233 of 2048

  // Whatever the glyphs' own advances: glyph 0 of the test face has 600.
  test::TTestFace face;
  face.Map(u'a', face.AddSimple(100));
  face.Map(u'b', face.AddSimple(900));
  const auto fixed = FromTables(face.Tables(), true);
  EXPECT_EQ(fixed->GetCharWidth(u'a'), 600);
  EXPECT_EQ(fixed->GetCharWidth(u'b'), 600);
  EXPECT_EQ(FromTables(face.Tables(), false)->GetCharWidth(u'b'), 900);
}

TEST(TTTFDataTest, WidthsAreTruncatedThousandths) {
  struct Case {
    std::uint16_t UnitsPerEm, Advance, Width;
  };
  const std::vector<Case> cases = {{2048, 1139, 556}, {2048, 2047, 999}, {2048, 1, 0}, {1000, 731, 731}, {16, 65535, 65535}};
  for (const Case& c : cases) {
    test::TTestFace face;
    face.UnitsPerEm = c.UnitsPerEm;
    face.Map(u'a', face.AddSimple(c.Advance));
    face.Map(u'b', 0);
    const auto data = FromTables(face.Tables());
    EXPECT_EQ(data->GetCharWidth(u'a'), c.Width) << c.Advance << " of " << c.UnitsPerEm;
  }
}

TEST(TTTFDataTest, TheSubtableThatIsRead) {
  // Subtable 0 maps 'A' to glyph 1, subtable 1 to glyph 2, subtable 2 to
  // glyph 3; each also maps 'B'.
  std::vector<TBytes> subtables;
  for (std::uint16_t g = 1; g <= 3; ++g)
    subtables.push_back(test::Format4({{u'A', u'B', static_cast<std::uint16_t>(g - u'A'), 0}, {0xFFFF, 0xFFFF, 1, 0}}));
  struct Case {
    const char* Name;
    std::vector<test::TEncodingRecord> Records;
    std::uint16_t Glyph;
  };
  const std::vector<Case> cases = {
      {"(3,1) before (3,0)", {{3, 1, 0}, {3, 0, 1}}, 1},
      {"(3,1) after (3,0)", {{3, 0, 0}, {3, 1, 1}}, 2},
      {"the first of two (3,1)", {{3, 1, 1}, {3, 1, 2}}, 2},
      {"only (3,0): the last", {{3, 0, 0}, {3, 0, 1}, {3, 0, 2}}, 3},
      {"other platforms passed over", {{0, 3, 0}, {1, 0, 1}, {3, 0, 2}}, 3},
  };
  for (const Case& c : cases) {
    const auto data = FromTables(FaceWithCmap(test::CmapTable(c.Records, subtables)));
    EXPECT_EQ(data->UseCharGlyph(u'A'), c.Glyph) << c.Name;
  }
}

TEST(TTTFDataTest, RecordsFollowTheSegments) {
  struct Case {
    const char* Name;
    std::vector<test::TSegment> Segments;
    std::vector<std::uint16_t> GlyphIds;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> Records;
  };
  const std::vector<Case> cases = {
      {"the last segment gives none, whatever it covers",
       {{0x20, 0x21, static_cast<std::uint16_t>(1 - 0x20), 0}, {0x30, 0x31, static_cast<std::uint16_t>(4 - 0x30), 0}},
       {},
       {{0x20, 1}, {0x21, 2}}},
      {"a segment ending below its start gives none",
       {{0x20, 0x20, static_cast<std::uint16_t>(1 - 0x20), 0}, {0x25, 0x22, 0, 0}, {0xFFFF, 0xFFFF, 1, 0}},
       {},
       {{0x20, 1}}},
      {"the glyph index array, with its 0 entry and the delta",
       // idRangeOffset of segment 0 (of 2) points 4 bytes ahead: glyphIdArray[0].
       {{0x41, 0x43, 1, 4}, {0xFFFF, 0xFFFF, 1, 0}},
       {5, 0, 7},
       {{0x41, 6}, {0x42, 0}, {0x43, 8}}},
      {"an index past the glyph index array gives glyph 0",
       {{0x41, 0x43, 0, 4}, {0xFFFF, 0xFFFF, 1, 0}},
       {5},
       {{0x41, 5}, {0x42, 0}, {0x43, 0}}},
      {"delta modulo 65536",
       {{0x41, 0x41, static_cast<std::uint16_t>(-0x40), 0}, {0xFFFF, 0xFFFF, 1, 0}},
       {},
       {{0x41, 1}}},
      {"overlapping segments: each code once, from the first segment",
       {{0x41, 0x43, static_cast<std::uint16_t>(1 - 0x41), 0},
        {0x42, 0x45, static_cast<std::uint16_t>(5 - 0x42), 0},
        {0xFFFF, 0xFFFF, 1, 0}},
       {},
       {{0x41, 1}, {0x42, 2}, {0x43, 3}, {0x44, 7}, {0x45, 8}}},
  };
  for (const Case& c : cases) {
    const auto data = FromTables(FaceWithCmap(test::CmapTable({{3, 1, 0}}, {test::Format4(c.Segments, c.GlyphIds)})));
    EXPECT_EQ(CodesAndGlyphs(*data), c.Records) << c.Name;
  }
}

TEST(TTTFDataTest, LookupsOfCodesAndGlyphsNotInTheFace) {
  test::TTestFace face;
  const std::uint16_t a = face.AddSimple(300);
  const std::uint16_t b = face.AddSimple(400);
  face.Map(u'A', a);
  face.Map(u'B', b);
  face.Map(u'C', b);  // shared with B
  face.Map(u'D', a);
  auto data = FromTables(face.Tables());
  ASSERT_EQ(data->Chars().size(), 4u);

  EXPECT_EQ(data->GetCharWidth(u'B'), 400);
  EXPECT_EQ(data->GetCharWidth(u'Z'), 300) << "the first record's";
  EXPECT_EQ(data->Chars()[0].Used, 0) << "measuring marks nothing";
  EXPECT_EQ(data->UseCharGlyph(u'C'), b);
  EXPECT_EQ(data->Chars()[2].Used, 1);
  EXPECT_EQ(data->UseCharGlyph(u'Z'), a);
  EXPECT_EQ(data->Chars()[0].Used, 1) << "an unknown code marks the first record";

  EXPECT_EQ(data->FindCharByGlyph(b).Code, u'B') << "the lower of two records";
  EXPECT_EQ(&data->FindCharByGlyph(a), &data->Chars()[0]);
  EXPECT_EQ(&data->FindCharByGlyph(99), &data->Chars()[0]);
  data->FindCharByGlyph(a).Used = 0;
  EXPECT_EQ(data->Chars()[0].Used, 0) << "the caller changes the record itself";

  // Every code of a big map is found by halving.
  TTTFData big("DejaVu Sans", 0, true);
  for (const TTTFCharRecord& r : big.Chars()) ASSERT_EQ(big.GetCharWidth(r.Code), r.Width);
}

TEST(TTTFDataTest, FacesItCannotRead) {
  const TTableMap good = [] {
    test::TTestFace face;
    face.Map(u'A', face.AddSimple());
    face.Map(u'B', face.AddSimple());
    return face.Tables();
  }();
  ASSERT_EQ(MessageOf(good), "no exception");
  auto without = [&](const char* tag) {
    TTableMap t = good;
    t.erase(tag);
    return t;
  };
  auto with = [&](const char* tag, TBytes bytes) {
    TTableMap t = good;
    t[tag] = std::move(bytes);
    return t;
  };
  auto changed = [&](const char* tag, std::size_t at, std::uint16_t value) {
    TTableMap t = good;
    test::PutBe16(t[tag], at, value);
    return t;
  };
  const TBytes cmap = good.at("cmap");
  const std::string missing = "Cannot recieve data from font";
  const std::string format = "Incorrect or unknown font format";
  struct Case {
    const char* Name;
    TTableMap Tables;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {"no cmap", without("cmap"), missing},
      {"no hmtx", without("hmtx"), missing},
      {"no maxp", without("maxp"), missing},
      {"no head", without("head"), missing},
      {"no hhea", without("hhea"), missing},
      {"subtable offset past the table", changed("cmap", 10, 0x1000), format},
      {"no Windows record", changed("cmap", 4, 1), format},
      {"not format 4", changed("cmap", 12, 6), format},
      {"segment arrays past the table", with("cmap", TBytes(cmap.begin(), cmap.begin() + 30)), format},
      {"encoding records past the table", changed("cmap", 2, 50), format},
      {"empty cmap", with("cmap", {}), format},
      {"head cut", with("head", TBytes(good.at("head").begin(), good.at("head").begin() + 52)), format},
      {"hhea cut", with("hhea", TBytes(good.at("hhea").begin(), good.at("hhea").begin() + 35)), format},
      {"maxp cut", with("maxp", TBytes(4, 0)), format},
      {"unitsPerEm 0", changed("head", 18, 0), format},
      {"numberOfHMetrics 0", changed("hhea", 34, 0), format},
      {"more long metrics than hmtx holds", changed("hhea", 34, 50), format},
      {"a map of nothing but the last segment",
       with("cmap", test::CmapTable({{3, 1, 0}}, {test::Format4({{0xFFFF, 0xFFFF, 1, 0}})})), format},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.Tables), c.Message) << c.Name;

  try {
    TTTFData("No Such Face Anywhere", 0, true);
  } catch (const Exception&) {
    ADD_FAILURE() << "an unknown name is served by the font mapper's fallback";
  }
}

}  // namespace
}  // namespace kelvo
