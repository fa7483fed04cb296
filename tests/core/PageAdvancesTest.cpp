// Text shown at given advances: the runs, character spacing and "Td" lines
// the page writes, and the device-unit entry points that convert advances.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/TPDFDocument.h"
#include "core/TPDFFont.h"
#include "core/PdfSyntax.h"
#include "core/TPDFPage.h"
#include "core/TextHelpers.h"
#include "fonts/TTTFData.h"
#include "tests/support/OperatorOrder.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

constexpr TFontStyles kPlain{};
const TFontStyles kUnderline{TFontStyle::fsUnderline};

class PageAdvancesTest : public ::testing::Test {
protected:
  void SetUp() override { doc.SetAutoCreateURL(false); }
  void TearDown() override {
    if (doc.CurrentPage() != nullptr) {
      EXPECT_TRUE(test::OperatorOrderIsValid(doc.CurrentPage()->Content().Lines(), test::ContentExtent::Fragment));
    }
    if (doc.Generating()) doc.Abort();
  }
  TPDFPage& Begin(int resolution = 72) {
    doc.SetResolution(resolution);
    doc.SetFileName(dir.File("t.pdf"));
    doc.BeginDoc();
    return *doc.CurrentPage();
  }
  // The lines F appends, each followed by "\n".
  static std::string LinesOf(TPDFPage& p, const std::function<void()>& f) {
    const std::size_t mark = p.Content().Count();
    f();
    std::string text;
    for (std::size_t i = mark; i < p.Content().Count(); ++i) text += p.Content()[i] + "\n";
    return text;
  }
  // Opens a text object at a fixed matrix, so that the lines of the
  // operation itself follow.
  static void Matrix(TPDFPage& p) { p.SetTextMatrix(100, 700, 0); }

  test::TempDir dir;
  TPDFDocument doc;
};

TEST_F(PageAdvancesTest, SingleByteTextIsPlacedByteByByte) {
  TPDFPage& p = Begin();
  p.SetActiveFont("Helvetica", kPlain, 10, 0);
  Matrix(p);
  EXPECT_EQ(LinesOf(p, [&] { p.ShowTextDx("Hi", TTextAdvances({0.722f, 0.278f})); }),
            "/F0 1 Tf\n(H) Tj 0.722 0 Td\n(i) Tj 0.278 0 Td\n");

  // The spacings and the scaling are reset, never spread: the advances
  // place every byte. Control bytes stay as they are; "(" is escaped.
  p.SetHorizontalScaling(80);
  p.RawSetCharacterSpacing(0.25);
  EXPECT_EQ(LinesOf(p, [&] { p.ShowTextDx(std::string("\t(", 2), TTextAdvances({0.5f, 0.5f})); }),
            "100 Tz\n0 Tc\n(\t) Tj 0.5 0 Td\n(\\() Tj 0.5 0 Td\n");
}

TEST_F(PageAdvancesTest, UnicodeTextIsShownInMatchedRuns) {
  TPDFPage& p = Begin();
  // Helvetica: "A" and "B" 0.667, the blank 0.278, "C" 0.722, "c" 0.5.
  p.SetActiveFont("Helvetica", kPlain, 10, 0);
  Matrix(p);
  // The blank misses its advance and ends the first run; the spacing is
  // the mean difference of "A" and "B", then of "C" alone.
  EXPECT_EQ(LinesOf(p, [&] { p.ShowTextWDx(u"AB C", TTextAdvances({0.7f, 0.7f, 0.5f, 0.722f})); }),
            "/F0 1 Tf\n0.033 Tc\n(AB ) Tj\n1.9 0 Td\n0 Tc\n(C) Tj\n");

  struct Case {
    const char* name;
    std::vector<float> advances;
    const char* lines;
  };
  // Advances that floats hold exactly, against the 0.5 of "c".
  const std::vector<Case> cases = {
      {"every advance the font's own: one Tj, no Td, no Tc", {0.5f, 0.5f, 0.5f}, "(ccc) Tj\n"},
      {"a miss of less than the tolerance still matches", {0.59375f, 0.59375f, 0.5f}, "0.0625 Tc\n(ccc) Tj\n"},
      {"a miss of more ends the run after that character",
       {0.5f, 0.625f, 0.5f},
       "(cc) Tj\n1.125 0 Td\n(c) Tj\n"},
      {"a first character that misses holds its run alone, spacing kept",
       {0.375f, 0.5f, 0.5f},
       "(c) Tj\n0.375 0 Td\n(cc) Tj\n"},
  };
  for (const Case& c : cases) {
    p.RawSetCharacterSpacing(0);
    EXPECT_EQ(LinesOf(p, [&] { p.ShowTextWDx(u"ccc", TTextAdvances(c.advances)); }), c.lines) << c.name;
  }

  // With horizontal scaling the font's advances are compared scaled: 0.4
  // at 80 percent, so 0.375 matches.
  p.SetHorizontalScaling(80);
  EXPECT_EQ(LinesOf(p, [&] { p.ShowTextWDx(u"cc", TTextAdvances({0.375f, 0.375f})); }), "-0.025 Tc\n(cc) Tj\n");
}

TEST_F(PageAdvancesTest, RunsSwitchBetweenTheVariantsOfTheFace) {
  TPDFPage& p = Begin();
  p.SetActiveFont("Arial", kPlain, 10, 0);
  Matrix(p);
  const std::string lines = LinesOf(p, [&] { p.ShowTextWDx(u"a\u03A9b", TTextAdvances({1, 1, 1})); });
  // Spacing lines aside: a "Tf" before each run whose variant differs from
  // the last one selected, and a "Td" between the runs.
  std::string shape;
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find('\n', at);
    const std::string line = lines.substr(at, end - at);
    if (line.size() < 3 || line.substr(line.size() - 3) != " Tc") shape += line + "\n";
    at = end + 1;
  }
  ASSERT_EQ(p.PageFonts().size(), 2u);
  TTTFData* data = p.PageFonts()[1]->TTFData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(shape, "/TT1 1 Tf\n(a) Tj\n1 0 Td\n/TT2 1 Tf\n<" + WordToHex(data->UseCharGlyph(0x03A9)) +
                       "> Tj\n1 0 Td\n/TT1 1 Tf\n(b) Tj\n");
}

TEST_F(PageAdvancesTest, VerticalAdvancesMoveTheNextRun) {
  // Device units at 144 per inch, size 10: 10 units are half the size.
  TPDFPage& p = Begin(144);
  p.SetActiveFont("Helvetica", kPlain, 10, 0);
  p.SetBaseLine(true);
  const std::vector<float> dx = {10, 10, 10};
  // Device y grows downwards: -6 is 0.3 of the size up.
  const std::vector<float> dy = {0, -6, 0};
  EXPECT_EQ(LinesOf(p, [&] { p.ExtTextOutW(u"ccc", 200, 284, 0, dx, dy); }),
            "BT\n10 0 0 10 100 700 Tm\n/F0 1 Tf\n(cc) Tj\n1 0.3 Td\n(c) Tj\n");
  EXPECT_EQ(LinesOf(p, [&] { p.ExtTextOut("cc", dx, 200, 284, 0, dy); }),
            "10 0 0 10 100 700 Tm\n(c) Tj 0.5 0 Td\n(c) Tj 0.5 0.3 Td\n");
  // Vertical advances that are all 0 change nothing.
  EXPECT_EQ(LinesOf(p, [&] { p.ExtTextOutW(u"cc", 200, 284, 0, dx, std::vector<float>{0, 0}); }),
            "10 0 0 10 100 700 Tm\n(cc) Tj\n");
}

TEST_F(PageAdvancesTest, DeviceEntryPoints) {
  TPDFPage& p = Begin(144);
  p.SetActiveFont("Helvetica", kPlain, 10, 0);
  // No advances: what TextOut and TextOutW write (once the text object is
  // open and the font selected).
  p.TextOut("AB", 100, 100, 0);
  const std::string plain = LinesOf(p, [&] { p.TextOut("AB", 100, 100, 0); });
  EXPECT_EQ(LinesOf(p, [&] { p.ExtTextOut("AB", {}, 100, 100, 0); }), plain);
  const std::string plainW = LinesOf(p, [&] { p.TextOutW(u"A\u00C9", 100, 100, 0); });
  EXPECT_EQ(LinesOf(p, [&] { p.ExtTextOutW(u"A\u00C9", 100, 100, 0, {}); }), plainW);
  // Nothing at all for empty text.
  const std::vector<float> dx = {10};
  EXPECT_EQ(LinesOf(p, [&] {
              p.ExtTextOut("", dx, 100, 100, 0);
              p.ExtTextOutW(u"", 100, 100, 0, dx);
              p.ExtGlyphTextOut({}, 100, 100, 0, dx);
            }),
            "");
  // The origin is that of TextOut: the ascent below the top, 50 and 792
  // in points at 144 units per inch.
  EXPECT_EQ(LinesOf(p, [&] { p.ExtTextOut("c", dx, 100, 100, 0); }), "10 0 0 10 50 784.72 Tm\n(c) Tj 0.5 0 Td\n");
}

TEST_F(PageAdvancesTest, DecorationsFollowTheAdvances) {
  TPDFPage& p = Begin();
  p.SetActiveFont("Helvetica", kUnderline, 10, 0);
  p.SetBaseLine(true);
  const std::vector<float> dx = {5, 5};
  // A bar 10 points long, 0.5 below the baseline and 0.5 thick.
  EXPECT_EQ(LinesOf(p, [&] { p.ExtTextOut("AB", dx, 100, 142, 0); }),
            "BT\n10 0 0 10 100 700 Tm\n/F0 1 Tf\n(A) Tj 0.5 0 Td\n(B) Tj 0.5 0 Td\nET\n100 699.5 10 -0.5 re\nf\n");
  EXPECT_EQ(LinesOf(p, [&] { p.ExtTextOutW(u"cc", 100, 142, 0, dx); }),
            "BT\n10 0 0 10 100 700 Tm\n(cc) Tj\nET\n100 699.5 10 -0.5 re\nf\n");
}

TEST_F(PageAdvancesTest, MultiByteTextTakesOneAdvancePerCodeUnit) {
  TPDFPage& p = Begin();
  p.SetActiveFont("Helvetica", kUnderline, 10, SHIFTJIS_CHARSET);
  p.SetBaseLine(true);
  // "A", the two bytes of HIRAGANA A, "B": three code units take the first
  // three advances; the fourth is left over.
  const std::string text = "A\x82\xA0" "B";
  const std::vector<float> dx = {10, 20, 30, 40};
  const std::string lines = LinesOf(p, [&] { p.ExtTextOut(text, dx, 100, 142, 0); });
  EXPECT_NE(lines.find("1 0 Td\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("2 0 Td\n"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("3 0 Td\n"), std::string::npos) << lines;
  // The bar spans the three advances taken.
  EXPECT_NE(lines.find("100 699.5 60 -0.5 re\n"), std::string::npos) << lines;
}

TEST_F(PageAdvancesTest, GlyphText) {
  TPDFPage& p = Begin();
  p.SetActiveFont("Arial", kUnderline, 10, 0);
  p.SetBaseLine(true);
  p.SelectFont(true);
  TTTFData* data = p.CurrentFont()->TTFData();
  ASSERT_NE(data, nullptr);
  const std::uint16_t a = data->UseCharGlyph(u'a');
  const std::uint16_t blank = data->UseCharGlyph(u' ');
  const long double widthA = data->GetCharWidth(u'a');
  const long double widthBlank = data->GetCharWidth(u' ');
  const std::vector<std::uint16_t> glyphs = {a, blank, a, blank};
  p.SetWordSpacing(2);
  p.RawSetCharacterSpacing(0.5);

  // Without advances one "Tj" of the given indices; every blank glyph
  // counts for the word spacing (the last one too), every glyph for the
  // character spacing.
  const long double width = (2 * widthA + 2 * widthBlank) * 10 / 1000 + 2 * 2 + 4 * 0.5L;
  const std::string hex = WordToHex(a) + WordToHex(blank) + WordToHex(a) + WordToHex(blank);
  EXPECT_EQ(LinesOf(p, [&] { p.ExtGlyphTextOut(glyphs, 100, 142, 0, {}); }),
            "10 0 0 10 100 700 Tm\n<" + hex + "> Tj\nET\n100 699.5 " + FormatNum(width) + " -0.5 re\nf\n");

  // With advances: runs as for UTF-16 text, after the word spacing is
  // reset; the bar spans the advances.
  const std::vector<float> dx = {20, 20, 20, 20};
  const std::string lines = LinesOf(p, [&] { p.ExtGlyphTextOut(glyphs, 100, 142, 0, dx); });
  EXPECT_EQ(lines.rfind("BT\n10 0 0 10 100 700 Tm\n0 Tw\n", 0), 0u) << lines;
  EXPECT_NE(lines.find("2 0 Td\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("100 699.5 80 -0.5 re\n"), std::string::npos) << lines;
}

}  // namespace
}  // namespace kelvo
