// Whole documents with text, read back by real readers: qpdf checks the
// file, pdffonts lists the fonts, pdftotext gives the text and its word
// boxes back, pdftoppm draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "tests/core/DocumentFixture.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

constexpr TFontStyles kPlain{};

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

// pdftotext's text of the page, without the empty lines it puts between
// blocks and the form feed that ends the page.
std::string ExtractText(const std::string& pdf) {
  const test::CommandResult r = test::RunCommand({"pdftotext", pdf, "-"});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::istringstream in(r.Output);
  std::string text, line;
  while (std::getline(in, line))
    if (!line.empty() && line != "\f") text += line + "\n";
  return text;
}

using TFontRow = std::tuple<std::string, std::string, std::string, std::string>;

// pdffonts' rows: name, type, encoding, embedded.
std::set<TFontRow> ListFonts(const std::string& pdf) {
  const test::CommandResult r = test::RunCommand({"pdffonts", pdf});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::set<TFontRow> rows;
  std::istringstream in(r.Output);
  std::string line;
  auto field = [](const std::string& l, std::size_t at, std::size_t width) {
    std::string f = l.size() > at ? l.substr(at, width) : std::string();
    while (!f.empty() && f.back() == ' ') f.pop_back();
    return f;
  };
  for (int n = 0; std::getline(in, line); ++n)
    if (n >= 2) rows.insert({field(line, 0, 37), field(line, 37, 18), field(line, 55, 17), field(line, 72, 4)});
  return rows;
}

// A page drawn by pdftoppm in gray at one pixel per point.
struct TGrayPage {
  int Width = 0, Height = 0;
  std::string Pixels;
  bool Dark(int x, int y) const { return static_cast<unsigned char>(Pixels[static_cast<std::size_t>(y * Width + x)]) < 128; }
};

TGrayPage Render(const std::string& pdf, const test::TempDir& dir) {
  const test::CommandResult r = test::RunCommand({"pdftoppm", "-r", "72", "-gray", "-singlefile", pdf, dir.File("page")});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::ifstream in(dir.File("page.pgm"), std::ios::binary);
  std::string magic;
  int maxValue = 0;
  TGrayPage page;
  in >> magic >> page.Width >> page.Height >> maxValue;
  in.get();
  page.Pixels.resize(static_cast<std::size_t>(page.Width) * static_cast<std::size_t>(page.Height));
  in.read(page.Pixels.data(), static_cast<std::streamsize>(page.Pixels.size()));
  EXPECT_EQ(magic, "P5");
  EXPECT_TRUE(in.good());
  return page;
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

  const std::set<TFontRow> expected = {
      {"Helvetica", "Type 1", "WinAnsi", "no"},
      {"Times-Roman", "Type 1", "WinAnsi", "no"},
      {"Courier-Bold", "Type 1", "WinAnsi", "no"},
      {"Helvetica-BoldOblique", "Type 1", "WinAnsi", "no"},
      {"Arial", "TrueType", "WinAnsi", "no"},
      {"Times New Roman Italic", "TrueType", "WinAnsi", "no"},
      {"Calibri", "TrueType", "WinAnsi", "no"},
      {"Arial Narrow Bold", "TrueType", "WinAnsi", "no"},
  };
  EXPECT_EQ(ListFonts(pdf), expected);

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
      {"DejaVu Sans", "CID TrueType", "Identity-H", "no"},
      {"DejaVu Sans", "TrueType", "WinAnsi", "no"},
      {"Arial", "CID TrueType", "Identity-H", "no"},
      {"Arial", "TrueType", "WinAnsi", "no"},
      {"Calibri Bold", "CID TrueType", "Identity-H", "no"},
      {"Calibri Bold", "TrueType", "WinAnsi", "no"},
      {"Times New Roman", "CID TrueType", "Identity-H", "no"},
      {"Times New Roman", "TrueType", "WinAnsi", "no"},
      {"Helvetica", "Type 1", "WinAnsi", "no"},
  };
  EXPECT_EQ(ListFonts(pdf), expected);

  EXPECT_EQ(ExtractText(pdf), ExpectedText(lines));
}

}  // namespace
}  // namespace kelvo
