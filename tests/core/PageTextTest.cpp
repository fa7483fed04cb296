// The page's text state and text operators: the exact content lines they
// write, the widths they measure and the fonts they select.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/TPDFDocument.h"
#include "core/TPDFFont.h"
#include "core/TPDFPage.h"
#include "core/TextHelpers.h"
#include "fonts/TTTFData.h"
#include "platform/fonts/FontFaceList.h"
#include "tests/core/DocumentFixture.h"
#include "tests/support/OperatorOrder.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::MessageOf;
constexpr TFontStyles kPlain{};
const TFontStyles kBold{TFontStyle::fsBold};
const TFontStyles kUnderline{TFontStyle::fsUnderline};

// The glyph of a character in an installed face's regular style, read
// through the face list rather than the font resources.
std::string GlyphHex(std::u16string_view face, char16_t c) {
  const auto styles = TFontFaceList::Installed().Find(face);
  EXPECT_FALSE(styles.empty()) << "face not installed";
  return styles.empty() ? "" : WordToHex(styles.front().Face->GlyphOfChar(c));
}

class PageTextTest : public ::testing::Test {
protected:
  void TearDown() override {
    // Whatever a test wrote, readers must accept its order.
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

  test::TempDir dir;
  TPDFDocument doc;
};

TEST_F(PageTextTest, PlacingSingleByteText) {
  struct Case {
    const char* name;
    bool baseLine;
    long double angle;
    std::string text;
    const char* lines;
  };
  const std::vector<Case> cases = {
      // Helvetica's ascent 728 puts the baseline 7.28 points below 742.
      {"top of the text", false, 0, "AB", "BT\n10 0 0 10 100 734.72 Tm\n/F0 1 Tf\n(AB) Tj\n"},
      {"baseline", true, 0, "AB", "BT\n10 0 0 10 100 742 Tm\n/F0 1 Tf\n(AB) Tj\n"},
      {"rotated a quarter turn", false, 90, "AB", "BT\n0 10 -10 0 107.28 742 Tm\n/F0 1 Tf\n(AB) Tj\n"},
      {"control bytes become blanks", true, 0, std::string("\tA\x1F", 3),
       "BT\n10 0 0 10 100 742 Tm\n/F0 1 Tf\n( A ) Tj\n"},
      {"parentheses and backslashes escaped", true, 0, "a(b)\\", "BT\n10 0 0 10 100 742 Tm\n/F0 1 Tf\n(a\\(b\\)\\\\) Tj\n"},
      {"empty text writes nothing", false, 0, "", ""},
  };
  for (const Case& c : cases) {
    TPDFDocument d;
    d.SetFileName(dir.File("c.pdf"));
    d.BeginDoc();
    TPDFPage& p = *d.CurrentPage();
    p.SetBaseLine(c.baseLine);
    EXPECT_EQ(LinesOf(p, [&] { p.TextOut(c.text, 100, 100, c.angle); }), c.lines) << c.name;
    d.Abort();
  }
}

TEST_F(PageTextTest, TextObjectsAndFontSelection) {
  TPDFPage& p = Begin();
  EXPECT_EQ(LinesOf(p, [&] {
              p.SetTextMatrix(72, 700, 0);
              p.SetTextMatrix(72, 700, 90);
            }),
            "BT\n10 0 0 10 72 700 Tm\n0 10 -10 0 72 700 Tm\n");
  EXPECT_EQ(p.TextAngle(), 90);
  EXPECT_EQ(LinesOf(p, [&] {
              p.EndText();
              p.EndText();
            }),
            "ET\n");

  // One face and size twice: one selection. The Unicode variant is a
  // second resource; going back selects the first again.
  EXPECT_EQ(LinesOf(p, [&] {
              p.SetActiveFont("Arial", kPlain, 12, 0);
              p.SetActiveFont("Arial", kPlain, 12, 0);
              p.SelectFont(false);
              p.SelectFont(false);
              p.SelectFont(true);
              p.SelectFont(true);
              p.SelectFont(false);
            }),
            "BT\n/TT1 1 Tf\n/TT2 1 Tf\n/TT1 1 Tf\n");
  ASSERT_EQ(p.PageFonts().size(), 2u);
  EXPECT_FALSE(p.PageFonts()[0]->Unicode());
  EXPECT_TRUE(p.PageFonts()[1]->Unicode());
  EXPECT_TRUE(p.PageFonts()[1]->UsedOnPage());
  EXPECT_TRUE(p.UsesText());

  // Another letter case is another name for the page; the collection
  // gives the same resource back.
  p.SetActiveFont("arial", kPlain, 12, 0);
  EXPECT_TRUE(p.FontChanged());
  EXPECT_EQ(LinesOf(p, [&] { p.SelectFont(false); }), "/TT1 1 Tf\n");
  // Only the charset: no new selection.
  p.SetActiveFont("arial", kPlain, 12, 204);
  EXPECT_FALSE(p.FontChanged());
  EXPECT_EQ(p.FontCharset(), 204);
  EXPECT_EQ(LinesOf(p, [&] { p.SelectFont(false); }), "");
  // DEFAULT_CHARSET stands for the system font's, ANSI here.
  p.SetActiveFont("arial", kPlain, 12, 1);
  EXPECT_EQ(p.FontCharset(), 0);

  // A restore below the level of the last "Tf" makes the next text select
  // the font again.
  EXPECT_EQ(LinesOf(p, [&] {
              p.GStateSave();
              p.SetActiveFont("Times", kPlain, 12, 0);
              p.SelectFont(false);
              p.GStateRestore();
              p.SetActiveFont("Times", kPlain, 12, 0);
              p.SelectFont(false);
            }),
            "ET\nq\nBT\n/F4 1 Tf\nET\nQ\nBT\n/F4 1 Tf\n");
}

TEST_F(PageTextTest, SpacingsAndScalingAreWrittenWhenTheyChange) {
  TPDFPage& p = Begin(144);
  EXPECT_EQ(LinesOf(p, [&] {
              p.SetHorizontalScaling(100);
              p.SetCharacterSpacing(0);
              p.SetWordSpacing(0);
            }),
            "");
  EXPECT_EQ(LinesOf(p, [&] { p.SetHorizontalScaling(80); }), "BT\n80 Tz\n");
  EXPECT_EQ(LinesOf(p, [&] {
              p.EndText();
              p.SetHorizontalScaling(80);
            }),
            "ET\n");
  // Device units at 144 per inch are halved; the raw spacing is not.
  EXPECT_EQ(LinesOf(p, [&] {
              p.SetCharacterSpacing(3);
              p.RawSetCharacterSpacing(1.5);
              p.SetWordSpacing(5);
              p.SetWordSpacing(5);
            }),
            "BT\n1.5 Tc\n2.5 Tw\n");
  // A restore brings the text state of its save back, so the same value
  // is written again afterwards.
  EXPECT_EQ(LinesOf(p, [&] {
              p.GStateSave();
              p.SetHorizontalScaling(50);
              p.GStateRestore();
              p.SetHorizontalScaling(50);
            }),
            "ET\nq\nBT\n50 Tz\nET\nQ\nBT\n50 Tz\n");
}

TEST_F(PageTextTest, AscentOffset) {
  TPDFPage& p = Begin();
  p.SetActiveFont("Helvetica", kPlain, 10, 0);
  EXPECT_NEAR(static_cast<double>(p.AscentOffset()), 7.28, 1e-12);
  p.SetActiveFont("Courier", {TFontStyle::fsItalic}, 10, 0);
  EXPECT_NEAR(static_cast<double>(p.AscentOffset()), 6.94, 1e-12);
  p.SetBaseLine(true);
  EXPECT_EQ(p.AscentOffset(), 0);
  EXPECT_TRUE(p.PageFonts().empty()) << "measuring selects nothing";
}

TEST_F(PageTextTest, WidthRule) {
  TPDFPage& p = Begin(144);
  p.SetActiveFont("Helvetica", kPlain, 10, 0);
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::string text;
    double width;
  };
  const std::vector<Case> cases = {
      {"plain", [] {}, "A B", 16.12},
      {"the last blank is measured but not spaced", [] {}, "A B ", 18.9},
      {"word spacing per blank", [&] { p.SetWordSpacing(4); }, "A B", 18.12},
      {"word spacing, not for the last blank", [] {}, "A B ", 20.9},
      {"character spacing per counted character", [&] {
         p.SetWordSpacing(0);
         p.RawSetCharacterSpacing(0.5);
       },
       "A B", 17.62},
      // Code 1 has width 0: as the last character it is not counted.
      {"a last character of width 0 is not spaced", [] {}, "A B\x01", 17.62},
      {"negative spacing adds nothing", [&] { p.RawSetCharacterSpacing(-1); }, "A B", 16.12},
      {"horizontal scaling", [&] {
         p.RawSetCharacterSpacing(0);
         p.SetHorizontalScaling(50);
       },
       "A B", 8.06},
      {"no width at zero scaling", [&] { p.SetHorizontalScaling(0); }, "A B", 0},
  };
  for (const Case& c : cases) {
    c.setUp();
    EXPECT_NEAR(static_cast<double>(p.RawTextWidth(c.text)), c.width, 1e-9) << c.name;
  }
  // UTF-16 text is measured even at zero scaling: only the spacing is left.
  p.RawSetCharacterSpacing(0.5);
  EXPECT_NEAR(static_cast<double>(p.RawTextWidthW(u"A B")), 1.5, 1e-9);
  p.SetHorizontalScaling(100);
  p.RawSetCharacterSpacing(0);
  EXPECT_NEAR(static_cast<double>(p.RawTextWidthW(u"A B")), 16.12, 1e-9);
  // Device units: twice the points at 144 per inch.
  EXPECT_NEAR(static_cast<double>(p.TextWidth("A B")), 32.24, 1e-9);
  EXPECT_NEAR(static_cast<double>(p.TextWidthW(u"A B")), 32.24, 1e-9);
  EXPECT_EQ(p.RawTextWidth(""), 0);
  EXPECT_EQ(p.RawTextWidthW(u""), 0);
  EXPECT_TRUE(p.PageFonts().empty()) << "measuring selects nothing";
}

TEST_F(PageTextTest, UnicodeTextIsWrittenInRunsOfBothVariants) {
  TPDFPage& p = Begin();
  p.SetActiveFont("Arial", kPlain, 10, 0);
  p.SetBaseLine(true);
  const std::string omega = GlyphHex(u"Arial", u'Ω');
  EXPECT_EQ(LinesOf(p, [&] { p.TextOutW(u"aΩb", 100, 100, 0); }),
            "BT\n10 0 0 10 100 742 Tm\n/TT1 1 Tf\n(a) Tj\n/TT2 1 Tf\n<" + omega + "> Tj\n/TT1 1 Tf\n(b) Tj\n");
  // A text that starts with a Unicode character selects that variant
  // first; control characters stay as they are in UTF-16 text, and WinAnsi
  // characters above 127 are written as their bytes.
  EXPECT_EQ(LinesOf(p, [&] { p.ShowTextW(u"Ω\t€"); }),
            "/TT2 1 Tf\n<" + omega + "> Tj\n/TT1 1 Tf\n(\t\x80) Tj\n");
  EXPECT_EQ(LinesOf(p, [&] { p.TextOutW(u"", 1, 1, 0); }), "");

  TPDFFont& single = doc.Fonts().GetFont("Arial", kPlain, false);
  TPDFFont& unicode = doc.Fonts().GetFont("Arial", kPlain, true);
  EXPECT_TRUE(single.CodeUsed('a') && single.CodeUsed('b') && single.CodeUsed(0x80) && single.CodeUsed('\t'));
  EXPECT_EQ(single.FirstUsed(), '\t');
  ASSERT_NE(unicode.TTFData(), nullptr);
  // The width of a mixed text: each character in the font it is shown in.
  const long double expected = (single.CodeWidth('a') + unicode.TTFData()->GetCharWidth(u'Ω')) * 10 / 1000.0L;
  EXPECT_NEAR(static_cast<double>(p.RawTextWidthW(u"aΩ")), static_cast<double>(expected), 1e-9);
}

TEST_F(PageTextTest, SingleByteTextInAnotherCharsetIsShownAsUnicode) {
  TPDFPage& p = Begin();
  p.SetActiveFont("Arial", kPlain, 10, RUSSIAN_CHARSET);
  p.SetBaseLine(true);
  // "Да!" in code page 1251.
  EXPECT_EQ(LinesOf(p, [&] { p.TextOut("\xC4\xE0!", 100, 100, 0); }),
            "BT\n10 0 0 10 100 742 Tm\n/TT1 1 Tf\n<" + GlyphHex(u"Arial", u'Д') + GlyphHex(u"Arial", u'а') +
                "> Tj\n/TT2 1 Tf\n(!) Tj\n");
  EXPECT_EQ(p.PageFonts()[0]->ResourceName(), "TT1");
  EXPECT_TRUE(p.PageFonts()[0]->Unicode());

  // A conversion that gives nothing raises; what was written stays.
  std::string lines;
  EXPECT_EQ(MessageOf([&] { lines = LinesOf(p, [&] { p.ShowTextAt("", 1, 2, 0); }); }),
            "Cannot convert text to unicode");
  EXPECT_EQ(p.Content()[p.Content().Count() - 1], "10 0 0 10 1 2 Tm");
  EXPECT_EQ(MessageOf([&] { p.RawTextWidth("\x01"); }), "");
  EXPECT_EQ(MessageOf([&] { p.RawTextWidth(""); }), "") << "empty text is not converted";
}

TEST_F(PageTextTest, UnicodeTextOfAFaceWithoutTrueTypeDataUsesAFaceThatHasIt) {
  TPDFPage& p = Begin();
  // Helvetica is no installed TrueType face: its Unicode variant is the
  // standard font, and Cyrillic goes to the broadest face that has it.
  p.SetBaseLine(true);
  const std::string lines = LinesOf(p, [&] { p.TextOutW(u"Да Да", 100, 100, 0); });
  const std::string da = GlyphHex(u"DejaVu Sans", u'Д') + GlyphHex(u"DejaVu Sans", u'а');
  EXPECT_EQ(lines, "BT\n10 0 0 10 100 742 Tm\n/TT1 1 Tf\n<" + da + "> Tj\n/F0 1 Tf\n( ) Tj\n/TT1 1 Tf\n<" + da +
                       "> Tj\n");
  ASSERT_EQ(p.PageFonts().size(), 2u);
  EXPECT_EQ(p.PageFonts()[0]->FaceName(), "DejaVu Sans");
  EXPECT_TRUE(p.PageFonts()[0]->Unicode());
  // Measured as it is shown.
  const TTTFData& data = *p.PageFonts()[0]->TTFData();
  const long double expected = (2 * (data.GetCharWidth(u'Д') + data.GetCharWidth(u'а')) + 278) * 10 / 1000.0L;
  EXPECT_NEAR(static_cast<double>(p.RawTextWidthW(u"Да Да")), static_cast<double>(expected), 1e-9);

  // A character no installed face has is written as "?" in the standard
  // font, so that nothing vanishes from the line.
  EXPECT_EQ(LinesOf(p, [&] { p.ShowTextW(u"中"); }), "/F0 1 Tf\n(?) Tj\n");

  // The face that stands in takes the style of the text.
  p.SetActiveFont("Helvetica", kBold, 10, 0);
  p.ShowTextW(u"Да");
  EXPECT_EQ(p.CurrentFont()->FaceName(), "DejaVu Sans");
  EXPECT_EQ(p.CurrentFont()->Style(), kBold);
  p.SetActiveFont("Helvetica", kPlain, 10, 0);
  p.ShowTextW(u"Да");
  EXPECT_EQ(p.CurrentFont()->Style(), kPlain);
  EXPECT_EQ(p.CurrentFont(), p.PageFonts()[0]);
}

TEST_F(PageTextTest, Decorations) {
  TPDFPage& p = Begin();
  struct Case {
    const char* name;
    TFontStyles style;
    long double angle;
    const char* lines;
  };
  const TFontStyles both{TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};
  const std::vector<Case> cases = {
      {"underline", kUnderline, 0, "ET\n100 734.22 13.34 -0.5 re\nf\n"},
      {"underline and strike-out: two bars, one fill", both, 0,
       "ET\n100 734.22 13.34 -0.5 re\n100 737.22 13.34 0.5 re\nf\n"},
      // Rotated, the underline starts 3 points below the baseline.
      {"rotated underline", kUnderline, 90,
       "ET\n103 734.72 m\n103 748.06 l\n103.5 748.06 l\n103.5 734.72 l\n103 734.72 l\nf\n"},
      {"no decoration", kPlain, 0, ""},
  };
  for (const Case& c : cases) {
    p.SetActiveFont("Helvetica", c.style, 10, 0);
    p.SetTextMatrix(100, 734.72L, c.angle);
    EXPECT_EQ(LinesOf(p, [&] { p.DrawDecorations(13.34L); }), c.lines) << c.name;
  }
  // Text shown underlined draws its bar after the text, at its width.
  p.EndText();
  p.SetActiveFont("Helvetica", kUnderline, 10, 0);
  EXPECT_EQ(LinesOf(p, [&] { p.TextOut("AB", 100, 100, 0); }),
            "BT\n10 0 0 10 100 734.72 Tm\n/F0 1 Tf\n(AB) Tj\nET\n100 734.22 13.34 -0.5 re\nf\n");
  EXPECT_EQ(LinesOf(p, [&] { p.TextOutW(u"AB", 100, 100, 0); }),
            "BT\n10 0 0 10 100 734.72 Tm\n(AB) Tj\nET\n100 734.22 13.34 -0.5 re\nf\n");
}

}  // namespace
}  // namespace kelvo
