// Text metrics, outline metrics, character widths and text extents of
// realised fonts under the tests' font configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/fonts/FontMeasure.h"
#include "platform/fonts/TRealizedFont.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

LOGFONTW Font(std::u16string_view name, LONG height = -1000, LONG weight = FW_NORMAL, bool italic = false) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  std::copy_n(name.begin(), std::min(name.size(), LF_FACESIZE - 1), lf.lfFaceName);
  return lf;
}

// The named face, realised; fails the test when it is not installed.
TRealizedFont Installed(std::u16string_view name, LONG height = -1000, LONG weight = FW_NORMAL, bool italic = false,
                        LONG width = 0) {
  LOGFONTW lf = Font(name, height, weight, italic);
  lf.lfWidth = width;
  TRealizedFont font = TRealizedFont::Realize(lf);
  if (font.Face() == nullptr || font.IsFallback()) {
    std::string narrow(name.begin(), name.end());
    ADD_FAILURE() << narrow << " is not installed: install fonts-liberation2 and fonts-dejavu-core";
    return TRealizedFont();
  }
  return font;
}

TEST(FontMetricsTest, MetricsAtAnEmOf1000) {
  struct Case {
    std::u16string face;
    bool italic;
    LONG tmAscent;
    INT otmAscent, otmDescent;
    RECT box;  // left, top, right, bottom
    bool variablePitch;
    INT italicAngle;
  };
  // Liberation 2.1 and DejaVu 2.37: head, OS/2 and post scaled from their
  // em of 2048 units.
  const std::vector<Case> cases = {
      {u"Liberation Sans", false, 905, 728, -210, {-544, 980, 1302, -303}, true, 0},
      {u"Arial", false, 905, 728, -210, {-544, 980, 1302, -303}, true, 0},
      {u"Liberation Sans", true, 905, 728, -208, {-664, 1014, 1361, -303}, true, -120},
      {u"Liberation Mono", false, 833, 613, -188, {-482, 981, 743, -300}, false, 0},
      {u"Courier New", false, 833, 613, -188, {-482, 981, 743, -300}, false, 0},
      {u"DejaVu Sans", false, 928, 760, -240, {-1021, 1232, 1793, -463}, true, 0},
      {u"DejaVu Sans Mono", false, 928, 760, -240, {-559, 1028, 718, -375}, false, 0},
      {u"Liberation Serif", true, 891, 694, -216, {-544, 981, 1287, -303}, true, -163},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face.begin(), c.face.end()) + (c.italic ? " italic" : ""));
    const TRealizedFont font = Installed(c.face, -1000, FW_NORMAL, c.italic);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(font, tm));
    EXPECT_EQ(tm.tmAscent, c.tmAscent);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 1000);
    EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0, c.variablePitch) << "set for a variable-pitch face";
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_TRUETYPE, TMPF_TRUETYPE);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);

    OUTLINETEXTMETRICA otm;
    otm.otmSize = sizeof otm;
    ASSERT_EQ(GetOutlineTextMetricsA(font, sizeof otm, &otm), sizeof otm);
    EXPECT_EQ(otm.otmSize, sizeof otm);
    EXPECT_EQ(otm.otmAscent, c.otmAscent);
    EXPECT_EQ(otm.otmDescent, c.otmDescent);
    EXPECT_EQ(otm.otmrcFontBox.left, c.box.left);
    EXPECT_EQ(otm.otmrcFontBox.top, c.box.top);
    EXPECT_EQ(otm.otmrcFontBox.right, c.box.right);
    EXPECT_EQ(otm.otmrcFontBox.bottom, c.box.bottom);
    EXPECT_EQ(otm.otmItalicAngle, c.italicAngle);
    EXPECT_EQ(otm.otmEMSquare, 2048u);
    EXPECT_EQ(otm.otmTextMetrics.tmAscent, tm.tmAscent);
  }
}

TEST(FontMetricsTest, TheHeightOfTheLogicalFontSetsTheEmOrTheCell) {
  struct Case {
    LONG lfHeight;
    LONG height, ascent, descent, internalLeading;
  };
  // Liberation Sans: usWinAscent 1854, usWinDescent 434, 2048 units per em.
  const Case cases[] = {
      {-2048, 2288, 1854, 434, 240},  // em of 2048 pixels
      {2288, 2288, 1854, 434, 240},   // cell of 2288 pixels: the same font
      {-12, 14, 11, 3, 2},
      {0, 14, 11, 3, 2},  // no height: an em of 12 pixels
      {14, 14, 11, 3, 1},  // an em of 12.53 pixels, 13 when whole
      {-1, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lfHeight);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(Installed(u"Liberation Sans", c.lfHeight), tm));
    EXPECT_EQ(tm.tmHeight, c.height);
    EXPECT_EQ(tm.tmAscent, c.ascent);
    EXPECT_EQ(tm.tmDescent, c.descent);
    EXPECT_EQ(tm.tmInternalLeading, c.internalLeading);
    EXPECT_EQ(TextHeight(Installed(u"Liberation Sans", c.lfHeight), "Wg"), c.height);
  }
}

TEST(FontMetricsTest, AbsurdSizesGiveBoundedAnswers) {
  for (LONG height : {INT_MIN, INT_MIN + 1, INT_MAX, -1, 1}) {
    for (LONG width : {0, 1, INT_MIN, INT_MAX}) {
      SCOPED_TRACE(std::to_string(height) + " x " + std::to_string(width));
      const TRealizedFont font = Installed(u"Liberation Sans", height, FW_NORMAL, false, width);
      TEXTMETRICA tm;
      ASSERT_TRUE(GetTextMetricsA(font, tm));
      EXPECT_GE(tm.tmAscent, 0);
      EXPECT_GE(tm.tmHeight, tm.tmAscent);
      OUTLINETEXTMETRICA otm;
      EXPECT_EQ(GetOutlineTextMetricsA(font, sizeof otm, &otm), sizeof otm);
      std::vector<ABC> abc(256);
      EXPECT_TRUE(GetCharABCWidthsA(font, 0, 255, abc.data()));
      EXPECT_GE(TextWidth(font, "WWWW"), 0);
    }
  }
}

TEST(FontMetricsTest, OutlineMetricsRecordSizes) {
  const TRealizedFont font = Installed(u"Liberation Sans");
  EXPECT_EQ(GetOutlineTextMetricsA(font, 0, nullptr), 212u);
  OUTLINETEXTMETRICA otm;
  otm.otmSize = 77;
  otm.otmAscent = 12345;
  EXPECT_EQ(GetOutlineTextMetricsA(font, 64, &otm), 64u) << "only what the caller's size holds is filled";
  EXPECT_EQ(otm.otmSize, 77u);
  EXPECT_GT(otm.otmTextMetrics.tmAscent, 0);
  EXPECT_EQ(otm.otmAscent, 12345) << "beyond the given size nothing is written";
}

TEST(FontMetricsTest, NoFaceMeansEveryCallFails) {
  const TRealizedFont none;
  TEXTMETRICA tm;
  ABC abc[1];
  EXPECT_FALSE(GetTextMetricsA(none, tm));
  EXPECT_EQ(GetOutlineTextMetricsA(none, 0, nullptr), 0u);
  EXPECT_FALSE(GetCharABCWidthsA(none, 65, 65, abc));
  EXPECT_EQ(TextWidth(none, "A"), 0);
  EXPECT_EQ(TextHeight(none, "A"), 0);
}

TEST(CharWidthsTest, ArialHasTheWidthsOfLiberationSans) {
  const TRealizedFont arial = Installed(u"Arial");
  const TRealizedFont sans = Installed(u"Liberation Sans");
  std::vector<ABC> a(256), s(256);
  ASSERT_TRUE(GetCharABCWidthsA(arial, 0, 255, a.data()));
  ASSERT_TRUE(GetCharABCWidthsA(sans, 0, 255, s.data()));
  auto width = [](const ABC& abc) { return abc.abcA + static_cast<INT>(abc.abcB) + abc.abcC; };
  struct Case {
    int code;
    int width;
  };
  const Case cases[] = {
      {'A', 667}, {' ', 278}, {'i', 222}, {'W', 944}, {0x80, 556},  // the euro sign, U+20AC
      {0x92, 222},                                                  // right single quote, U+2019
      {0xE9, 556},                                                  // e acute
      {0x81, 750},  // no character in code page 1252: glyph 0's advance
      {0, 750},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(width(a[c.code]), c.width) << "code " << c.code;
    EXPECT_EQ(width(s[c.code]), c.width) << "code " << c.code;
  }
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(a[code].abcA, s[code].abcA);
    EXPECT_EQ(a[code].abcB, s[code].abcB);
    EXPECT_EQ(a[code].abcC, s[code].abcC);
  }
  // 'A' from its outline: x from 4 to 1362 of an advance of 1366 units.
  EXPECT_EQ(a['A'].abcA, 2);
  EXPECT_EQ(a['A'].abcB, 663u);
  EXPECT_EQ(a['A'].abcC, 2);
}

TEST(CharWidthsTest, RangesAndFixedPitch) {
  const TRealizedFont mono = Installed(u"Liberation Mono");
  std::vector<ABC> abc(256);
  ASSERT_TRUE(GetCharABCWidthsA(mono, 0, 255, abc.data()));
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(abc[code].abcA + static_cast<INT>(abc[code].abcB) + abc[code].abcC, 600) << code;
  ABC one[1];
  ASSERT_TRUE(GetCharABCWidthsA(mono, 'x', 'x', one));
  EXPECT_EQ(one[0].abcA, abc['x'].abcA);
  EXPECT_FALSE(GetCharABCWidthsA(mono, 66, 65, one));
  EXPECT_FALSE(GetCharABCWidthsA(mono, 0, 256, abc.data()));
  EXPECT_FALSE(GetCharABCWidthsA(mono, 0, 0, nullptr));
}

TEST(CharWidthsTest, ASymbolFaceLooksCodesUpAtF000) {
  // Liberation Sans with its Windows map marked as a symbol map: the map
  // still holds U+0041 and the like, but nothing at U+F0xx.
  const TRealizedFont sans = Installed(u"Liberation Sans");
  ASSERT_NE(sans.Face(), nullptr);
  std::string bytes = test::ReadFileBytes(sans.Face()->Path());
  auto be16 = [&](std::size_t at) {
    return static_cast<unsigned>((static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]));
  };
  auto be32 = [&](std::size_t at) { return (be16(at) << 16) | be16(at + 2); };
  std::size_t cmap = 0;
  for (std::size_t i = 0; i < be16(4); ++i)
    if (bytes.compare(12 + 16 * i, 4, "cmap") == 0) cmap = be32(12 + 16 * i + 8);
  ASSERT_NE(cmap, 0u);
  for (std::size_t i = 0; i < be16(cmap + 2); ++i)
    if (be16(cmap + 4 + 8 * i) == 3) bytes[cmap + 4 + 8 * i + 3] = 0;
  test::TempDir dir;
  test::WriteFileBytes(dir.File("symbol.ttf"), bytes);
  const TFontFaceList list({{dir.File("symbol.ttf"), 0}});
  const TRealizedFont symbol = TRealizedFont::Realize(Font(u"Liberation Sans"), list);
  ASSERT_NE(symbol.Face(), nullptr);
  EXPECT_EQ(symbol.CharOfAnsiCode('A'), 0xF041);
  std::vector<ABC> abc(256);
  ASSERT_TRUE(GetCharABCWidthsA(symbol, 0, 255, abc.data()));
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(abc[code].abcA + static_cast<INT>(abc[code].abcB) + abc[code].abcC, 750) << code;
}

TEST(TextExtentTest, AdvancesAreRoundedGlyphByGlyph) {
  const TRealizedFont font = Installed(u"Arial", -12);
  struct Case {
    std::string text;
    int width;
  };
  // At 12 pixels: 'A' 1366 units -> 8.00, 'i' 455 -> 2.67 -> 3, blank 569 -> 3.33 -> 3.
  const Case cases[] = {{"A", 8}, {"AAAA", 32}, {"iii", 9}, {"i i", 9}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(TextWidth(font, c.text), c.width) << c.text;
  EXPECT_EQ(TextWidthW(font, u"iii"), 9);
  EXPECT_EQ(TextWidthW(font, u"\u20AC"), TextWidth(font, "\x80"));
  EXPECT_EQ(TextWidthW(font, u"\U0001F600"), TextWidth(font, "\x81")) << "a pair is one character without a glyph";
}

TEST(TextExtentTest, AWidthStretchesAdvancesAgainstTheAverageWidth) {
  // Liberation Sans at 12 pixels: xAvgCharWidth 1187 units -> 7 pixels.
  struct Case {
    LONG lfWidth;
    int widthOfA;
    LONG average;
  };
  const Case cases[] = {{0, 8, 7}, {7, 8, 7}, {14, 16, 14}, {-14, 16, 14}, {21, 24, 21}, {3, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lfWidth);
    const TRealizedFont font = Installed(u"Liberation Sans", -12, FW_NORMAL, false, c.lfWidth);
    EXPECT_EQ(TextWidth(font, "A"), c.widthOfA);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(font, tm));
    EXPECT_EQ(tm.tmAveCharWidth, c.average);
    EXPECT_EQ(tm.tmHeight, 14) << "the height does not stretch";
  }
}

}  // namespace
}  // namespace kelvo
