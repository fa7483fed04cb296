// The glyph-preserving subset, the "/W" array and the ToUnicode CMap of a
// Unicode font.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <zlib.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "fonts/MemoryFontTables.h"
#include "fonts/SfntWriter.h"
#include "fonts/TTTFData.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"
#include "tests/fonts/FontFixture.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::TBytes;
using test::TTableMap;

TBytes Subset(TTTFData& data) {
  TMemoryStream stream;
  data.SaveFontSubset(stream);
  return TBytes(stream.Memory(), stream.Memory() + stream.Size());
}

std::string CMap(const TTTFData& data, const std::string& tag = "F1") {
  TMemoryStream stream;
  data.SaveToUnicodeCMap(tag, stream);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

std::unique_ptr<TTTFData> FromFace(const test::TTestFace& face) {
  return std::make_unique<TTTFData>(std::make_shared<test::TMapFontTables>(face.Tables()), "Test", 0, true);
}

std::unique_ptr<TTTFData> FromFile(const char* path, unsigned index = 0) {
  return std::make_unique<TTTFData>(std::make_shared<TMemoryFontTables>(test::ReadBinaryFile(path), index), "Test",
                                    0, true);
}

void Use(TTTFData& data, std::u16string_view text) {
  for (char16_t c : text) data.UseCharGlyph(c);
}

// The glyph offsets of a written font's `loca`.
std::vector<std::size_t> Locations(const test::TSfntView& font) {
  const bool longLoca = test::Be16(font.Tables.at("head"), 50) == 1;
  const TBytes& loca = font.Tables.at("loca");
  std::vector<std::size_t> result;
  for (std::size_t at = 0; at < loca.size(); at += longLoca ? 4 : 2)
    result.push_back(longLoca ? test::Be32(loca, at) : 2u * test::Be16(loca, at));
  return result;
}

// A face of plain glyphs, an accent, composites (one of composites, one
// with all three transforms) and one glyph nothing uses.
struct TCompositeFace {
  test::TTestFace Face;
  std::uint16_t A, B, Acute, AAcute, Nested, Unused, Scaled;
  TCompositeFace() {
    A = Face.AddSimple();
    B = Face.AddSimple();
    Acute = Face.AddSimple();
    AAcute = Face.AddComposite({{A}, {Acute}});
    Nested = Face.AddComposite({{AAcute}, {B, 0x0008}});
    Unused = Face.AddSimple();
    Scaled = Face.AddComposite({{A, 0x0008}, {B, 0x0040}, {Acute, 0x0080}});
    Face.Map(u'a', A);
    Face.Map(u'b', B);
    Face.Map(u'\u00B4', Acute);
    Face.Map(u'\u00E1', AAcute);
    Face.Map(u'x', Nested);
    Face.Map(u'y', Unused);
    Face.Map(u'z', Scaled);
  }
};

TEST(TTTFDataSubsetTest, WidthsArray) {
  TTTFData data("Liberation Sans", 0, true);
  EXPECT_EQ(data.GetWidthsArray(), "[]");
  Use(data, u"BA");
  EXPECT_EQ(data.GetWidthsArray(), "[36[666]37[666]]") << "in the order of the records";
  data.UseCharGlyph(0xFFFF);  // not mapped: the first record
  const TTTFCharRecord& first = data.Chars()[0];
  EXPECT_EQ(data.GetWidthsArray(), "[" + std::to_string(first.Glyph) + "[" + std::to_string(first.Width) + "]36[666]37[666]]");
}

TEST(TTTFDataSubsetTest, ToUnicodeCMapText) {
  test::TTestFace face;
  face.Map(u'a', face.AddSimple());
  face.Map(u'\u0416', face.AddSimple());
  face.Map(u'\u4E2D', face.AddSimple());
  const auto data = FromFace(face);
  EXPECT_EQ(CMap(*data, "F0"),
            "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << \r"
            "/Registry (F0+0) /Ordering (T42UV) /Supplement 0 >> def\r"
            "/CMapName /F0+0 def\r"
            "/CMapType 2 def\r"
            "1 begincodespacerange <FFFF> <0000> endcodespacerange\r"
            "0 beginbfchar\r"
            "endbfchar\r"
            "endcmap CMapName currentdict /CMap defineresource pop end end");
  Use(*data, u"\u4E2Da\u0416");
  EXPECT_EQ(CMap(*data, "F12"),
            "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << \r"
            "/Registry (F12+0) /Ordering (T42UV) /Supplement 0 >> def\r"
            "/CMapName /F12+0 def\r"
            "/CMapType 2 def\r"
            "1 begincodespacerange <0001> <0003> endcodespacerange\r"
            "3 beginbfchar\r"
            "<0001> <0061>\r"
            "<0002> <0416>\r"
            "<0003> <4E2D>\r"
            "endbfchar\r"
            "endcmap CMapName currentdict /CMap defineresource pop end end");
}

TEST(TTTFDataSubsetTest, ToUnicodeBlocksOfAHundred) {
  TTTFData data("DejaVu Sans", 0, true);
  struct Case {
    std::size_t Used;
    std::vector<std::string> Blocks;
  };
  const std::vector<Case> cases = {
      {1, {"1 beginbfchar"}},
      {100, {"100 beginbfchar"}},
      {101, {"100 beginbfchar", "1 beginbfchar"}},
      {250, {"100 beginbfchar", "100 beginbfchar", "50 beginbfchar"}},
  };
  std::size_t used = 0;
  for (const Case& c : cases) {
    for (; used < c.Used; ++used) data.UseCharGlyph(data.Chars()[used].Code);
    const std::string text = CMap(data);
    std::vector<std::string> blocks;
    std::size_t lines = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line, '\r');) {
      if (line.find("beginbfchar") != std::string::npos) blocks.push_back(line);
      lines += line.size() == 13 && line[0] == '<';
    }
    EXPECT_EQ(blocks, c.Blocks) << c.Used << " used";
    EXPECT_EQ(lines, c.Used);
  }
}

TEST(TTTFDataSubsetTest, CompositesBringTheirComponents) {
  for (bool longLoca : {false, true}) {
    TCompositeFace f;
    f.Face.LongLoca = longLoca;
    const std::vector<std::pair<std::u16string, std::vector<std::uint16_t>>> cases = {
        {u"x", {f.A, f.B, f.Acute, f.AAcute, f.Nested}},  // components of components
        {u"za", {f.A, f.B, f.Acute, f.Scaled}},           // records stepped over by their full size
        {u"ab", {f.A, f.B}},
    };
    for (const auto& [text, kept] : cases) {
      SCOPED_TRACE(std::string(longLoca ? "long loca, " : "short loca, ") + std::string(text.begin(), text.end()));
      const auto data = FromFace(f.Face);
      Use(*data, text);
      const TBytes font = Subset(*data);
      ASSERT_TRUE(test::LoadsInReaders(font));

      const test::TSfntView view = test::ParseSfnt(font);
      const std::vector<int> points = test::GlyphPoints(font);
      ASSERT_EQ(points.size(), f.Face.GlyphCount()) << "every glyph keeps its index";
      const std::vector<std::size_t> at = Locations(view);
      const TBytes& glyf = view.Tables.at("glyf");
      std::size_t total = 0;
      for (std::uint16_t g = 0; g < f.Face.GlyphCount(); ++g) {
        const bool isKept = std::find(kept.begin(), kept.end(), g) != kept.end();
        const TBytes d = f.Face.Description(g);
        ASSERT_EQ(at[g + 1] - at[g], isKept ? d.size() : 0u) << "glyph " << g;
        if (isKept) {
          EXPECT_EQ(TBytes(glyf.begin() + at[g], glyf.begin() + at[g + 1]), d) << "glyph " << g;
        }
        EXPECT_EQ(points[g] != 0, isKept) << "glyph " << g;
        total += at[g + 1] - at[g];
      }
      EXPECT_EQ(glyf.size(), total);
    }
  }
}

TEST(TTTFDataSubsetTest, TheProgramsTables) {
  TCompositeFace f;
  const TTableMap face = f.Face.Tables();
  const auto data = FromFace(f.Face);
  Use(*data, u"ab");
  const TBytes font = Subset(*data);
  const test::TSfntView view = test::ParseSfnt(font);
  EXPECT_EQ(view.NumTables, 10);
  EXPECT_EQ(view.SearchRange, 128);
  EXPECT_EQ(view.EntrySelector, 3);
  EXPECT_EQ(view.RangeShift, 32);
  std::vector<std::string> tags;
  for (const auto& e : view.Directory) tags.push_back(e.Tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"cmap", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp",
                                            "prep"}));
  for (const char* tag : {"hhea", "cmap", "maxp", "cvt ", "prep", "hmtx", "fpgm"})
    EXPECT_EQ(view.Tables.at(tag), face.at(tag)) << tag << " as in the face";
  TBytes head = view.Tables.at("head");
  test::PutBe16(head, 8, 0);
  test::PutBe16(head, 10, 0);
  EXPECT_EQ(head, face.at("head")) << "head as in the face but for its checkSumAdjustment";

  // The tables in the order hhea, loca, cmap, head, maxp, cvt, prep, glyf,
  // hmtx, fpgm, from 172, each at a multiple of 4 with zero bytes between.
  std::map<std::string, test::TDirectoryEntry> byTag;
  for (const auto& e : view.Directory) byTag[e.Tag] = e;
  std::size_t at = 172;
  for (const char* tag : {"hhea", "loca", "cmap", "head", "maxp", "cvt ", "prep", "glyf", "hmtx", "fpgm"}) {
    EXPECT_EQ(byTag[tag].Offset, at) << tag;
    EXPECT_EQ(byTag[tag].Checksum, tag == std::string("head") ? TableChecksum(head) : TableChecksum(view.Tables.at(tag)))
        << tag;
    const std::size_t end = at + byTag[tag].Length;
    at = (end + 3) & ~std::size_t{3};
    for (std::size_t i = end; i < at; ++i) EXPECT_EQ(font[i], 0) << "filler after " << tag;
  }
  EXPECT_EQ(byTag["loca"].Length, 2 * (f.Face.GlyphCount() + 1)) << "a short loca of 9 entries, two zero bytes after";
  EXPECT_EQ(font.size(), at);
  EXPECT_EQ(TableChecksum(font), 0xB1B0AFBAu) << "checkSumAdjustment";
}

TEST(TTTFDataSubsetTest, FewerThanTwoUsedMarksTheThirdRecord) {
  test::TTestFace face;
  for (char16_t c : std::u16string_view(u"abcd")) face.Map(c, face.AddSimple());
  for (const std::u16string text : {u"", u"b"}) {
    const auto data = FromFace(face);
    Use(*data, text);
    const std::vector<int> points = test::GlyphPoints(Subset(*data));
    EXPECT_EQ(data->Chars()[2].Used, 1) << "the mark stays";
    for (std::uint16_t g = 0; g < points.size(); ++g)
      EXPECT_EQ(points[g] != 0, g == 3 || (!text.empty() && g == 2)) << "glyph " << g;
    EXPECT_EQ(data->GetWidthsArray(), text.empty() ? "[3[500]]" : "[2[500]3[500]]");
    EXPECT_NE(CMap(*data).find("<0003> <0063>"), std::string::npos);
  }
  // Two used records are enough.
  const auto data = FromFace(face);
  Use(*data, u"ad");
  Subset(*data);
  EXPECT_EQ(data->Chars()[2].Used, 0);
}

TEST(TTTFDataSubsetTest, GlyphZeroOnlyWhenUsed) {
  TCompositeFace f;
  const auto data = FromFace(f.Face);
  Use(*data, u"ab");
  EXPECT_EQ(test::GlyphPoints(Subset(*data))[0], 0);
  data->UseCharGlyph(u'Q');  // unmapped: the first record's glyph, a
  EXPECT_EQ(test::GlyphPoints(Subset(*data))[0], 0);
  f.Face.Map(u'0', 0);
  const auto mapped = FromFace(f.Face);
  Use(*mapped, u"0a");
  EXPECT_EQ(test::GlyphPoints(Subset(*mapped))[0], 3);
}

TEST(TTTFDataSubsetTest, TablesTheSubsetNeeds) {
  for (const char* tag : {"loca", "glyf"}) {
    TTableMap tables = TCompositeFace().Face.Tables();
    tables.erase(tag);
    TTTFData data(std::make_shared<test::TMapFontTables>(tables), "Test", 0, true);
    try {
      Subset(data);
      ADD_FAILURE() << "no exception without " << tag;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Cannot recieve data from font") << tag;
    }
  }
}

TEST(TTTFDataSubsetTest, FacesWithoutHintingTables) {
  struct Case {
    std::vector<std::string> Missing;
    std::uint16_t SearchRange, EntrySelector, RangeShift;
  };
  const std::vector<Case> cases = {
      {{"fpgm"}, 128, 3, 16},
      {{"cvt ", "prep"}, 128, 3, 0},
      {{"cvt ", "fpgm", "prep"}, 64, 2, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Missing.size());
    TCompositeFace f;
    TTableMap tables = f.Face.Tables();
    for (const std::string& tag : c.Missing) tables.erase(tag);
    TTTFData data(std::make_shared<test::TMapFontTables>(tables), "Test", 0, true);
    Use(data, u"xa");
    const TBytes font = Subset(data);
    ASSERT_TRUE(test::LoadsInReaders(font));
    const test::TSfntView view = test::ParseSfnt(font);
    EXPECT_EQ(view.NumTables, 10 - c.Missing.size());
    EXPECT_EQ(view.SearchRange, c.SearchRange);
    EXPECT_EQ(view.EntrySelector, c.EntrySelector);
    EXPECT_EQ(view.RangeShift, c.RangeShift);
    for (const std::string& tag : c.Missing) EXPECT_EQ(view.Tables.count(tag), 0u) << tag;
    for (const char* tag : {"cvt ", "fpgm", "prep"})
      if (tables.count(tag) != 0) {
        EXPECT_EQ(view.Tables.at(tag), tables.at(tag)) << tag;
      }
    const std::vector<int> points = test::GlyphPoints(font);
    EXPECT_GT(points[f.Nested], 0);
    EXPECT_EQ(points[f.Unused], 0);
  }
}

// A one-page document that shows the text in the face as an Identity-H
// font with the embedded subset and the ToUnicode map.
std::string DocumentOf(TTTFData& data, std::u16string_view text) {
  std::string glyphs;
  for (char16_t c : text) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04X", data.UseCharGlyph(c));
    glyphs += hex;
  }
  const TBytes program = Subset(data);
  const std::string content = "BT /F1 24 Tf 20 40 Td <" + glyphs + "> Tj ET";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 100] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
      "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Test /Encoding /Identity-H /DescendantFonts [6 0 R] "
      "/ToUnicode 7 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Test /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Identity) /Supplement 0 >> /DW 1000 /W " + data.GetWidthsArray() + " /FontDescriptor 8 0 R >>",
      "<< /Length " + std::to_string(CMap(data).size()) + " >>\nstream\n" + CMap(data) + "\nendstream",
      "<< /Type /FontDescriptor /FontName /ABCDEF+Test /Flags 32 /FontBBox [-1000 -300 2000 1200] /ItalicAngle 0 "
      "/Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 9 0 R >>",
      "<< /Length " + std::to_string(program.size()) + " >>\nstream\n" + std::string(program.begin(), program.end()) +
          "\nendstream",
  };
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t o : offsets) pdf += test::ZeroPad10(o) + " 00000 n \n";
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// One face of a collection as a font file of its own.
TBytes BuildFromCollection(const TBytes& file, unsigned index) {
  return test::BuildSfntFile(test::ReadSfntTables(file, index));
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

TEST(TTTFDataSubsetTest, RealFacesInReadersAndInADocument) {
  struct Case {
    const char* Path;
    unsigned Index;
    std::u16string Text;
  };
  const std::vector<Case> cases = {
      {test::kLiberationSans, 0, u"Hello, w\u00F6rld \u00E9\u00E8 fi"},
      {test::kDejaVuSans, 0, u"\u041F\u0440\u0438\u0432\u0435\u0442 \u03BA\u03CC\u03C3\u03BC\u03B5 \u01FA"},
      {test::kWenQuanYi, 0, u"\u4E2D\u6587\u5B57\u4F53 \u65E5\u672C\u8A9E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    auto data = FromFile(c.Path, c.Index);
    test::TempDir dir;
    const std::string path = dir.File("text.pdf");
    const std::string pdf = DocumentOf(*data, c.Text);
    test::WriteFileBytes(path, pdf);
    EXPECT_TRUE(test::CheckPdf(path));
    const test::CommandResult text = test::RunCommand({"pdftotext", "-q", path, "-"});
    std::string extracted = text.Output.substr(0, text.Output.find('\f'));
    while (!extracted.empty() && extracted.back() == '\n') extracted.pop_back();
    EXPECT_EQ(extracted, Utf8(c.Text)) << "through the ToUnicode map";
    const test::CommandResult fonts = test::RunCommand({"pdffonts", path});
    EXPECT_NE(fonts.Output.find("CID TrueType      Identity-H       yes yes yes"), std::string::npos) << fonts.Output;

    // The subset has outlines for exactly the used glyphs and their
    // components.
    const TBytes faceFile = test::ReadBinaryFile(c.Path);
    const TBytes face = c.Index == 0 && faceFile.size() > 4 && faceFile[0] == 't'
                            ? BuildFromCollection(faceFile, c.Index)
                            : faceFile;
    std::vector<bool> needed(data->NumGlyphs(), false);
    for (const TTTFCharRecord& r : data->Chars())
      if (r.Used != 0)
        for (std::uint16_t g : test::GlyphClosure(face, r.Glyph)) needed[g] = true;
    const TBytes font = Subset(*data);
    EXPECT_TRUE(test::LoadsInReaders(font));
    const std::vector<int> facePoints = test::GlyphPoints(face);
    const std::vector<int> points = test::GlyphPoints(font);
    ASSERT_EQ(points.size(), needed.size());
    std::size_t withOutline = 0;
    for (std::size_t g = 0; g < points.size(); ++g) {
      EXPECT_EQ(points[g], needed[g] ? facePoints[g] : 0) << "glyph " << g;
      withOutline += points[g] > 0;
    }
    uLongf deflated = compressBound(font.size());
    std::vector<Bytef> buffer(deflated);
    ASSERT_EQ(compress2(buffer.data(), &deflated, font.data(), font.size(), 9), Z_OK);
    std::cout << c.Path << ": " << withOutline << " glyphs with outlines of " << points.size() << ", subset "
              << font.size() << " bytes (" << deflated << " deflated), face " << faceFile.size() << " bytes"
              << std::endl;
  }
}

}  // namespace
}  // namespace kelvo
