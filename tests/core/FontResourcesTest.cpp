// The document's font resources: the lookup, the probes of the installed
// faces, the metrics of TrueType fonts and the objects each kind writes.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/FontProbes.h"
#include "core/TPDFDocument.h"
#include "core/TPDFFont.h"
#include "core/TPDFPage.h"
#include "fonts/TTTFData.h"
#include "platform/fonts/FontTypes.h"
#include "tests/core/DocumentFixture.h"
#include "tests/core/TextReaders.h"
#include "tests/fonts/FontFixture.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

constexpr TFontStyles kPlain{};
const TFontStyles kBold{TFontStyle::fsBold};
const TFontStyles kItalic{TFontStyle::fsItalic};
const TFontStyles kBoldItalic{TFontStyle::fsBold, TFontStyle::fsItalic};

std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

// The objects of a written file whose dictionary holds Key.
std::vector<const test::PdfObject*> ObjectsWith(const test::PdfInspector& pdf, const std::string& key) {
  std::vector<const test::PdfObject*> found;
  for (const test::PdfObject& o : pdf.Objects())
    if (o.Dictionary.find(key) != std::string::npos) found.push_back(&o);
  return found;
}

// An object's text after its header line.
std::string Body(const test::PdfObject& o) { return o.Text.substr(o.Text.find("\r\n") + 2); }

class FontResourcesTest : public ::testing::Test {
protected:
  void TearDown() override {
    if (doc.Generating()) doc.Abort();
  }
  TPDFFonts& fonts() { return doc.Fonts(); }
  TPDFDocument doc;
};

TEST_F(FontResourcesTest, TheStandardFontsAndTheirNames) {
  struct Case {
    const char* name;
    TFontStyles style;
    const char* resource;
  };
  const std::vector<Case> cases = {
      {"helvetica", {TFontStyle::fsBold, TFontStyle::fsUnderline}, "F1"},
      {"Helvetica", kBold, "F1"},
      {"HELVETICA", kPlain, "F0"},
      {"Times", kBoldItalic, "F7"},
      {"courier", kItalic, "F10"},
      {"Symbol", kItalic, "F12"},
      {"zapfDingbats", kBoldItalic, "F13"},
  };
  for (const Case& c : cases) {
    TPDFFont& font = fonts().GetFont(c.name, c.style, false);
    EXPECT_EQ(font.ResourceName(), c.resource) << c.name;
    EXPECT_TRUE(font.Standard());
    EXPECT_EQ(font.TTFData(), nullptr);
  }
  // Each standard font once, whatever the spelling or the decoration.
  EXPECT_EQ(&fonts().GetFont("helvetica", {TFontStyle::fsBold, TFontStyle::fsUnderline}, false),
            &fonts().GetFont("Helvetica", kBold, false));
  EXPECT_EQ(fonts().Count(), 6u);
  EXPECT_EQ(fonts().GetFont("Courier", kItalic, false).GetAscent(), 694);
  EXPECT_EQ(fonts().GetFont("Times", kBold, false).GetAscent(), 633);
  EXPECT_EQ(fonts().GetFont("Helvetica", kPlain, false).CodeWidth('A'), 667);
}

TEST_F(FontResourcesTest, TrueTypeFontsAreNamedInTheOrderTheyAreMade) {
  EXPECT_EQ(fonts().GetFont("Helvetica", kPlain, false).ResourceName(), "F0");
  TPDFFont& single = fonts().GetFont("Arial", kPlain, false);
  TPDFFont& unicode = fonts().GetFont("Arial", kPlain, true);
  EXPECT_EQ(single.ResourceName(), "TT1");
  EXPECT_EQ(unicode.ResourceName(), "TT2");
  EXPECT_FALSE(single.Unicode());
  EXPECT_EQ(single.TTFData(), nullptr);
  ASSERT_NE(unicode.TTFData(), nullptr);
  EXPECT_EQ(&fonts().GetFont("ARIAL", {TFontStyle::fsStrikeOut}, true), &unicode);
  EXPECT_EQ(single.FaceName(), "Arial");
  EXPECT_TRUE(single.Embed());
  // Names that are no standard key and no installed face: the standard
  // Helvetica, for both variants.
  EXPECT_EQ(fonts().GetFont("Helvetica", kPlain, true).ResourceName(), "F0");
  EXPECT_EQ(fonts().GetFont("Helvetica-Bold", kBold, false).ResourceName(), "F1");
  EXPECT_EQ(fonts().GetFont("No Such Face", kItalic, true).ResourceName(), "F2");
  // An empty name offers every face; the first serves it, and once made
  // it serves the same request again although its name is another.
  const std::size_t count = fonts().Count();
  TPDFFont& unnamed = fonts().GetFont("", kPlain, false);
  EXPECT_EQ(unnamed.FaceName(), "Arial");
  EXPECT_EQ(&fonts().GetFont("", kPlain, false), &unnamed);
  EXPECT_EQ(fonts().Count(), count + 1);

  // After a clear the numbering starts again.
  fonts().Clear();
  EXPECT_EQ(fonts().GetFont("Calibri", kPlain, true).ResourceName(), "TT1");
}

TEST_F(FontResourcesTest, EmulatedStandardFontsServeOnlyTheSingleByteVariant) {
  doc.SetEmulateStandardFont(true);
  EXPECT_EQ(fonts().GetFont("Arial", kItalic, false).ResourceName(), "F2");
  EXPECT_EQ(fonts().GetFont("Courier New", kBoldItalic, false).ResourceName(), "F11");
  EXPECT_EQ(fonts().GetFont("times new roman", kPlain, false).ResourceName(), "F4");
  TPDFFont& unicode = fonts().GetFont("Arial", kItalic, true);
  EXPECT_FALSE(unicode.Standard());
  EXPECT_NE(unicode.TTFData(), nullptr);
}

TEST_F(FontResourcesTest, AStyleTheFaceLacksResolvesToOneItHas) {
  // DejaVu Serif is installed in its regular and bold styles only.
  TPDFFont& italic = fonts().GetFont("DejaVu Serif", kItalic, false);
  EXPECT_TRUE(italic.Style().Empty());
  EXPECT_EQ(italic.FaceName(), "DejaVu Serif");
  EXPECT_EQ(&fonts().GetFont("dejavu serif", kPlain, false), &italic);
  EXPECT_EQ(&fonts().GetFont("DejaVu Serif", kItalic, false), &italic);
  EXPECT_EQ(fonts().GetFont("DejaVu Serif", kBoldItalic, false).Style(), kBold);
  EXPECT_EQ(fonts().Count(), 2u);
}

TEST_F(FontResourcesTest, TheFaceProbes) {
  struct ResolveCase {
    const char* name;
    TFontStyles style;
    bool found;
    const char* resolvedName;
    TFontStyles resolvedStyle;
  };
  const std::vector<ResolveCase> resolve = {
      {"arial", kBoldItalic, true, "Arial", kBoldItalic},
      {"DEJAVU SANS", kItalic, true, "DejaVu Sans", kPlain},
      {"DejaVu Sans Mono", kBoldItalic, true, "DejaVu Sans Mono", kBold},
      {"No Such Face", kBold, false, "No Such Face", kBold},
      // 31 characters reach the enumeration.
      {"Liberation Sans Narrow and a tail past 31", kPlain, false, "Liberation Sans Narrow and a tail past 31",
       kPlain},
  };
  for (const ResolveCase& c : resolve) {
    std::string name = c.name;
    TFontStyles style = c.style;
    EXPECT_EQ(ResolveFontFace(name, style), c.found) << c.name;
    EXPECT_EQ(name, c.resolvedName);
    EXPECT_EQ(style, c.resolvedStyle) << c.name;
  }

  EXPECT_FALSE(IsTrueTypeFace("", ANSI_CHARSET));
  EXPECT_FALSE(IsTrueTypeFace("No Such Face", DEFAULT_CHARSET));
  EXPECT_TRUE(IsTrueTypeFace("calibri", DEFAULT_CHARSET));
  EXPECT_TRUE(IsTrueTypeFace("Calibri", RUSSIAN_CHARSET));
  EXPECT_FALSE(IsTrueTypeFace("Cambria", RUSSIAN_CHARSET)) << "Caladea has no Cyrillic";

  // The first face of the list that has the charset.
  EXPECT_EQ(FindFontForCharset(RUSSIAN_CHARSET), "Arial");
  EXPECT_EQ(FindFontForCharset(ARABIC_CHARSET), "DejaVu Sans");
  EXPECT_EQ(FindFontForCharset(DEFAULT_CHARSET), FindFontForCharset(ANSI_CHARSET));
  EXPECT_EQ(FindFontForCharset(SHIFTJIS_CHARSET), "");
  EXPECT_EQ(SystemFontCharset(), ANSI_CHARSET);

  // The broadest face that has the characters, or the one in use when it
  // has them as well.
  EXPECT_EQ(FindFallbackFace(u"Привет Ωμέγα"), "DejaVu Sans");
  EXPECT_EQ(FindFallbackFace(u"Привет Ωμέγα", "Carlito"), "Carlito");
  EXPECT_EQ(FindFallbackFace(u"ا", "Carlito"), "DejaVu Sans") << "Arabic: Carlito has none";
  EXPECT_EQ(FindFallbackFace(u"中文"), "");
}

TEST_F(FontResourcesTest, MetricsOfATrueTypeFont) {
  TPDFFont& arial = fonts().GetFont("Arial", kPlain, false);
  // Liberation Sans at an em of 1000: winAscent 1854 of 2048.
  EXPECT_EQ(arial.GetAscent(), 905);
  EXPECT_FALSE(arial.FixedPitch());
  EXPECT_EQ(arial.CodeWidth('A'), 667);
  EXPECT_EQ(arial.CodeWidth(' '), 278);
  EXPECT_EQ(arial.OutlineMetrics().otmAscent, 728);
  EXPECT_EQ(arial.OutlineMetrics().otmItalicAngle, 0);
  EXPECT_EQ(fonts().GetFont("Arial", kItalic, false).OutlineMetrics().otmItalicAngle, -120);
  // A fixed-pitch face: every code has the width of code 0.
  TPDFFont& mono = fonts().GetFont("Courier New", kPlain, false);
  EXPECT_TRUE(mono.FixedPitch());
  for (int code : {0, int{'i'}, int{'W'}, 0xFF}) EXPECT_EQ(mono.CodeWidth(static_cast<std::uint8_t>(code)), 600) << code;
}

TEST_F(FontResourcesTest, UsedCodesAreRecordedOnlyBySingleByteTrueTypeFonts) {
  TPDFFont& standard = fonts().GetFont("Times", kPlain, false);
  TPDFFont& unicode = fonts().GetFont("Arial", kPlain, true);
  TPDFFont& single = fonts().GetFont("Arial", kPlain, false);
  for (TPDFFont* font : {&standard, &unicode, &single}) {
    font->MarkUsedChars("zA");
    font->MarkUsedChar(200);
  }
  for (TPDFFont* font : {&standard, &unicode}) {
    EXPECT_FALSE(font->CodeUsed('A'));
    EXPECT_EQ(font->FirstUsed(), 255);
    EXPECT_EQ(font->LastUsed(), 0);
  }
  EXPECT_TRUE(single.CodeUsed('z') && single.CodeUsed('A') && single.CodeUsed(200));
  EXPECT_FALSE(single.CodeUsed('B'));
  EXPECT_EQ(single.FirstUsed(), 'A');
  EXPECT_EQ(single.LastUsed(), 200);
}

TEST(FontBaseNameTest, BlanksAndOtherBytesAreEscaped) {
  EXPECT_EQ(FontBaseName("Times New Roman", {TFontStyle::fsBold, TFontStyle::fsItalic}),
            "Times#20New#20Roman#20Bold#20Italic");
  EXPECT_EQ(FontBaseName("Arial", {TFontStyle::fsItalic}), "Arial#20Italic");
  // A delimiter or a byte outside the printable range would end or break
  // the name.
  EXPECT_EQ(FontBaseName("A(b)/c#d%[e]<f>", {}), "A#28b#29#2Fc#23d#25#5Be#5D#3Cf#3E");
  EXPECT_EQ(FontBaseName("Caf\xE9\x01", {}), "Caf#E9#01");
}

// ---- The objects written

// A program object: its dictionary, and its data deflated at the best
// level from the /Length1 bytes.
void ExpectProgramObject(const test::PdfObject& o) {
  EXPECT_EQ(o.Dictionary, "<</Filter /FlateDecode /Length " + std::to_string(o.RawStream.size()) + " /Length1 " +
                              std::to_string(o.Stream.size()) + "\r\n>>");
  uLongf size = compressBound(o.Stream.size());
  std::string best(size, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(best.data()), &size, reinterpret_cast<const Bytef*>(o.Stream.data()),
                      o.Stream.size(), Z_BEST_COMPRESSION),
            Z_OK);
  best.resize(size);
  EXPECT_TRUE(o.RawStream == best) << "deflated at level 9";
}

class FontWriterTest : public ::testing::Test {
protected:
  // Writes a document whose one page runs Draw, and reads it back.
  test::PdfInspector Write(const std::function<void(TPDFPage&)>& draw) {
    test::FixedClock clock;
    const std::string bytes = test::WriteToMemory(doc, [&](TPDFDocument& d) { draw(*d.CurrentPage()); });
    test::WriteFileBytes(dir.File("fonts.pdf"), bytes);
    EXPECT_TRUE(test::QpdfCheck(dir.File("fonts.pdf")));
    test::PdfInspector pdf(bytes);
    // Encrypted streams do not inflate.
    if (!doc.ProtectionEnabled()) {
      EXPECT_TRUE(pdf.Errors().empty());
    }
    return pdf;
  }
  // The font object of a resource name, through the page's resources.
  static const test::PdfObject& FontObject(const test::PdfInspector& pdf, const std::string& resource) {
    for (const test::PdfObject& o : pdf.Objects()) {
      const auto at = o.Text.find("/" + resource + " ");
      if (o.Text.find("/ProcSet") == std::string::npos || at == std::string::npos) continue;
      const int number = std::stoi(o.Text.substr(at + resource.size() + 2));
      if (const test::PdfObject* font = pdf.Object(number)) return *font;
    }
    static const test::PdfObject none;
    ADD_FAILURE() << "no font " << resource;
    return none;
  }

  test::TempDir dir;
  TPDFDocument doc;
};

TEST_F(FontWriterTest, StandardFonts) {
  const test::PdfInspector pdf = Write([](TPDFPage& p) {
    p.SetActiveFont("Helvetica", kPlain, 10, 0);
    p.TextOut("A", 10, 10, 0);
    p.SetActiveFont("Symbol", kPlain, 10, 0);
    p.TextOut("a", 10, 30, 0);
  });
  EXPECT_EQ(Body(FontObject(pdf, "F0")),
            "<</Type /Font\r\n/Subtype /Type1\r\n/BaseFont /Helvetica\r\n/Encoding /WinAnsiEncoding\r\n"
            "/FirstChar 32\r\n/LastChar 255\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(Body(FontObject(pdf, "F12")),
            "<</Type /Font\r\n/Subtype /Type1\r\n/BaseFont /Symbol\r\n/FirstChar 32\r\n/LastChar 255\r\n>>\r\n"
            "endobj\r\n");
}

TEST_F(FontWriterTest, SingleByteTrueTypeFont) {
  // The document frees its fonts when it is written: what the test needs
  // of the font is kept while it exists.
  int width30 = 0, width33 = 0;
  OUTLINETEXTMETRICA m;
  const test::PdfInspector pdf = Write([&](TPDFPage& p) {
    p.SetActiveFont("Arial", kItalic, 10, 0);
    p.SelectFont(false);
    TPDFFont& font = *p.CurrentFont();
    // The widths break the line after every code that is a multiple of 16.
    font.MarkUsedChar(30);
    font.MarkUsedChar(33);
    width30 = font.CodeWidth(30);
    width33 = font.CodeWidth(33);
    m = font.OutlineMetrics();
  });
  const test::PdfObject& dict = FontObject(pdf, "TT1");
  const auto descriptors = ObjectsWith(pdf, "/Type /FontDescriptor");
  ASSERT_EQ(descriptors.size(), 1u);
  EXPECT_EQ(Body(dict), "<</Type /Font\r\n/Subtype /TrueType\r\n/BaseFont /Arial#20Italic\r\n/FirstChar 30\r\n"
                        "/LastChar 33\r\n/Encoding /WinAnsiEncoding\r\n/FontDescriptor " +
                            Ref(descriptors[0]->Number) + "\r\n/Widths [" + std::to_string(width30) + " 0 0 \r\n" +
                            std::to_string(width33) + " ]\r\n>>\r\nendobj\r\n");
  // Liberation Sans Italic leans 12 degrees; the metrics hold tenths.
  const auto programs = ObjectsWith(pdf, "/Length1 ");
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(Body(*descriptors[0]),
            "<</Type /FontDescriptor\r\n/Ascent " + std::to_string(m.otmAscent) + "\r\n/CapHeight 666\r\n/Descent " +
                std::to_string(m.otmDescent) + "\r\n/Flags 32\r\n/FontBBox [" + std::to_string(m.otmrcFontBox.left) +
                " " + std::to_string(m.otmrcFontBox.bottom) + " " + std::to_string(m.otmrcFontBox.right) + " " +
                std::to_string(m.otmrcFontBox.top) +
                "]\r\n/FontName /Arial#20Italic\r\n/ItalicAngle -12\r\n/StemV 87\r\n/FontFile2 " +
                Ref(programs[0]->Number) + "\r\n>>\r\nendobj\r\n");
  EXPECT_LT(m.otmrcFontBox.bottom, 0);
  EXPECT_GT(m.otmrcFontBox.top, m.otmAscent);
  const std::vector<int> order = pdf.NumbersInFileOrder();
  auto position = [&](int number) { return std::find(order.begin(), order.end(), number) - order.begin(); };
  EXPECT_LT(position(programs[0]->Number), position(descriptors[0]->Number));
  EXPECT_LT(position(descriptors[0]->Number), position(dict.Number));

  // The program of the codes shown: code 30 is no character of the face,
  // so only the exclamation mark's glyph follows the three empty ones.
  ExpectProgramObject(*programs[0]);
  const test::TBytes program(programs[0]->Stream.begin(), programs[0]->Stream.end());
  EXPECT_TRUE(test::LoadsInReaders(program));
  const std::vector<int> points = test::GlyphPoints(program);
  EXPECT_EQ(points, (std::vector<int>{0, 0, 0, points.size() > 3 ? points[3] : 0}));
  EXPECT_GT(points.size() > 3 ? points[3] : 0, 0);
  EXPECT_EQ(test::FreeTypeGlyphOf(program, U'!'), 3);
}

TEST_F(FontWriterTest, SingleByteTrueTypeFontWithNoCodeShown) {
  const test::PdfInspector pdf = Write([](TPDFPage& p) {
    p.SetActiveFont("Calibri", kPlain, 10, 0);
    p.SelectFont(false);
  });
  const std::string body = Body(FontObject(pdf, "TT1"));
  EXPECT_NE(body.find("/FirstChar 255\r\n/LastChar 0\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("/Widths []\r\n"), std::string::npos) << body;
  EXPECT_TRUE(ObjectsWith(pdf, "/FontFile2").empty()) << "no program without a code";
}

TEST_F(FontWriterTest, UnicodeTrueTypeFont) {
  doc.SetCompression(TCompressionType::ctFlate);
  std::string resource, widthsArray;
  const test::PdfInspector pdf = Write([&](TPDFPage& p) {
    p.SetActiveFont("Times New Roman", kBold, 10, 0);
    p.TextOutW(u"Ωμ", 10, 10, 0);
    ASSERT_TRUE(p.CurrentFont()->Unicode());
    resource = p.CurrentFont()->ResourceName();
    widthsArray = p.CurrentFont()->TTFData()->GetWidthsArray();
  });
  const test::PdfObject& type0 = FontObject(pdf, resource);
  const auto descriptors = ObjectsWith(pdf, "/Type /FontDescriptor");
  const auto descendants = ObjectsWith(pdf, "/Subtype /CIDFontType2");
  const auto programs = ObjectsWith(pdf, "/Length1 ");
  std::vector<const test::PdfObject*> maps;
  for (const test::PdfObject* o : ObjectsWith(pdf, "/Filter /FlateDecode /Length "))
    if (o->Dictionary.find("/Length1") == std::string::npos) maps.push_back(o);
  ASSERT_EQ(descriptors.size(), 1u);
  ASSERT_EQ(descendants.size(), 1u);
  ASSERT_EQ(programs.size(), 1u);
  ASSERT_EQ(maps.size(), 1u) << "the ToUnicode map (the page content has its keys on two lines)";
  EXPECT_NE(Body(*descriptors[0]).find("/StemV 87\r\n/FontFile2 " + Ref(programs[0]->Number) + "\r\n>>"),
            std::string::npos);
  EXPECT_EQ(Body(*descendants[0]), "<</Type /Font\r\n/BaseFont /Times#20New#20Roman#20Bold\r\n"
                                   "/Subtype /CIDFontType2\r\n"
                                   "/CIDSystemInfo <</Ordering(Identity)/Registry(Adobe)/Supplement 0>>\r\n"
                                   "/DW 1000\r\n/W" +
                                       widthsArray + "\r\n/FontDescriptor " +
                                       Ref(descriptors[0]->Number) + "\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(widthsArray.substr(0, 1), "[");
  EXPECT_EQ(Body(type0), "<</Type /Font\r\n/Subtype /Type0\r\n/BaseFont /Times#20New#20Roman#20Bold\r\n"
                         "/Encoding /Identity-H\r\n/DescendantFonts [" +
                             Ref(descendants[0]->Number) + "]\r\n/ToUnicode " + Ref(maps[0]->Number) +
                             "\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(maps[0]->Stream.substr(0, 8), "/CIDInit");
  EXPECT_NE(maps[0]->Stream.find("/CMapName /" + resource + "+0 def"), std::string::npos);
  // Program, descriptor, descendant, map, then the font itself.
  const std::vector<int> order = pdf.NumbersInFileOrder();
  auto position = [&](int number) { return std::find(order.begin(), order.end(), number) - order.begin(); };
  EXPECT_LT(position(programs[0]->Number), position(descriptors[0]->Number));
  EXPECT_LT(position(descriptors[0]->Number), position(descendants[0]->Number));
  EXPECT_LT(position(descendants[0]->Number), position(maps[0]->Number));
  EXPECT_LT(position(maps[0]->Number), position(type0.Number));

  // The face's glyph indices, with the outlines of the two letters only.
  ExpectProgramObject(*programs[0]);
  const std::vector<test::TEmbeddedProgram> embedded = test::EmbeddedPrograms(pdf);
  ASSERT_EQ(embedded.size(), 1u);
  EXPECT_TRUE(embedded[0].Unicode);
  EXPECT_TRUE(test::HoldsOnlyTheGlyphsOf(embedded[0], "Times New Roman", true, false, u"Ωμ"));
}

TEST_F(FontWriterTest, FontsNoPageSelectedWriteNothing) {
  std::size_t count = 0;
  const test::PdfInspector pdf = Write([&](TPDFPage& p) {
    p.SetActiveFont("Arial", kPlain, 10, 0);
    p.RawTextWidth("measured only");
    p.RawTextWidthW(u"Ω");
    count = doc.Fonts().Count();
  });
  EXPECT_EQ(count, 2u);
  EXPECT_TRUE(ObjectsWith(pdf, "/Type /Font").empty());
  EXPECT_TRUE(ObjectsWith(pdf, "/Type /FontDescriptor").empty());
}

TEST_F(FontWriterTest, FacesListedAsNotEmbedded) {
  TStringList list;
  list.Add("ARIAL");
  doc.SetNonEmbeddedFont(list);
  EXPECT_FALSE(doc.Fonts().GetFont("arial", kPlain, false).Embed());
  EXPECT_FALSE(doc.Fonts().GetFont("Arial", kPlain, true).Embed());
  EXPECT_TRUE(doc.Fonts().GetFont("Calibri", kPlain, true).Embed());

  std::map<std::string, std::string> resources;
  const test::PdfInspector pdf = Write([&](TPDFPage& p) {
    for (const char* face : {"arial", "Calibri"}) {
      p.SetActiveFont(face, kPlain, 10, 0);
      p.TextOutW(u"Ab Ωμ", 10, 10, 0);
      resources[face] = p.CurrentFont()->ResourceName();
      p.TextOut("Ab", 10, 30, 0);
      resources[std::string(face) + " single-byte"] = p.CurrentFont()->ResourceName();
    }
  });
  // Only Calibri's two fonts carry programs; Arial's keep their widths,
  // "/W" array and ToUnicode map.
  const std::vector<test::TEmbeddedProgram> programs = test::EmbeddedPrograms(pdf);
  ASSERT_EQ(programs.size(), 2u);
  for (const test::TEmbeddedProgram& program : programs) EXPECT_EQ(program.BaseFont, "Calibri");
  EXPECT_EQ(ObjectsWith(pdf, "/FontFile2").size(), 2u);
  const std::string single = Body(FontObject(pdf, resources["arial single-byte"]));
  EXPECT_NE(single.find("\r\n667 0 "), std::string::npos) << single;
  const std::string type0 = Body(FontObject(pdf, resources["arial"]));
  EXPECT_NE(type0.find("/ToUnicode "), std::string::npos) << type0;
  for (const test::PdfObject* descendant : ObjectsWith(pdf, "/Subtype /CIDFontType2"))
    EXPECT_EQ(descendant->Dictionary.find("/W[]"), std::string::npos);
}

TEST_F(FontWriterTest, UnderProtectionTheProgramsAreEncrypted) {
  auto draw = [](TPDFPage& p) {
    p.SetActiveFont("Arial", kPlain, 10, 0);
    p.TextOutW(u"Ab Ωμ", 10, 10, 0);
  };
  // The programs of the same text, unprotected.
  TPDFDocument plainDoc;
  const test::PdfInspector plain(test::WriteToMemory(plainDoc, [&](TPDFDocument& d) { draw(*d.CurrentPage()); }));
  const auto plainPrograms = ObjectsWith(plain, "/Length1 ");
  ASSERT_EQ(plainPrograms.size(), 2u);

  doc.SetProtectionEnabled(true);
  doc.SetOwnerPassword("o");
  const test::PdfInspector pdf = Write(draw);
  const auto programs = ObjectsWith(pdf, "/Length1 ");
  ASSERT_EQ(programs.size(), 2u);
  for (std::size_t i = 0; i < programs.size(); ++i) {
    SCOPED_TRACE(i);
    // The same length: the cipher keeps it.
    EXPECT_EQ(programs[i]->Dictionary, plainPrograms[i]->Dictionary);
    EXPECT_NE(programs[i]->RawStream, plainPrograms[i]->RawStream);
    // A reader decrypts and inflates it back.
    const test::CommandResult r = test::RunCommand({"qpdf", "--show-object=" + std::to_string(programs[i]->Number),
                                                    "--filtered-stream-data", dir.File("fonts.pdf")});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(r.Output == plainPrograms[i]->Stream) << "the program as written unprotected";
  }
}

TEST_F(FontWriterTest, UnderProtectionTheDescendantsStringsAreEncrypted) {
  doc.SetProtectionEnabled(true);
  doc.SetOwnerPassword("o");
  const test::PdfInspector pdf = Write([](TPDFPage& p) {
    p.SetActiveFont("Arial", kPlain, 10, 0);
    p.TextOutW(u"Ω", 10, 10, 0);
  });
  const auto descendants = ObjectsWith(pdf, "/Subtype /CIDFontType2");
  ASSERT_EQ(descendants.size(), 1u);
  EXPECT_EQ(descendants[0]->Text.find("(Identity)"), std::string::npos);
  // A reader decrypts them back.
  const std::string plain = dir.File("plain.pdf");
  const test::CommandResult r =
      test::RunCommand({"qpdf", "--decrypt", "--qdf", dir.File("fonts.pdf"), plain});
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  const std::string text = test::ReadFileBytes(plain);
  EXPECT_NE(text.find("/Ordering (Identity)"), std::string::npos);
  EXPECT_NE(text.find("/Registry (Adobe)"), std::string::npos);
}

}  // namespace
}  // namespace kelvo
