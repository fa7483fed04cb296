// CJK, Cyrillic and Greek text in one face of a collection (WenQuanYi
// Micro Hei), read back by real readers: its characters come back through
// the ToUnicode map, and it is drawn with the embedded glyphs when the face
// is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "core/TextHelpers.h"
#include "platform/io/TStringList.h"
#include "tests/core/TextReaders.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

constexpr const char* kFace = "WenQuanYi Micro Hei";
const std::u16string kLines[] = {
    u"中文字体 简体与繁體 日本語のテキスト 한국어 문장",
    u"Кириллица: Съешь же ещё этих мягких булок",
    u"Ελληνικά: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία",
};

// Writes the lines in the face, one below the other.
void WriteLines(TPDFDocument& doc, const std::string& path) {
  doc.SetFileName(path);
  doc.BeginDoc();
  TPDFPage& page = *doc.CurrentPage();
  page.SetActiveFont(kFace, {}, 14, 0);
  int top = 60;
  for (const std::u16string& line : kLines) {
    page.TextOutW(line, 50, top, 0);
    top += 40;
  }
  doc.EndDoc();
}

bool HasInk(const test::TGrayPage& page) {
  for (int y = 0; y < page.Height; ++y)
    for (int x = 0; x < page.Width; ++x)
      if (page.Dark(x, y)) return true;
  return false;
}

TEST(CjkTextDocumentTest, TextComesBackAndIsDrawnFromTheFile) {
  test::TempDir dir;
  const std::string pdf = dir.File("cjk.pdf");
  TPDFDocument doc;
  WriteLines(doc, pdf);
  EXPECT_TRUE(test::QpdfCheck(pdf));

  const std::set<test::TFontRow> expected = {
      {"WenQuanYi Micro Hei", "TrueType", "WinAnsi", "yes", "no", "no"},
      {"WenQuanYi Micro Hei", "CID TrueType", "Identity-H", "yes", "no", "yes"},
  };
  EXPECT_EQ(test::ListFonts(pdf), expected);
  std::string text;
  for (const std::u16string& line : kLines) text += test::Utf8(line) + "\n";
  EXPECT_EQ(test::ExtractText(pdf), text);

  // The programs hold the glyphs of the characters shown only; the Unicode
  // font's keeps the face's 49531 glyph indices.
  std::u16string shown[2];
  for (const std::u16string& line : kLines)
    for (char16_t c : line) shown[IsWinAnsi(c) ? 0 : 1] += c;
  const std::vector<test::TEmbeddedProgram> programs = test::EmbeddedPrograms(test::PdfInspector::FromFile(pdf));
  ASSERT_EQ(programs.size(), 2u);
  for (const test::TEmbeddedProgram& p : programs) {
    SCOPED_TRACE(p.Unicode ? "Unicode" : "single-byte");
    EXPECT_TRUE(test::HoldsOnlyTheGlyphsOf(p, kFace, false, false, shown[p.Unicode ? 1 : 0]));
    std::cout << kFace << (p.Unicode ? ", Unicode: " : ", single-byte: ") << p.Length << " bytes deflated, "
              << p.Length1 << " bytes" << std::endl;
  }

  // Drawn the same by a reader that has the tests' faces without this one.
  const std::string withoutTheFace = std::string(std::getenv("KELVO_TEST_DATA")) + "/fonts.conf";
  const test::TGrayPage page = test::Render(pdf, dir);
  EXPECT_TRUE(HasInk(page));
  EXPECT_TRUE(test::Render(pdf, dir, withoutTheFace).Pixels == page.Pixels);

  // Not embedded, the same text is drawn otherwise there.
  TPDFDocument bare;
  TStringList list;
  list.Add(kFace);
  bare.SetNonEmbeddedFont(list);
  WriteLines(bare, dir.File("bare.pdf"));
  EXPECT_TRUE(test::EmbeddedPrograms(test::PdfInspector::FromFile(dir.File("bare.pdf"))).empty());
  EXPECT_FALSE(test::Render(dir.File("bare.pdf"), dir, withoutTheFace).Pixels == page.Pixels);
  EXPECT_EQ(test::ExtractText(dir.File("bare.pdf")), text);
}

}  // namespace
}  // namespace kelvo
