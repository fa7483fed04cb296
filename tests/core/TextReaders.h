#pragma once
// Whole documents with text read back by real readers: pdffonts' rows,
// pdftotext's text, pdftoppm's drawing (under the tests' font configuration
// or under another one), and the font programs a file embeds, checked
// against the installed faces they come from.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/support/PdfInspector.h"
#include "tests/support/TempDir.h"

namespace kelvo::test {

std::string Utf8(std::u16string_view text);

// pdffonts' rows: name, type, encoding, emb, sub, uni.
using TFontRow = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>;
std::set<TFontRow> ListFonts(const std::string& pdf);

// pdftotext's text of the first page, without the empty lines it puts
// between blocks and the form feed that ends the page.
std::string ExtractText(const std::string& pdf);

// A page drawn by pdftoppm in gray at one pixel per point.
struct TGrayPage {
  int Width = 0, Height = 0;
  std::string Pixels;
  bool Dark(int x, int y) const {
    return static_cast<unsigned char>(Pixels[static_cast<std::size_t>(y * Width + x)]) < 128;
  }
};
// FontConfig: a fontconfig file for pdftoppm; empty for the tests' own.
TGrayPage Render(const std::string& pdf, const TempDir& dir, const std::string& fontConfig = {});

// A fontconfig file in Dir that offers only the given font files: a
// configuration from which every other face is removed.
std::string WriteFontConfig(const TempDir& dir, const std::vector<std::string>& fontFiles);

// A font program embedded in a file ("/FontFile2"), with the font that
// names it.
struct TEmbeddedProgram {
  int FontObject = 0;         // the Type0 or TrueType font dictionary
  std::string BaseFont;       // without its "/"
  bool Unicode = false;       // under a Type0 font
  std::string Dictionary;     // of the program's stream object
  std::string Program;        // inflated
  long long Length = 0, Length1 = -1;
};
// Every program, in the order of the fonts that name them; fails the test
// for a reference that leads nowhere.
std::vector<TEmbeddedProgram> EmbeddedPrograms(const PdfInspector& pdf);

// The program holds outlines for exactly the glyphs of Text (and their
// components) as the installed face of that name and style draws them, and
// for no other glyph. A Unicode program keeps the face's glyph indices; a
// single-byte program has its own, found through its character map, and
// no glyph for the space and the codes below it. Text is all that the font
// showed, in at least three different characters (with fewer, a program
// carries one more glyph).
::testing::AssertionResult HoldsOnlyTheGlyphsOf(const TEmbeddedProgram& program, const std::string& faceName,
                                                bool bold, bool italic, std::u16string_view text);

}  // namespace kelvo::test
