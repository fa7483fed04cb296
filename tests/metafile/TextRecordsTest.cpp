// The text records: where the text goes (reference point, current
// position, alignment, escapement), its background and clip rectangle, the
// font it is shown in, its advances and what a record that does not hold
// its characters draws (nothing).
//
// Coordinates: the fixture's factor is 0.75 on a page of height 842 with
// Scale 1, so the logical point (x, y) is the page point (0.75 x,
// 842 - 0.75 y). A font of lfHeight -13 is 10 points (13 pixels at the
// reference device's 96 per inch).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FontProbes.h"
#include "core/PdfSyntax.h"
#include "core/TPDFFont.h"
#include "core/TPDFFonts.h"
#include "core/TextHelpers.h"
#include "fonts/TTTFData.h"
#include "metafile/TEMWParser.h"
#include "platform/base/Arith.h"
#include "platform/fonts/FontFaceList.h"
#include "platform/fonts/FontMeasure.h"
#include "platform/fonts/TRealizedFont.h"
#include "platform/gdi/EmfFormat.h"
#include "tests/metafile/TranslatorFixture.h"

namespace kelvo {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::FontChoice;
using test::Lines;
using test::RecordBytes;

constexpr UINT kBaseline = TA_BASELINE;

// A builder with Arial (or Choice) selected and the alignment set.
EmfBuilder WithFont(UINT align = kBaseline, const FontChoice& choice = {}) {
  EmfBuilder b;
  b.Handles(2).CreateFont(1, choice).SelectObject(1).SetTextAlign(align);
  return b;
}

// The logical font of Choice, realised as the shadow context realises it
// under MM_TEXT (a logical unit is a pixel).
TRealizedFont Realized(const FontChoice& choice = {}) {
  LOGFONTW lf;
  lf.lfHeight = choice.height;
  lf.lfWidth = choice.width;
  lf.lfWeight = choice.weight;
  lf.lfCharSet = choice.charSet;
  for (std::size_t i = 0; i < choice.face.size() && i < 31; ++i) lf.lfFaceName[i] = choice.face[i];
  return TRealizedFont::Realize(lf);
}

bool Has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines from the first that ends with Op.
Lines From(const Lines& lines, const std::string& op) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].size() >= op.size() && lines[i].compare(lines[i].size() - op.size(), op.size(), op) == 0)
      return Lines(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
  return {};
}

// Lines without the font selections: whether a later translation on the
// same page selects the font again is the page's business.
Lines NoFont(const Lines& lines) {
  Lines kept;
  for (const std::string& line : lines)
    if (line.size() < 3 || line.compare(line.size() - 3, 3, " Tf") != 0) kept.push_back(line);
  return kept;
}

class TextRecordsTest : public test::TranslatorFixture {
protected:
  // Arial's ascent at 10 points: where the page puts the baseline below the
  // top of the text.
  long double Ascent() { return doc.Fonts().GetFont("Arial", {}, false).GetAscent() / 100.0L; }
};

TEST_F(TextRecordsTest, WideTextWithAdvances) {
  const Lines lines = Translate(WithFont().ExtTextOutW(100, 200, u"Ab", 0, {}, {30, 40}));
  // The advances 30 and 40 are 22.5 and 30 page units: 2.25 and 3 of the
  // size; neither is Arial's own, so each letter is a run.
  // Leaving text mode at the end writes the brush's white again.
  EXPECT_EQ(lines, (Lines{"0 0 0 rg", "BT", "10 0 0 10 75 692 Tm", "/TT1 1 Tf", "(A) Tj", "2.25 0 Td", "(b) Tj",
                          "1 1 1 rg"}));
  EXPECT_EQ(page().FontName(), "Arial");
  EXPECT_EQ(page().FontSize(), 10);
}

TEST_F(TextRecordsTest, AdvancesFollowTheXScaleOfTheWorldTransform) {
  // x twice y: the size follows y, the advances x (20 units are 30 page
  // units, 3 of the size), so that the characters stay where the record's
  // neighbours expect them.
  const Lines lines = Translate(
      WithFont().SetWorldTransform(test::Xform(2, 0, 0, 1, 0, 0)).ExtTextOutW(0, 50, u"ab", 0, {}, {20, 20}));
  EXPECT_EQ(page().FontSize(), 10);
  EXPECT_TRUE(Has(lines, "3 0 Td"));
}

TEST_F(TextRecordsTest, AWorldTransformThatTurnsTheAxesTurnsTheText) {
  // A quarter turn that takes logical x down the page: the reference point
  // (100, -200) goes to (150, 75), the text runs downwards at its size.
  const Lines lines = Translate(
      WithFont().SetWorldTransform(test::Xform(0, 1, -1, 0, 0, 0)).ExtTextOutW(100, -200, u"ab", 0, {}, {20, 20}));
  EXPECT_EQ(page().FontSize(), 10);
  EXPECT_TRUE(Has(lines, "0 -10 10 0 150 767 Tm"));
  EXPECT_TRUE(Has(lines, "1.5 0 Td"));
}

TEST_F(TextRecordsTest, SingleByteTextWithAndWithoutAdvances) {
  EXPECT_EQ(From(Translate(WithFont().ExtTextOutA(100, 200, "Ab", 0, {}, {30, 40})), "Tm"),
            (Lines{"10 0 0 10 75 692 Tm", "/TT1 1 Tf", "(A) Tj 2.25 0 Td", "(b) Tj 3 0 Td", "1 1 1 rg"}));
  EXPECT_EQ(NoFont(From(Translate(WithFont().ExtTextOutA(100, 200, "Ab")), "Tm")),
            (Lines{"10 0 0 10 75 692 Tm", "(Ab) Tj", "1 1 1 rg"}));
  // ETO_GLYPH_INDEX means nothing for single-byte text.
  EXPECT_EQ(NoFont(From(Translate(WithFont().ExtTextOutA(100, 200, "Ab", ETO_GLYPH_INDEX)), "Tm")),
            (Lines{"10 0 0 10 75 692 Tm", "(Ab) Tj", "1 1 1 rg"}));
}

TEST_F(TextRecordsTest, AlignmentPlacesTheTextWhereWindowsDoes) {
  // The width of "Ab" without advances is its extent in the selected font;
  // with advances, their sum. The cell height serves for the bottom.
  const long double extent = TextWidthW(Realized(), u"Ab");
  const long double cell = TextHeight(Realized(), "Wg");
  struct Case {
    const char* name;
    UINT align;
    std::vector<LONG> dx;
    long double x, y;  // logical
  };
  const std::vector<Case> cases = {
      {"left, baseline", TA_LEFT | TA_BASELINE, {}, 100, 200},
      {"centre without advances", TA_CENTER | TA_BASELINE, {}, 100 - extent / 2, 200},
      {"right without advances", TA_RIGHT | TA_BASELINE, {}, 100 - extent, 200},
      {"centre with advances", TA_CENTER | TA_BASELINE, {30, 40}, 65, 200},
      {"right with advances", TA_RIGHT | TA_BASELINE, {30, 40}, 30, 200},
      {"bottom", TA_LEFT | TA_BOTTOM, {}, 100, 200 - cell},
  };
  for (const Case& c : cases) {
    const Lines lines = Translate(WithFont(c.align).ExtTextOutW(100, 200, u"Ab", 0, {100, 0, 300, 20}, c.dx));
    // Top and bottom alignment place the top of the text: the page puts the
    // baseline the ascent below it.
    const long double ascent = (c.align & TA_BASELINE) == TA_BASELINE ? 0 : Ascent();
    const std::string tm = "10 0 0 10 " + FormatNum(0.75L * c.x) + " " + FormatNum(842 - 0.75L * c.y - ascent) + " Tm";
    EXPECT_TRUE(Has(lines, tm)) << c.name << ": " << tm;
  }
}

TEST_F(TextRecordsTest, EscapementAndTheCurrentPosition) {
  const Lines lines = Translate(WithFont(TA_UPDATECP, {.escapement = 900})
                                    .MoveTo(40, 200)
                                    .ExtTextOutW(0, 0, u"Ab", 0, {}, {30, 40})
                                    .ExtTextOutW(0, 0, u"c", 0, {}, {10}));
  // Turned a quarter: the text starts at the current position, which moves
  // up by the width (the cosine rounds to 0); the page sets the top of the
  // text the ascent off to its right.
  const std::string x = FormatNum(30 + Ascent());
  EXPECT_TRUE(Has(lines, "0 10 -10 0 " + x + " 692 Tm"));
  EXPECT_TRUE(Has(lines, "0 10 -10 0 " + x + " 744.5 Tm"));
  EXPECT_EQ(parser().Path().CurrentPos.X, 40);
  EXPECT_EQ(parser().Path().CurrentPos.Y, 120);

  // Without escapement it moves right.
  Translate(WithFont(TA_UPDATECP).MoveTo(40, 200).ExtTextOutW(0, 0, u"Ab", 0, {}, {30, 40}));
  EXPECT_EQ(parser().Path().CurrentPos.X, 110);
  EXPECT_EQ(parser().Path().CurrentPos.Y, 200);

  // Turned text with an alignment is moved back along its direction: x
  // stays, y moves down by the width of 70.
  const Lines right = Translate(WithFont(TA_RIGHT, {.escapement = 900}).ExtTextOutW(100, 200, u"Ab", 0, {}, {30, 40}));
  ASSERT_FALSE(From(right, "Tm").empty());
  EXPECT_EQ(From(right, "Tm").at(0), "0 10 -10 0 " + FormatNum(75 + Ascent()) + " 639.5 Tm");
}

TEST_F(TextRecordsTest, BackgroundAndClipRectangles) {
  // rcl (10, 20)-(90, 40) is the page rectangle 7.5 827 60 -15.
  const RECTL box{10, 20, 90, 40};
  const std::string re = "7.5 827 60 -15 re";
  EmfBuilder transparent = WithFont();
  transparent.SetBkMode(TRANSPARENT).SetBkColor(RGB(255, 0, 0));

  // ETO_OPAQUE with an empty rectangle paints nothing.
  EXPECT_FALSE(Has(Translate(WithFont().SetBkMode(TRANSPARENT).ExtTextOutW(0, 50, u"a", ETO_OPAQUE, {10, 20, 10, 40})), "f"));
  // An opaque background mode paints the rectangle in the background colour.
  EXPECT_EQ(Translate(WithFont().SetBkColor(RGB(255, 0, 0)).ExtTextOutW(0, 50, u"a", 0, box)).at(0), "1 0 0 rg");
  EXPECT_EQ(NoFont(Translate(WithFont().SetBkColor(RGB(255, 0, 0)).ExtTextOutW(0, 50, u"a", 0, box))),
            (Lines{"1 0 0 rg", "n", re, "f", "0 0 0 rg", "BT", "10 0 0 10 0 804.5 Tm", "(a) Tj", "1 1 1 rg"}));

  // A clipped text gets a level of its own, and a clipped record without
  // characters none.
  EXPECT_EQ(Translate(EmfBuilder(transparent).ExtTextOutW(0, 50, u"", ETO_CLIPPED, box)), Lines{});
  EXPECT_EQ(NoFont(Translate(EmfBuilder(transparent).ExtTextOutW(0, 50, u"a", ETO_CLIPPED, box))),
            (Lines{"q", "n", re, "W", "n", "0 0 0 rg", "BT", "10 0 0 10 0 804.5 Tm", "(a) Tj", "ET", "Q"}));
  EXPECT_EQ(NoFont(Translate(EmfBuilder(transparent).ExtTextOutW(0, 50, u"a", ETO_CLIPPED | ETO_OPAQUE, box))),
            (Lines{"q", "n", "1 0 0 rg", re, "W", "f", "0 0 0 rg", "BT", "10 0 0 10 0 804.5 Tm", "(a) Tj", "ET",
                   "Q"}));
}

TEST_F(TextRecordsTest, ATextClipStaysInsideTheClipInForce) {
  const Lines lines = Translate(WithFont()
                                    .SetBkMode(TRANSPARENT)
                                    .IntersectClipRect({0, 0, 80, 40})
                                    .SmallTextOut(0, 50, "a", ETO_SMALL_CHARS, {10, 20, 90, 40})
                                    .SmallTextOut(0, 50, "b", ETO_SMALL_CHARS | ETO_NO_RECT));
  // The clip level stays open around the text's own level.
  // The small record has no alignment: the page places the top of the text.
  const std::string tm = "10 0 0 10 0 " + FormatNum(804.5L - Ascent()) + " Tm";
  EXPECT_EQ(lines, (Lines{"q", "0 842 60 -30 re", "W", "n", "q", "n", "7.5 827 60 -15 re", "W", "n", "0 0 0 rg", "BT",
                          tm, "/TT1 1 Tf", "(a) Tj", "ET", "Q", "0 0 0 rg", "BT", tm, "/TT1 1 Tf", "(b) Tj",
                          "1 1 1 rg"}));
  EXPECT_TRUE(parser().ClipActive());
}

TEST_F(TextRecordsTest, AShapeAfterAClippedTextTakesItsBrush) {
  // The "Q" of the text's level brought back the white of the default
  // brush: the red brush selected in text mode must be written.
  const Lines lines = Translate(WithFont()
                                    .Handles(3)
                                    .SetBkMode(TRANSPARENT)
                                    .SetTextColor(RGB(255, 0, 0))
                                    .ExtTextOutW(0, 50, u"a", ETO_CLIPPED, {10, 20, 90, 40})
                                    .CreateBrush(2, BS_SOLID, RGB(255, 0, 0))
                                    .SelectObject(2)
                                    .Rectangle({0, 0, 10, 10}));
  const Lines after = From(lines, "Q");
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[1], "1 0 0 rg");
}

TEST_F(TextRecordsTest, SmallTextOut) {
  const std::string tm = "10 0 0 10 75 " + FormatNum(692 - Ascent()) + " Tm";
  EXPECT_EQ(From(Translate(WithFont().SmallTextOut(100, 200, "Hi", ETO_SMALL_CHARS | ETO_NO_RECT)), "Tm"),
            (Lines{tm, "/TT1 1 Tf", "(Hi) Tj", "1 1 1 rg"}));
  // Without ETO_SMALL_CHARS the characters are UTF-16 code units.
  Bytes wide = RecordBytes(EMR_SMALLTEXTOUT, {100, 200, 2, ETO_NO_RECT, GM_ADVANCED, 0, 0, 0x00690048});
  EXPECT_EQ(NoFont(From(Translate(WithFont().Raw(wide)), "Tm")), (Lines{tm, "(Hi) Tj", "1 1 1 rg"}));
  // A rectangle that encloses nothing does not clip the text away.
  EXPECT_EQ(NoFont(From(Translate(WithFont().SmallTextOut(100, 200, "Hi", ETO_SMALL_CHARS, {0, 0, -1, -1})), "Tm")),
            (Lines{tm, "(Hi) Tj", "1 1 1 rg"}));
  // No characters: nothing, not even the clip.
  EXPECT_EQ(Translate(WithFont().SmallTextOut(100, 200, "", ETO_SMALL_CHARS, {0, 0, 10, 10})), Lines{});
}

TEST_F(TextRecordsTest, FontSizesAndStyles) {
  struct Case {
    const char* name;
    FontChoice choice;
    long double size;
  };
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(Realized({.height = 20}), tm));
  const std::vector<Case> cases = {
      {"character height", {.height = -13}, 10},
      {"character height, bigger", {.height = -32}, 24},
      // A cell height: its character height is the cell less the leading.
      {"cell height", {.height = 20}, static_cast<long double>(MulDiv(tm.tmHeight - tm.tmInternalLeading, 72, 96))},
  };
  for (const Case& c : cases) {
    Translate(WithFont(kBaseline, c.choice).ExtTextOutW(0, 50, u"a"));
    EXPECT_EQ(page().FontSize(), c.size) << c.name;
  }
  // The map mode's scale and the world transform's y scale make it larger.
  Translate(EmfBuilder()
                .SetMapMode(MM_ANISOTROPIC)
                .SetWindowExt(100, 100)
                .SetViewportExt(200, 300)
                .SetWorldTransform(test::Xform(1, 0, 0, 2, 0, 0))
                .Handles(2)
                .CreateFont(1, {})
                .SelectObject(1)
                .ExtTextOutW(0, 50, u"a"));
  EXPECT_EQ(page().FontSize(), 60);

  Translate(WithFont(kBaseline, {.weight = 700, .italic = 1, .underline = 1, .strikeOut = 1}).ExtTextOutW(0, 50, u"a"));
  const TFontStyles all{TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};
  EXPECT_EQ(page().FontStyle(), all);
  Translate(WithFont(kBaseline, {.weight = 599}).ExtTextOutW(0, 50, u"a"));
  EXPECT_EQ(page().FontStyle(), TFontStyles{});
}

TEST_F(TextRecordsTest, FaceSubstitution) {
  struct Case {
    const char* name;
    FontChoice choice;
    std::string face;
    TFontCharset charset;
    BYTE recordCharset;  // the charset the mirror keeps afterwards
  };
  const std::string cyrillic = FindFontForCharset(RUSSIAN_CHARSET);
  const std::string ansi = FindFontForCharset(ANSI_CHARSET);
  ASSERT_FALSE(cyrillic.empty());
  ASSERT_FALSE(IsTrueTypeFace("Courier", RUSSIAN_CHARSET)) << "the cases expect Courier and Helvetica not installed";
  ASSERT_FALSE(IsTrueTypeFace("Helvetica", RUSSIAN_CHARSET));
  const std::vector<Case> cases = {
      {"installed: the face, charset 0", {.charSet = RUSSIAN_CHARSET, .face = u"Arial"}, "Arial", 0, RUSSIAN_CHARSET},
      {"Courier becomes Courier New", {.charSet = RUSSIAN_CHARSET, .face = u"Courier"}, "Courier New", RUSSIAN_CHARSET,
       RUSSIAN_CHARSET},
      {"Times becomes Times New Roman", {.charSet = RUSSIAN_CHARSET, .face = u"Times"}, "Times New Roman",
       RUSSIAN_CHARSET, RUSSIAN_CHARSET},
      {"another charset: the first face that has it", {.charSet = RUSSIAN_CHARSET, .face = u"Helvetica"}, cyrillic,
       RUSSIAN_CHARSET, RUSSIAN_CHARSET},
      {"the system's charset: the first face that has it", {.charSet = ANSI_CHARSET, .face = u"No Such Face"}, ansi,
       ANSI_CHARSET, ANSI_CHARSET},
      {"Wingdings is looked up as a symbol face", {.charSet = ANSI_CHARSET, .face = u"Wingdings"},
       FindFontForCharset(SYMBOL_CHARSET).empty() ? "Arial" : FindFontForCharset(SYMBOL_CHARSET),
       FindFontForCharset(SYMBOL_CHARSET).empty() ? ANSI_CHARSET : SYMBOL_CHARSET, SYMBOL_CHARSET},
  };
  for (const Case& c : cases) {
    Translate(WithFont(kBaseline, c.choice).ExtTextOutW(0, 50, u"a"));
    EXPECT_EQ(page().FontName(), c.face) << c.name;
    EXPECT_EQ(page().FontCharset(), c.charset) << c.name;
    EXPECT_EQ(parser().Text().Font.lfCharSet, c.recordCharset) << c.name;
  }
}

TEST_F(TextRecordsTest, AFontIsSelectedOnceAndItsWidthScalesTheText) {
  const Lines lines = Translate(WithFont().ExtTextOutW(0, 50, u"a").ExtTextOutW(0, 80, u"b"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "/TT1 1 Tf"), 1);

  const FontChoice narrow{.width = 3};
  const long double natural = TextWidth(Realized(), "A");
  const long double scaled = TextWidth(Realized(narrow), "A");
  ASSERT_GT(natural, scaled);
  const Lines squeezed = Translate(WithFont(kBaseline, narrow).ExtTextOutW(0, 50, u"a"));
  EXPECT_TRUE(Has(squeezed, FormatNum(scaled / natural * 100) + " Tz"));
}

TEST_F(TextRecordsTest, GlyphIndicesAndCombiningMarks) {
  const auto styles = TFontFaceList::Installed().Find(u"Arial");
  ASSERT_FALSE(styles.empty());
  const TFontFace& face = *styles.front().Face;
  const std::uint16_t a = face.GlyphOfChar(u'a');
  // Glyph indices are shown as they are, at their advances.
  const std::u16string glyphs{static_cast<char16_t>(a), static_cast<char16_t>(a)};
  const Lines indexed = Translate(WithFont().ExtTextOutW(0, 50, glyphs, ETO_GLYPH_INDEX, {}, {20, 20}));
  EXPECT_TRUE(Has(indexed, "<" + WordToHex(a) + "> Tj")) << "each glyph misses its advance and is a run";
  EXPECT_TRUE(Has(indexed, "1.5 0 Td"));

  // A combining acute after "e" is composed into one glyph and shown at
  // the glyph's own advance.
  const Lines composed = Translate(WithFont().ExtTextOutW(0, 50, u"e\u0301", 0, {}, {7, 0}));
  EXPECT_TRUE(Has(composed, "<" + WordToHex(face.GlyphOfChar(0x00E9)) + "> Tj"));
  EXPECT_TRUE(From(composed, "Td").empty());
  // Without world transforms on the shadow context the text goes through
  // the charset's code page, where the pair stays two characters: the text
  // is shown as recorded.
  RefuseWorldTransforms();
  const Lines codePage = Translate(WithFont().ExtTextOutW(0, 50, u"e\u0301", 0, {}, {7, 0}));
  EXPECT_TRUE(Has(codePage, "(e) Tj"));
}

TEST_F(TextRecordsTest, AdvancesInPairsMoveTheTextAcrossToo) {
  // With ETO_PDY each character has an x and a y advance: the y of the
  // second moves the third character 15 page units (1.5 of the size) down.
  const Lines lines = Translate(WithFont().ExtTextOutW(0, 50, u"abc", ETO_PDY, {}, {20, 0, 20, 20, 20, 0}));
  EXPECT_EQ(From(lines, "Tm"), (Lines{"10 0 0 10 0 804.5 Tm", "/TT1 1 Tf", "(a) Tj", "1.5 0 Td", "(b) Tj",
                                      "1.5 -1.5 Td", "(c) Tj", "1 1 1 rg"}));
  // The width is that of the x advances: centred text moves back by 30.
  const Lines centred =
      Translate(WithFont(TA_CENTER | TA_BASELINE).ExtTextOutW(100, 50, u"abc", ETO_PDY, {}, {20, 0, 20, 20, 20, 0}));
  EXPECT_EQ(From(centred, "Tm").at(0), "10 0 0 10 52.5 804.5 Tm");
}

TEST_F(TextRecordsTest, RecordsThatDoNotHoldTheirTextDrawNothing) {
  // EMR_EXTTEXTOUTW: bounds, graphics mode, scales, then the EMRTEXT:
  // reference, nChars, offString, options, rcl, offDx, then the text.
  const auto record = [](DWORD nChars, DWORD offString, DWORD options, DWORD offDx) {
    return RecordBytes(EMR_EXTTEXTOUTW, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF, GM_ADVANCED, 0, 0, 0, 50, nChars, offString,
                                         options, 10, 20, 90, 40, offDx, 0x00620061, 20, 20});
  };
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"more characters than the record holds", record(0x40000000, 76, ETO_OPAQUE, 0)},
      {"a string outside the record", record(2, 0xFFFFFFF0, ETO_OPAQUE | ETO_CLIPPED, 0)},
      {"advances outside the record", record(2, 76, ETO_OPAQUE, 0xFFFFFFFC)},
      {"advances that end past the record", record(2, 76, ETO_OPAQUE, 84)},
      {"pairs of advances that end past the record", record(2, 76, ETO_OPAQUE | ETO_PDY, 80)},
  };
  for (const Case& c : cases) EXPECT_EQ(Translate(WithFont().Raw(c.bytes)), Lines{}) << c.name;
  // The same record with its advances in place draws.
  EXPECT_TRUE(Has(Translate(WithFont().Raw(record(2, 76, ETO_OPAQUE, 80))), "f"));

  // EMR_SMALLTEXTOUT: the characters must lie inside the record too.
  const Bytes small = RecordBytes(EMR_SMALLTEXTOUT, {0, 50, 1000, ETO_NO_RECT | ETO_SMALL_CHARS, GM_ADVANCED, 0, 0, 0x41});
  EXPECT_EQ(Translate(WithFont().Raw(small)), Lines{});
}

}  // namespace
}  // namespace kelvo
