// A metafile with lines of text in four faces and three scripts, drawn
// onto a page as a host draws it, read back by real readers: pdftotext
// gives every line back in order and places each on its baseline, qpdf
// shows the link made of the address in it, and poppler draws the page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/TPDFDocument.h"
#include "metafile/TEMWTranslator.h"
#include "platform/fonts/FontMeasure.h"
#include "platform/fonts/TRealizedFont.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "tests/metafile/MetafileDocument.h"
#include "tests/support/EmfBuilder.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/PdfLinks.h"
#include "tests/support/TempDir.h"
#include "tests/support/WmfBuilder.h"

namespace kelvo {
namespace {

using test::EmfBuilder;

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The advances a program would record: each character's width in the
// face at 16 pixels.
std::vector<LONG> Advances(std::u16string_view face, std::u16string_view text) {
  LOGFONTW lf;
  lf.lfHeight = -16;
  lf.lfWeight = 400;
  for (std::size_t i = 0; i < face.size(); ++i) lf.lfFaceName[i] = face[i];
  const TRealizedFont font = TRealizedFont::Realize(lf);
  std::vector<LONG> dx;
  for (char16_t c : text) dx.push_back(TextWidthW(font, std::u16string_view(&c, 1)));
  return dx;
}

struct TextLine {
  std::u16string Face;
  std::u16string Text;
  bool WithAdvances;
  LONG Y;  // baseline, logical units (pixels)
};

const std::vector<TextLine> kLines = {
    {u"Arial", u"Caf\u00E9 d\u00E9j\u00E0 vu \u2014 5 \u20AC net", true, 40},
    {u"Times New Roman", u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440! \u0421\u044A\u0435\u0448\u044C",
     false, 80},
    {u"Courier New", u"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03BA\u03CC\u03C3\u03BC\u03B5", true, 120},
    {u"DejaVu Sans", u"\u00C6r\u00F8sk\u00F8bing na\u00EFve fa\u00E7ade \u20AC", false, 160},
    {u"Arial", u"Visit http://example.com/x today", true, 200},
};

// The boxes pdftotext gives the words of a file: left, top, right, bottom
// in points from the top left of the page, and the word.
struct WordBox {
  double XMin, YMin, XMax, YMax;
  std::string Word;
};
std::vector<WordBox> WordBoxes(const std::string& pdf) {
  const test::CommandResult r = test::RunCommand({"pdftotext", "-bbox", pdf, "-"});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  const std::regex word(R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<WordBox> boxes;
  for (auto it = std::sregex_iterator(r.Output.begin(), r.Output.end(), word); it != std::sregex_iterator(); ++it)
    boxes.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
  return boxes;
}

TEST(TranslatedTextTest, TextWithoutAdvancesIsAlignedByItsWidth) {
  // A placeable metafile of 1440 units per inch: x 720 is 36 points from
  // the left; its TextOut records carry no advances.
  const auto wmf = test::WmfBuilder(0, 0, 1440, 1440, 1440)
                       .CreateFont(-240, 400, "Arial")
                       .SelectObject(0)
                       .SetBkMode(TRANSPARENT)
                       .SetTextAlign(TA_CENTER | TA_BASELINE)
                       .TextOut(720, 400, "Centred")
                       .SetTextAlign(TA_RIGHT | TA_BASELINE)
                       .TextOut(720, 800, "Right")
                       .SetTextAlign(TA_LEFT | TA_BASELINE)
                       .TextOut(720, 1200, "Left")
                       .Build();
  test::TempDir dir;
  const std::string pdf = dir.File("wmf.pdf");
  {
    TPDFDocument doc;
    doc.SetTranslator(&TEMWTranslator::Instance());
    doc.SetFileName(pdf);
    doc.BeginDoc();
    doc.GetCanvas()->Draw(0, 0, test::LoadMetafileBytes(wmf));
    doc.EndDoc();
  }
  // The extent is measured as GDI measures it, in whole pixels of the
  // recording device per glyph, which the font's exact widths miss by a
  // point or so over a word at 12 points; a width left out (the record's
  // empty rectangle) would miss by half the word or all of it.
  const std::vector<WordBox> words = WordBoxes(pdf);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].Word, "Centred");
  EXPECT_NEAR((words[0].XMin + words[0].XMax) / 2, 36, 1.5);
  EXPECT_EQ(words[1].Word, "Right");
  EXPECT_NEAR(words[1].XMax, 36, 1.5);
  EXPECT_EQ(words[2].Word, "Left");
  EXPECT_NEAR(words[2].XMin, 36, 0.5);
}

TEST(TranslatedTextTest, ReadersGetTheTextBackWhereTheMetafilePutsIt) {
  EmfBuilder b;
  // 600 by 240 pixels, drawn at their size at the top left of the page.
  b.Bounds({0, 0, 599, 239}).Frame({0, 0, 15875, 6350}).Handles(2).SetTextAlign(TA_BASELINE).SetBkMode(TRANSPARENT);
  for (const TextLine& line : kLines) {
    b.CreateFont(1, {.height = -16, .face = line.Face}).SelectObject(1);
    b.ExtTextOutW(20, line.Y, line.Text, 0, {0, 0, 0, 0},
                  line.WithAdvances ? Advances(line.Face, line.Text) : std::vector<LONG>{});
    b.SelectStockObject(SYSTEM_FONT).DeleteObject(1);
  }
  const TMetafile metafile = b.Load();
  test::TempDir dir;
  const std::string pdf = dir.File("text.pdf");
  test::WriteMetafileDocument(metafile, pdf);
  EXPECT_TRUE(test::CheckPdf(pdf));

  // Every line, exactly and in order.
  const test::CommandResult text = test::RunCommand({"pdftotext", pdf, "-"});
  ASSERT_EQ(text.ExitCode, 0) << text.Output;
  std::string expected;
  for (const TextLine& line : kLines) expected += Utf8(line.Text) + "\n";
  std::string got;
  std::istringstream in(text.Output);
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l != "\f") got += l + "\n";
  EXPECT_EQ(got, expected);

  // Each line's box holds its baseline (0.75 points per pixel, from the
  // top of the page) in its lower part: at 12 points the descent is less
  // than a third of the size, the ascent more than half of it.
  const test::CommandResult boxes = test::RunCommand({"pdftotext", "-bbox-layout", pdf, "-"});
  ASSERT_EQ(boxes.ExitCode, 0) << boxes.Output;
  const std::regex lineBox(R"re(<line xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">)re");
  std::vector<double> yMin, yMax;
  for (auto it = std::sregex_iterator(boxes.Output.begin(), boxes.Output.end(), lineBox); it != std::sregex_iterator();
       ++it) {
    yMin.push_back(std::stod((*it)[2]));
    yMax.push_back(std::stod((*it)[4]));
  }
  ASSERT_EQ(yMin.size(), kLines.size());
  for (std::size_t i = 0; i < kLines.size(); ++i) {
    const double baseline = 0.75 * kLines[i].Y;
    EXPECT_GT(yMax[i] - baseline, 0) << i;
    EXPECT_LT(yMax[i] - baseline, 4) << i;
    EXPECT_GT(baseline - yMin[i], 6) << i;
  }

  // The address after a blank is a link to it over its place: from the
  // baseline one font size up, from the end of "Visit " to the end of the
  // address.
  const std::vector<test::PdfLink> links = test::ReadLinks(pdf);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].URI, "http://example.com/x");
  const std::vector<LONG> dx = Advances(u"Arial", kLines[4].Text);
  long double before = 20, address = 0;
  for (std::size_t i = 0; i < 6; ++i) before += dx[i];
  for (std::size_t i = 6; i < 26; ++i) address += dx[i];
  const double baseline = 842 - 0.75 * 200;
  EXPECT_NEAR(links[0].Rect[0], 0.75 * before, 1);
  EXPECT_NEAR(links[0].Rect[2], 0.75 * (before + address), 1);
  EXPECT_NEAR(links[0].Rect[1], baseline, 1);
  EXPECT_NEAR(links[0].Rect[3], baseline + 12, 1);
}

}  // namespace
}  // namespace kelvo
