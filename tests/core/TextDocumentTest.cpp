// Whole documents with text, read back by real readers: qpdf checks the
// file, pdffonts lists the fonts, pdftotext gives the text and its word
// boxes back, pdftoppm draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "core/TextHelpers.h"
#include "platform/fonts/FontFaceList.h"
#include "platform/io/TStringList.h"
#include "tests/core/DocumentFixture.h"
#include "tests/core/TextReaders.h"
#include "tests/fonts/FontFixture.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::ExtractText;
using test::ListFonts;
using test::Render;
using test::TFontRow;
using test::TGrayPage;
using test::Utf8;

constexpr TFontStyles kPlain{};

// Code page 1252 text (the bytes used here) as UTF-8.
std::string Utf8FromAnsi(std::string_view text) {
  std::u16string wide;
  for (char c : text) wide += static_cast<unsigned char>(c) == 0x80 ? u'€' : static_cast<char16_t>(static_cast<unsigned char>(c));
  return Utf8(wide);
}

// One line of a test page: its font, its text (single-byte or UTF-16) and
// the top of the text in device units; X is 50 for every line.
struct TTextLine {
  std::string Face;
  TFontStyles Style;
  std::string Text;
  std::u16string Wide;
  int Top = 0;
  // Filled while drawing: the width in points.
  long double Width = 0;
};

constexpr long double kSize = 12;
constexpr int kLeft = 50;

void DrawLines(TPDFPage& page, std::vector<TTextLine>& lines) {
  for (TTextLine& line : lines) {
    page.SetActiveFont(line.Face, line.Style, kSize, 0);
    if (line.Wide.empty()) {
      page.TextOut(line.Text, kLeft, line.Top, 0);
      line.Width = page.RawTextWidth(line.Text);
    } else {
      page.TextOutW(line.Wide, kLeft, line.Top, 0);
      line.Width = page.RawTextWidthW(line.Wide);
    }
  }
}

std::string ExpectedText(const std::vector<TTextLine>& lines) {
  std::string text;
  for (const TTextLine& line : lines) text += (line.Wide.empty() ? Utf8FromAnsi(line.Text) : Utf8(line.Wide)) + "\n";
  return text;
}

// Every line's ink lies in its box: from a little above the line's top to
// its descenders, from its left edge to the end of its width; nothing is
// drawn anywhere else.
void ExpectInkWhereTheLinesAre(const TGrayPage& page, const std::vector<TTextLine>& lines) {
  std::vector<bool> inBox(page.Pixels.size(), false);
  for (const TTextLine& line : lines) {
    SCOPED_TRACE(line.Face + " " + line.Text + Utf8(line.Wide));
    const int x0 = kLeft - 1;
    // Slanted glyphs reach past their advance.
    const int x1 = kLeft + static_cast<int>(line.Width + kSize / 4) + 1;
    // The standard fonts' ascents are below their capitals' height.
    const int y0 = line.Top - static_cast<int>(kSize / 3);
    const int y1 = line.Top + static_cast<int>(kSize * 1.3L);
    int dark = 0, left = page.Width, right = 0;
    for (int y = std::max(0, y0); y < std::min(page.Height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(page.Width, x1); ++x) {
        inBox[static_cast<std::size_t>(y * page.Width + x)] = true;
        if (!page.Dark(x, y)) continue;
        ++dark;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    EXPECT_GT(dark, 30);
    EXPECT_LE(left, kLeft + 2);
    EXPECT_GE(right, kLeft + static_cast<int>(line.Width * 0.9L));
  }
  int stray = 0;
  for (int y = 0; y < page.Height; ++y)
    for (int x = 0; x < page.Width; ++x)
      if (page.Dark(x, y) && !inBox[static_cast<std::size_t>(y * page.Width + x)] && ++stray <= 3)
        ADD_FAILURE() << "ink at " << x << ", " << y;
  EXPECT_EQ(stray, 0) << "ink outside the lines";
}

// pdftotext's word boxes of the words whose top lies near Top.
struct TWordBox {
  double XMin, XMax;
  std::string Word;
};
std::vector<TWordBox> WordsOfLine(const std::string& pdf, int top) {
  const test::CommandResult r = test::RunCommand({"pdftotext", "-bbox", pdf, "-"});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::vector<TWordBox> words;
  std::istringstream in(r.Output);
  std::string line;
  auto attribute = [](const std::string& l, const std::string& name) {
    const auto at = l.find(name + "=\"");
    return at == std::string::npos ? 0.0 : std::strtod(l.c_str() + at + name.size() + 2, nullptr);
  };
  while (std::getline(in, line)) {
    if (line.find("<word ") == std::string::npos) continue;
    if (std::abs(attribute(line, "yMin") - top) > 3) continue;
    const auto open = line.find('>');
    const auto close = line.find("</word>");
    words.push_back({attribute(line, "xMin"), attribute(line, "xMax"), line.substr(open + 1, close - open - 1)});
  }
  return words;
}

void ExpectProgramsLoadInReaders(const std::string& pdf, std::size_t count) {
  const std::vector<test::TEmbeddedProgram> programs = test::EmbeddedPrograms(test::PdfInspector::FromFile(pdf));
  EXPECT_EQ(programs.size(), count);
  for (const test::TEmbeddedProgram& p : programs)
    EXPECT_TRUE(test::LoadsInReaders(test::TBytes(p.Program.begin(), p.Program.end()))) << p.BaseFont;
}

class TextDocumentTest : public ::testing::Test {
protected:
  std::string WriteDocument(std::vector<TTextLine>& lines) {
    const std::string path = dir.File("text.pdf");
    doc.SetFileName(path);
    doc.BeginDoc();
    TPDFPage& page = *doc.CurrentPage();
    DrawLines(page, lines);
    // The width of each word of the single-byte lines, in their fonts.
    for (TTextLine& line : lines) {
      if (!line.Wide.empty()) continue;
      page.SetActiveFont(line.Face, line.Style, kSize, 0);
      std::istringstream words(line.Text);
      std::string word;
      std::vector<long double> w;
      while (words >> word) w.push_back(page.RawTextWidth(word));
      wordWidths.push_back(w);
    }
    doc.EndDoc();
    return path;
  }

  test::TempDir dir;
  TPDFDocument doc;
  std::vector<std::vector<long double>> wordWidths;
};

TEST_F(TextDocumentTest, StandardAndSingleByteTrueTypeFonts) {
  std::vector<TTextLine> lines = {
      {"Helvetica", kPlain, "Helvetica: The quick brown fox jumps over the lazy dog, 1234567890.", {}, 60},
      {"Times", kPlain, "Times-Roman: Pack my box with five dozen liquor jugs (WAVE).", {}, 100},
      {"Courier", {TFontStyle::fsBold}, "Courier-Bold: fixed pitch [ABCDEF] {wide}", {}, 140},
      {"Helvetica", {TFontStyle::fsBold, TFontStyle::fsItalic}, "Helvetica-BoldOblique: AVATAR Wolf", {}, 180},
      {"Arial", kPlain, "Arial: Caf\xE9 \x80 100, single-byte TrueType", {}, 220},
      {"Times New Roman", {TFontStyle::fsItalic}, "Times New Roman italic", {}, 260},
      {"Calibri", kPlain, "Calibri served by its metric-compatible face", {}, 300},
      {"Arial Narrow", {TFontStyle::fsBold}, "Arial Narrow bold", {}, 340},
  };
  const std::string pdf = WriteDocument(lines);
  EXPECT_TRUE(test::QpdfCheck(pdf));

  // The TrueType fonts are embedded, under their faces' own names.
  const std::set<TFontRow> expected = {
      {"Helvetica", "Type 1", "WinAnsi", "no", "no", "no"},
      {"Times-Roman", "Type 1", "WinAnsi", "no", "no", "no"},
      {"Courier-Bold", "Type 1", "WinAnsi", "no", "no", "no"},
      {"Helvetica-BoldOblique", "Type 1", "WinAnsi", "no", "no", "no"},
      {"Arial", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"Times New Roman Italic", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"Calibri", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"Arial Narrow Bold", "TrueType", "WinAnsi", "yes", "no", "no"},
  };
  EXPECT_EQ(ListFonts(pdf), expected);
  ExpectProgramsLoadInReaders(pdf, 4);

  EXPECT_EQ(ExtractText(pdf), ExpectedText(lines));

  // The render: every line where it was put, and nothing elsewhere.
  const TGrayPage page = Render(pdf, dir);
  ASSERT_EQ(page.Width, 595);
  ASSERT_EQ(page.Height, 842);
  ExpectInkWhereTheLinesAre(page, lines);

  // The standard fonts are written without widths: a reader measures them
  // with the fonts' own metrics, which the page's widths must match word
  // for word and over the whole line.
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(lines[i].Text);
    const std::vector<TWordBox> words = WordsOfLine(pdf, lines[i].Top);
    ASSERT_EQ(words.size(), wordWidths[i].size());
    for (std::size_t w = 0; w < words.size(); ++w)
      EXPECT_NEAR(words[w].XMax - words[w].XMin, static_cast<double>(wordWidths[i][w]), 0.002) << words[w].Word;
    EXPECT_NEAR(words.front().XMin, kLeft, 0.002);
    EXPECT_NEAR(words.back().XMax, kLeft + static_cast<double>(lines[i].Width), 0.002);
  }
}

TEST_F(TextDocumentTest, UnicodeTrueTypeFonts) {
  std::vector<TTextLine> lines = {
      {"DejaVu Sans", kPlain, {}, u"DejaVu Sans: Кириллица и Ελληνικά", 60},
      {"Arial", kPlain, {}, u"Arial: Ωμέγα, Привет!", 100},
      {"Calibri", {TFontStyle::fsBold}, {}, u"Calibri bold: Ελληνικά (β)", 140},
      {"Times New Roman", kPlain, {}, u"Times New Roman: Съешь же ещё этих мягких булок", 180},
      // No TrueType face of this name: its Cyrillic is shown in a face
      // that has it.
      {"Helvetica", kPlain, {}, u"Helvetica: Здравствуйте", 220},
  };
  const std::string pdf = WriteDocument(lines);
  EXPECT_TRUE(test::QpdfCheck(pdf));

  const std::set<TFontRow> expected = {
      {"DejaVu Sans", "CID TrueType", "Identity-H", "yes", "no", "yes"},
      {"DejaVu Sans", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"Arial", "CID TrueType", "Identity-H", "yes", "no", "yes"},
      {"Arial", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"Calibri Bold", "CID TrueType", "Identity-H", "yes", "no", "yes"},
      {"Calibri Bold", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"Times New Roman", "CID TrueType", "Identity-H", "yes", "no", "yes"},
      {"Times New Roman", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"Helvetica", "Type 1", "WinAnsi", "no", "no", "no"},
  };
  EXPECT_EQ(ListFonts(pdf), expected);
  ExpectProgramsLoadInReaders(pdf, 8);

  EXPECT_EQ(ExtractText(pdf), ExpectedText(lines));
  // Drawn with the embedded glyphs: poppler draws no Identity-H text of a
  // font that is not embedded.
  ExpectInkWhereTheLinesAre(Render(pdf, dir), lines);
}

// What each font of a page showed: the single-byte font of a face gets the
// WinAnsi characters of every line in the face, its Unicode font the rest.
std::map<std::pair<std::string, bool>, std::u16string> TextOfEachFont(const std::vector<TTextLine>& lines) {
  std::map<std::pair<std::string, bool>, std::u16string> shown;
  for (const TTextLine& line : lines) {
    for (char c : line.Text) shown[{line.Face, false}] += WinAnsiToUnicode(static_cast<std::uint8_t>(c));
    for (char16_t c : line.Wide) shown[{line.Face, !IsWinAnsi(c)}] += c;
  }
  return shown;
}

TEST_F(TextDocumentTest, FiveFacesEmbedOnlyTheGlyphsTheyShow) {
  std::vector<TTextLine> lines = {
      {"Arial", kPlain, "Arial: Sphinx of black quartz, judge my vow.", {}, 60},
      {"Arial", kPlain, {}, u"Arial: Съешь же ещё этих мягких булок", 90},
      {"Times New Roman", kPlain, "Times New Roman: How vexingly quick daft zebras jump!", {}, 130},
      {"Times New Roman", kPlain, {}, u"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία", 160},
      {"Courier New", kPlain, "Courier New: The five boxing wizards jump quickly.", {}, 200},
      {"Courier New", kPlain, {}, u"Courier New: Широкая электрификация", 230},
      {"Calibri", kPlain, "Calibri: Jackdaws love my big sphinx of quartz. Caf\xE9 \x80 5", {}, 270},
      {"Calibri", kPlain, {}, u"Calibri: Γαζίες και μυρτιές", 300},
      {"DejaVu Sans", kPlain, "DejaVu Sans: Waltz, bad nymph, for quick jigs vex.", {}, 340},
      {"DejaVu Sans", kPlain, {}, u"DejaVu Sans: Љубазни фењерџија ǺǻǼ", 370},
  };
  const std::string pdf = WriteDocument(lines);
  EXPECT_TRUE(test::QpdfCheck(pdf));
  const std::set<TFontRow> expected = {
      {"Arial", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"Arial", "CID TrueType", "Identity-H", "yes", "no", "yes"},
      {"Times New Roman", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"Times New Roman", "CID TrueType", "Identity-H", "yes", "no", "yes"},
      {"Courier New", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"Courier New", "CID TrueType", "Identity-H", "yes", "no", "yes"},
      {"Calibri", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"Calibri", "CID TrueType", "Identity-H", "yes", "no", "yes"},
      {"DejaVu Sans", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"DejaVu Sans", "CID TrueType", "Identity-H", "yes", "no", "yes"},
  };
  EXPECT_EQ(ListFonts(pdf), expected);
  EXPECT_EQ(ExtractText(pdf), ExpectedText(lines));

  // Each program holds the glyphs its font showed and nothing else.
  const test::PdfInspector inspector = test::PdfInspector::FromFile(pdf);
  EXPECT_TRUE(inspector.Errors().empty());
  const std::vector<test::TEmbeddedProgram> programs = test::EmbeddedPrograms(inspector);
  ASSERT_EQ(programs.size(), 10u);
  const auto shown = TextOfEachFont(lines);
  long long total = 0;
  for (const test::TEmbeddedProgram& p : programs) {
    const std::string face = std::regex_replace(p.BaseFont, std::regex("#20"), " ");
    SCOPED_TRACE(face + (p.Unicode ? " (Unicode)" : " (single-byte)"));
    ASSERT_EQ(shown.count({face, p.Unicode}), 1u);
    EXPECT_TRUE(test::HoldsOnlyTheGlyphsOf(p, face, false, false, shown.at({face, p.Unicode})));
    EXPECT_EQ(p.Length1, static_cast<long long>(p.Program.size()));
    total += p.Length;
    std::cout << face << (p.Unicode ? ", Unicode: " : ", single-byte: ") << p.Length << " bytes deflated, "
              << p.Length1 << " bytes" << std::endl;
  }
  const std::size_t fileSize = test::ReadFileBytes(pdf).size();
  std::cout << "ten programs: " << total << " bytes deflated; the file: " << fileSize << " bytes" << std::endl;
  EXPECT_LT(fileSize, 160u * 1024);

  // The page is drawn the same when no face of the document is installed:
  // every glyph comes from the file.
  const TGrayPage page = Render(pdf, dir);
  ExpectInkWhereTheLinesAre(page, lines);
  const auto& serif = TFontFaceList::Installed().Find(u"DejaVu Serif");
  ASSERT_FALSE(serif.empty());
  test::TempDir elsewhere;
  const std::string withoutTheFaces = test::WriteFontConfig(elsewhere, {serif[0].Face->Path()});
  EXPECT_TRUE(Render(pdf, elsewhere, withoutTheFaces).Pixels == page.Pixels);

  // Without their programs the fonts are drawn otherwise there, which shows
  // that the configuration reaches the reader.
  TPDFDocument bare;
  TStringList all;
  for (const char* face : {"Arial", "Times New Roman", "Courier New", "Calibri", "DejaVu Sans"}) all.Add(face);
  bare.SetNonEmbeddedFont(all);
  bare.SetFileName(dir.File("bare.pdf"));
  bare.BeginDoc();
  DrawLines(*bare.CurrentPage(), lines);
  bare.EndDoc();
  EXPECT_TRUE(test::EmbeddedPrograms(test::PdfInspector::FromFile(dir.File("bare.pdf"))).empty());
  EXPECT_FALSE(Render(dir.File("bare.pdf"), elsewhere, withoutTheFaces).Pixels == page.Pixels);
}

}  // namespace
}  // namespace kelvo
