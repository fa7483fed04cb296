// The single-byte subset: which glyphs it keeps, how it renumbers them, and
// the tables it writes.
#include <gtest/gtest.h>

#include <memory>

#include "fonts/AnsiCodes.h"
#include "fonts/MemoryFontTables.h"
#include "fonts/TAnsiFontSubset.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"
#include "tests/fonts/FontFixture.h"

namespace kelvo {
namespace {

using test::TBytes;
using test::TTableMap;

TBytes Subset(const TFontTables& tables, const std::vector<std::uint16_t>& codes) {
  TMemoryStream stream;
  SaveAnsiFontSubset(tables, stream, codes);
  return TBytes(stream.Memory(), stream.Memory() + stream.Size());
}

TBytes Subset(const TTableMap& tables, const std::vector<std::uint16_t>& codes, bool fixedPitch = false) {
  return Subset(test::TMapFontTables(tables, fixedPitch), codes);
}

// Glyph g of the test face advances 1000 + g units, so that the `hmtx` of
// a subset tells which face glyph each new glyph is.
constexpr std::uint16_t kAdvanceBase = 1000;

struct TAnsiFace {
  test::TTestFace Face;
  std::uint16_t Exclam, Quote, A, B, Other, C, Space, NoBreak, Small, Acute, AAcute, D, E, Euro, Nested, Hidden,
      WithHidden;
  TAnsiFace() {
    auto simple = [&] { return Face.AddSimple(static_cast<std::uint16_t>(kAdvanceBase + Face.GlyphCount())); };
    Exclam = simple();
    Quote = simple();
    A = simple();
    B = simple();  // A's neighbour
    Other = simple();
    C = simple();  // not B's neighbour
    Space = Face.AddEmpty(static_cast<std::uint16_t>(kAdvanceBase + Face.GlyphCount()));
    NoBreak = Face.AddEmpty(static_cast<std::uint16_t>(kAdvanceBase + Face.GlyphCount()));
    Small = simple();
    Acute = simple();
    AAcute = Face.AddComposite({{Small}, {Acute}}, static_cast<std::uint16_t>(kAdvanceBase + Face.GlyphCount()));
    D = simple();
    E = simple();
    Euro = simple();
    Nested = Face.AddComposite({{AAcute}, {B, 0x0040}}, static_cast<std::uint16_t>(kAdvanceBase + Face.GlyphCount()));
    Hidden = simple();  // no code maps it
    WithHidden = Face.AddComposite({{Hidden}}, static_cast<std::uint16_t>(kAdvanceBase + Face.GlyphCount()));
    Face.Map(0x0D, E);  // E's lowest code is a control character
    Face.Map(0x20, Space);
    Face.Map(0x21, Exclam);
    Face.Map(0x22, Quote);
    Face.Map(0x41, A);
    Face.Map(0x42, B);
    Face.Map(0x43, C);
    Face.Map(0x44, D);
    Face.Map(0x45, E);
    Face.Map(0x61, Small);
    Face.Map(0x64, D);  // shared with 0x44
    Face.Map(0xA0, NoBreak);
    Face.Map(0xB4, Acute);
    Face.Map(0xE1, AAcute);
    Face.Map(0xFE, Nested);
    Face.Map(0xE4, WithHidden);
    Face.Map(0x20AC, Euro);
  }
};

// The face glyph of every retained glyph of a subset of the test face, in
// new index order.
std::vector<std::uint16_t> Retained(const TBytes& font) {
  const test::TSfntView view = test::ParseSfnt(font);
  const TBytes& hmtx = view.Tables.at("hmtx");
  std::vector<std::uint16_t> result;
  for (std::size_t at = 12; at + 4 <= hmtx.size(); at += 4)
    result.push_back(static_cast<std::uint16_t>(test::Be16(hmtx, at) - kAdvanceBase));
  return result;
}

// The format 0 glyph of a code and the format 4 segments of a subset.
std::uint8_t Format0(const TBytes& font, std::uint8_t code) { return test::ParseSfnt(font).Tables.at("cmap")[26 + code]; }
std::vector<test::TSegment> Format4Segments(const TBytes& font) {
  const TBytes cmap = test::ParseSfnt(font).Tables.at("cmap");
  const std::size_t n = test::Be16(cmap, 282 + 6) / 2;
  std::vector<test::TSegment> segments;
  for (std::size_t i = 0; i < n; ++i)
    segments.push_back({test::Be16(cmap, 282 + 16 + 2 * n + 2 * i), test::Be16(cmap, 282 + 14 + 2 * i),
                        test::Be16(cmap, 282 + 16 + 4 * n + 2 * i), test::Be16(cmap, 282 + 16 + 6 * n + 2 * i)});
  return segments;
}

std::string MessageOf(const TTableMap& tables, const std::vector<std::uint16_t>& codes) {
  try {
    Subset(tables, codes);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no exception";
}

TEST(TAnsiFontSubsetTest, CodeConversions) {
  struct Case {
    std::uint16_t Code, Unicode;
  };
  const std::vector<Case> both = {{0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
                                  {0x82, 0x201A}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
                                  {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xFF, 0x00FF}};
  for (const Case& c : both) {
    EXPECT_EQ(AnsiCodeToUnicode(c.Code), c.Unicode) << c.Code;
    EXPECT_EQ(UnicodeToAnsiCode(c.Unicode), c.Code) << c.Unicode;
  }
  EXPECT_EQ(AnsiCodeToUnicode(0x100), 0);
  for (std::uint16_t u : {0x0080, 0x009F, 0x0100, 0x0416, 0xFFFF}) EXPECT_EQ(UnicodeToAnsiCode(u), 0) << u;
}

TEST(TAnsiFontSubsetTest, TheCodesThatAreMarked) {
  const TAnsiFace f;
  struct Case {
    const char* Name;
    std::vector<std::uint16_t> Codes;
    std::vector<std::uint16_t> Retained;
  };
  const std::vector<Case> cases = {
      {"one code: the quotation mark joins it", {0x41}, {f.Quote, f.A}},
      {"one code below 34", {0x21}, {f.Exclam, f.Quote}},
      {"the space alone: only 34 is marked", {0x20}, {f.Quote}},
      {"one code the face lacks", {0x5A}, {f.Quote}},
      {"two codes ending with the no-break space", {0x41, 0xA0}, {f.Quote, f.A}},
      {"two other codes", {0x41, 0x42}, {f.A, f.B}},
      {"two codes of which the face lacks one", {0x5A, 0xA0}, {}},
      {"an accented letter brings its parts", {0x21, 0xE1}, {f.Exclam, f.Small, f.Acute, f.AAcute}},
      {"a composite used directly and as a component", {0xE1, 0xFE}, {f.B, f.Small, f.Acute, f.AAcute, f.Nested}},
      {"a shared glyph once", {0x44, 0x64}, {f.D}},
  };
  for (const Case& c : cases) {
    const TBytes font = Subset(f.Face.Tables(), c.Codes);
    EXPECT_EQ(Retained(font), c.Retained) << c.Name;
    // A font of no retained glyph has three glyphs while its `post` table
    // names four, which fontTools reports.
    EXPECT_TRUE(c.Retained.empty() ? test::LoadsInFreeType(font) : test::LoadsInReaders(font)) << c.Name;
  }
  // The glyph of 0xA0 has no outline: it takes no index and no code.
  const TBytes font = Subset(f.Face.Tables(), {0x41, 0xA0});
  EXPECT_EQ(Format0(font, 0xA0), 0);
  EXPECT_EQ(Format0(font, 0x20), 2);
}

TEST(TAnsiFontSubsetTest, ComponentsPointToTheirNewIndices) {
  const TAnsiFace f;
  const TBytes font = Subset(f.Face.Tables(), {0xE1, 0xFE});
  // New indices 3 to 7: B, small a, acute, a-acute, the nested composite.
  const test::TSfntView view = test::ParseSfnt(font);
  const TBytes& loca = view.Tables.at("loca");
  const TBytes& glyf = view.Tables.at("glyf");
  auto components = [&](std::size_t glyph) {
    const std::size_t at = 2u * test::Be16(loca, 2 * glyph);
    std::vector<std::uint16_t> result;
    for (std::size_t p = at + 10;; ) {
      const std::uint16_t flags = test::Be16(glyf, p);
      result.push_back(test::Be16(glyf, p + 2));
      if ((flags & 0x0020) == 0) break;
      p += 8 + ((flags & 0x0040) ? 4 : (flags & 0x0008) ? 2 : (flags & 0x0080) ? 8 : 0);
    }
    return result;
  };
  EXPECT_EQ(components(6), (std::vector<std::uint16_t>{4, 5}));
  EXPECT_EQ(components(7), (std::vector<std::uint16_t>{6, 3}));
  const std::vector<int> points = test::GlyphPoints(font);
  EXPECT_EQ(points, (std::vector<int>{0, 0, 0, 3, 3, 3, 6, 9}));
  EXPECT_EQ(Format0(font, 0xE1), 6);
  EXPECT_EQ(Format0(font, 0xFE), 7);
}

TEST(TAnsiFontSubsetTest, TheCharacterMaps) {
  const TAnsiFace f;
  struct Case {
    const char* Name;
    std::vector<std::uint16_t> Codes;
    std::vector<test::TSegment> Segments;
  };
  const auto delta = [](int newIndex, int code) { return static_cast<std::uint16_t>(newIndex - code); };
  const std::vector<Case> cases = {
      {"neighbours in the face share a segment", {0x41, 0x42}, {{0x20, 0x20, delta(2, 0x20), 0}, {0x41, 0x42, delta(3, 0x41), 0}, {0xFFFF, 0xFFFF, 1, 0}}},
      {"others do not", {0x42, 0x43}, {{0x20, 0x20, delta(2, 0x20), 0}, {0x42, 0x42, delta(3, 0x42), 0}, {0x43, 0x43, delta(4, 0x43), 0}, {0xFFFF, 0xFFFF, 1, 0}}},
      {"a glyph kept only as a component, or whose lowest code is a control character, has no code", {0x45, 0xE4},
       {{0x20, 0x20, delta(2, 0x20), 0}, {0xE4, 0xE4, delta(5, 0xE4), 0}, {0xFFFF, 0xFFFF, 1, 0}}},
      {"a shared glyph answers its lowest code", {0x44, 0x64}, {{0x20, 0x20, delta(2, 0x20), 0}, {0x44, 0x44, delta(3, 0x44), 0}, {0xFFFF, 0xFFFF, 1, 0}}},
      {"the euro by its single-byte code", {0x41, 0x20AC}, {{0x20, 0x20, delta(2, 0x20), 0}, {0x41, 0x41, delta(3, 0x41), 0}, {0x20AC, 0x20AC, delta(4, 0x20AC), 0}, {0xFFFF, 0xFFFF, 1, 0}}},
  };
  for (const Case& c : cases) {
    const TBytes font = Subset(f.Face.Tables(), c.Codes);
    const auto segments = Format4Segments(font);
    ASSERT_EQ(segments.size(), c.Segments.size()) << c.Name;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      EXPECT_EQ(segments[i].Start, c.Segments[i].Start) << c.Name << " " << i;
      EXPECT_EQ(segments[i].End, c.Segments[i].End) << c.Name << " " << i;
      EXPECT_EQ(segments[i].Delta, c.Segments[i].Delta) << c.Name << " " << i;
      EXPECT_EQ(segments[i].RangeOffset, 0) << c.Name << " " << i;
    }
    EXPECT_TRUE(test::LoadsInFontTools(font)) << c.Name;
  }
  const TBytes font = Subset(f.Face.Tables(), {0x44, 0x64});
  EXPECT_EQ(Format0(font, 0x44), 3);
  EXPECT_EQ(Format0(font, 0x64), 0);
  EXPECT_EQ(test::FreeTypeGlyphOf(Subset(f.Face.Tables(), {0x41, 0x20AC}), 0x20AC), 4);
  EXPECT_EQ(Format0(Subset(f.Face.Tables(), {0x41, 0x20AC}), 0x80), 4);
  const TBytes control = Subset(f.Face.Tables(), {0x45, 0xE4});
  EXPECT_EQ(Retained(control), (std::vector<std::uint16_t>{f.E, f.Hidden, f.WithHidden}));
  EXPECT_EQ(Format0(control, 0x45), 0);
  EXPECT_EQ(Format0(control, 0x0D), 0);
}

TBytes Hex(std::string_view text) {
  TBytes bytes;
  for (std::size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

TBytes Utf16(std::string_view text) {
  TBytes bytes;
  for (char c : text) bytes.insert(bytes.end(), {0, static_cast<std::uint8_t>(c)});
  return bytes;
}

TEST(TAnsiFontSubsetTest, ALetterOfAnInstalledFace) {
  TMemoryStream stream;
  const std::vector<std::uint16_t> codes = {0x41};
  SaveAnsiFontSubset("Liberation Sans", 0, stream, codes);
  const TBytes font(stream.Memory(), stream.Memory() + stream.Size());
  ASSERT_TRUE(test::LoadsInReaders(font));

  const TBytes faceFile = test::ReadBinaryFile(test::kLiberationSans);
  const TTableMap face = test::ReadSfntTables(faceFile);
  const std::uint16_t quote = test::FreeTypeGlyphOf(faceFile, 0x22);
  const std::uint16_t a = test::FreeTypeGlyphOf(faceFile, 0x41);
  ASSERT_LT(quote, a);

  const test::TSfntView view = test::ParseSfnt(font);
  EXPECT_EQ(view.NumTables, 12);
  EXPECT_EQ(view.SearchRange, 128);
  EXPECT_EQ(view.EntrySelector, 3);
  EXPECT_EQ(view.RangeShift, 64);
  std::vector<std::string> tags;
  for (const auto& e : view.Directory) tags.push_back(e.Tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"cmap", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp",
                                            "name", "post", "prep"}));
  std::size_t at = 204;
  for (const auto& e : view.Directory) {
    EXPECT_EQ(e.Offset, at) << e.Tag << ": directly after the table before";
    at += e.Length;
  }
  EXPECT_EQ(font.size(), at);
  for (const char* tag : {"cvt ", "fpgm", "prep"}) EXPECT_EQ(view.Tables.at(tag), face.at(tag)) << tag;

  TBytes cmap = Hex("0000 0002 0001 0000 00000014 0003 0001 0000011A 0000 0106 0000");
  TBytes format0(256, 0);
  format0[0x20] = 2;
  format0[0x22] = 3;
  format0[0x41] = 4;
  cmap.insert(cmap.end(), format0.begin(), format0.end());
  const TBytes format4 = Hex(
      "0004 0036 0000 0008 0008 0002 0000"
      " 0020 0022 0041 FFFF 0000 0020 0022 0041 FFFF FFE2 FFE1 FFC3 0001 0000 0000 0000 0000"
      " 0002 0003 0004");
  cmap.insert(cmap.end(), format4.begin(), format4.end());
  EXPECT_EQ(view.Tables.at("cmap"), cmap);

  const TBytes& faceHmtx = face.at("hmtx");
  auto metric = [&](std::size_t g) { return TBytes(faceHmtx.begin() + 4 * g, faceHmtx.begin() + 4 * g + 4); };
  TBytes hmtx(8, 0);
  for (std::size_t g : {std::size_t{1}, std::size_t{quote}, std::size_t{a}}) {
    const TBytes m = metric(g);
    hmtx.insert(hmtx.end(), m.begin(), m.end());
  }
  EXPECT_EQ(view.Tables.at("hmtx"), hmtx);

  const TBytes& faceLoca = face.at("loca");
  const TBytes& faceGlyf = face.at("glyf");
  auto description = [&](std::size_t g) {
    return TBytes(faceGlyf.begin() + test::Be32(faceLoca, 4 * g), faceGlyf.begin() + test::Be32(faceLoca, 4 * g + 4));
  };
  TBytes glyf = description(quote);
  const TBytes second = description(a);
  const std::size_t first = glyf.size();
  glyf.insert(glyf.end(), second.begin(), second.end());
  EXPECT_EQ(view.Tables.at("glyf"), glyf);
  TBytes loca(8, 0);
  for (std::size_t end : {first, glyf.size()}) loca.insert(loca.end(), {static_cast<std::uint8_t>(end / 2 >> 8), static_cast<std::uint8_t>(end / 2)});
  EXPECT_EQ(view.Tables.at("loca"), loca);

  TBytes head = face.at("head");
  test::PutBe16(head, 50, 0);
  TBytes written = view.Tables.at("head");
  for (std::size_t i = 8; i < 12; ++i) head[i] = written[i];
  EXPECT_EQ(written, head) << "the face's, with a short loca and its own checkSumAdjustment";
  TBytes hhea = face.at("hhea");
  test::PutBe16(hhea, 34, 5);
  EXPECT_EQ(view.Tables.at("hhea"), hhea);
  TBytes maxp = face.at("maxp");
  test::PutBe16(maxp, 4, 5);
  EXPECT_EQ(view.Tables.at("maxp"), maxp);

  TBytes name = Hex(
      "0000 000A 007E"
      " 0001 0000 0000 0001 0005 0000  0001 0000 0000 0002 0007 0005  0001 0000 0000 0004 0005 000C"
      " 0001 0000 0000 0006 0007 0011  0001 0000 0000 0003 001F 0018"
      " 0003 0001 0409 0001 000A 0037  0003 0001 0409 0002 000E 0041  0003 0001 0409 0004 000A 004F"
      " 0003 0001 0409 0006 000E 0059  0003 0001 0409 0003 001E 0067");
  const std::string mac = std::string("ArialRegularArialArialMTTarvolin: Arial") + std::string(16, '\0');
  name.insert(name.end(), mac.begin(), mac.end());
  for (std::string_view s : {"Arial", "Regular", "Arial", "ArialMT", "Tarvolin: Arial"}) {
    const TBytes u = Utf16(s);
    name.insert(name.end(), u.begin(), u.end());
  }
  name.push_back(0);
  EXPECT_EQ(name.size(), 260u);
  EXPECT_EQ(view.Tables.at("name"), name);
  EXPECT_EQ(view.Tables.at("post"),
            Hex("00020000 00000000 FF27 0096 00000000 00000000 00000000 00000000 00000000 0004 0000 0000 0102 0044"
                " 09 61 66 69 69 31 30 30 36 35"));
}

TEST(TAnsiFontSubsetTest, FacesWithoutHintingTables) {
  struct Case {
    std::vector<std::string> Missing;
    std::uint16_t RangeShift;
    std::uint32_t FirstTable;
  };
  const std::vector<Case> cases = {
      {{"fpgm"}, 48, 188},
      {{"cvt "}, 48, 188},
      {{"cvt ", "fpgm", "prep"}, 16, 156},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Missing.front());
    TAnsiFace f;
    TTableMap tables = f.Face.Tables();
    for (const std::string& tag : c.Missing) tables.erase(tag);
    const TBytes font = Subset(tables, {0x41, 0xE1});
    ASSERT_TRUE(test::LoadsInReaders(font));
    const test::TSfntView view = test::ParseSfnt(font);
    EXPECT_EQ(view.NumTables, 12 - c.Missing.size());
    EXPECT_EQ(view.SearchRange, 128);
    EXPECT_EQ(view.EntrySelector, 3);
    EXPECT_EQ(view.RangeShift, c.RangeShift);
    ASSERT_FALSE(view.Directory.empty());
    EXPECT_EQ(view.Directory[0].Offset, c.FirstTable);
    for (const std::string& tag : c.Missing) EXPECT_EQ(view.Tables.count(tag), 0u) << tag;
    EXPECT_EQ(Retained(font), (std::vector<std::uint16_t>{f.A, f.Small, f.Acute, f.AAcute}));
  }
}

TEST(TAnsiFontSubsetTest, TablesItNeeds) {
  for (const char* tag : {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"}) {
    TTableMap tables = TAnsiFace().Face.Tables();
    tables.erase(tag);
    EXPECT_EQ(MessageOf(tables, {0x41}), "Cannot recieve data from font") << tag;
  }
}

TEST(TAnsiFontSubsetTest, NoCodesReadNothing) {
  const test::TMapFontTables tables(TAnsiFace().Face.Tables());
  EXPECT_TRUE(Subset(tables, {}).empty());
  EXPECT_EQ(tables.Calls(), 0);
  TMemoryStream stream;
  SaveAnsiFontSubset("No Such Face", 0, stream, {});
  EXPECT_EQ(stream.Size(), 0);
}

TEST(TAnsiFontSubsetTest, OddDescriptionsOfALongLocaFace) {
  TAnsiFace f;
  f.Face.LongLoca = true;  // the triangles have 29 bytes
  const TBytes font = Subset(f.Face.Tables(), {0x41, 0x42, 0x43});
  ASSERT_TRUE(test::LoadsInReaders(font));
  const test::TSfntView view = test::ParseSfnt(font);
  EXPECT_EQ(test::Be16(view.Tables.at("head"), 50), 0);
  EXPECT_EQ(view.Tables.at("glyf").size(), 90u) << "each completed to 30 bytes";
  EXPECT_EQ(view.Tables.at("loca"), Hex("0000 0000 0000 0000 000F 001E 002D"));
  EXPECT_EQ(test::GlyphPoints(font), (std::vector<int>{0, 0, 0, 3, 3, 3}));
}

TEST(TAnsiFontSubsetTest, ALongLocaWhenAShortOneCannotPointFarEnough) {
  test::TTestFace face;
  face.LongLoca = true;
  // Five glyphs of 30000 bytes: past the 131070 that a short loca reaches.
  for (char16_t c = 0x41; c <= 0x45; ++c) face.Map(c, face.AddSimple(500, 30000));
  const TBytes font = Subset(face.Tables(), {0x41, 0x42, 0x43, 0x44, 0x45});
  ASSERT_TRUE(test::LoadsInReaders(font));
  const test::TSfntView view = test::ParseSfnt(font);
  EXPECT_EQ(test::Be16(view.Tables.at("head"), 50), 1);
  EXPECT_EQ(view.Tables.at("loca").size(), 4u * 9);
  EXPECT_EQ(test::GlyphPoints(font), (std::vector<int>{0, 0, 0, 3, 3, 3, 3, 3}));
  // Four of them still fit a short one.
  const TBytes shorter = Subset(face.Tables(), {0x41, 0x42, 0x43, 0x44});
  EXPECT_EQ(test::Be16(test::ParseSfnt(shorter).Tables.at("head"), 50), 0);
  EXPECT_TRUE(test::LoadsInReaders(shorter));
}

TEST(TAnsiFontSubsetTest, IndicesAboveAByteHaveNoFormat0Entry) {
  test::TTestFace face;
  std::vector<test::TTestFace::TComponent> parts;
  for (int i = 0; i < 300; ++i) parts.push_back({face.AddSimple()});
  face.Map(0x41, face.AddComposite(parts));
  face.Map(0x42, face.AddSimple());
  const TBytes font = Subset(face.Tables(), {0x41, 0x42});
  ASSERT_TRUE(test::LoadsInReaders(font));
  EXPECT_EQ(Format0(font, 0x41), 0);
  EXPECT_EQ(Format0(font, 0x42), 0);
  EXPECT_EQ(test::FreeTypeGlyphOf(font, 0x41), 303);
  EXPECT_EQ(test::FreeTypeGlyphOf(font, 0x42), 304);
}

TEST(TAnsiFontSubsetTest, AComponentWithoutOutlinePointsToAnEmptyGlyph) {
  test::TTestFace face;
  const std::uint16_t letter = face.AddSimple();
  const std::uint16_t blank = face.AddEmpty();
  const std::uint16_t after = face.AddSimple();
  face.Map(0x41, face.AddComposite({{letter}, {blank}, {9999}}));
  face.Map(0x42, after);
  face.Map(0x22, face.AddSimple());
  const TBytes font = Subset(face.Tables(), {0x41, 0x42});
  ASSERT_TRUE(test::LoadsInReaders(font));
  // letter 3, after 4, the composite 5: it has the letter's three points and
  // nothing of the glyph that follows the blank in the face.
  EXPECT_EQ(test::GlyphPoints(font), (std::vector<int>{0, 0, 0, 3, 3, 3}));
}

TEST(TAnsiFontSubsetTest, FixedPitchFacesWithShortMetrics) {
  test::TTestFace face;
  for (char16_t c = 0x41; c <= 0x43; ++c) face.Map(c, face.AddSimple(static_cast<std::uint16_t>(100 * c)));
  face.LongMetrics = 2;  // glyphs 2 and 3 have short entries
  struct Case {
    bool FixedPitch;
    std::uint16_t LongMetrics;
    std::vector<std::uint16_t> Advances;  // of the three new glyphs 3 to 5
  };
  const std::vector<Case> cases = {
      {false, 2, {6500, 6500, 6500}},  // glyphs 2 and 3 take the last long advance, 65 * 100
      {true, 2, {600, 600, 600}},      // glyph 0's advance
      {false, 0, {6500, 6600, 6700}},
      {true, 0, {6500, 6600, 6700}},   // no short entries: each its own
  };
  for (const Case& c : cases) {
    test::TTestFace copy = face;
    copy.LongMetrics = c.LongMetrics;
    copy.FixedPitch = c.FixedPitch;
    const TBytes font = Subset(copy.Tables(), {0x41, 0x42, 0x43});
    const TBytes hmtx = test::ParseSfnt(font).Tables.at("hmtx");
    ASSERT_EQ(hmtx.size(), 24u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(test::Be16(hmtx, 12 + 4 * k), c.Advances[k]) << k;
  }
  // DejaVu Sans Mono: a fixed-pitch face of four long metrics.
  TMemoryStream stream;
  const std::vector<std::uint16_t> codes = {0x41, 0x57, 0xE9};
  SaveAnsiFontSubset("DejaVu Sans Mono", 0, stream, codes);
  const TBytes font(stream.Memory(), stream.Memory() + stream.Size());
  ASSERT_TRUE(test::LoadsInReaders(font));
  const TBytes hmtx = test::ParseSfnt(font).Tables.at("hmtx");
  for (std::size_t at = 12; at < hmtx.size(); at += 4) EXPECT_EQ(test::Be16(hmtx, at), 1233);
}

}  // namespace
}  // namespace kelvo
