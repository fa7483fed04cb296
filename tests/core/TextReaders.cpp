#include "tests/core/TextReaders.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/fonts/FontFaceList.h"
#include "tests/fonts/FontFixture.h"
#include "tests/support/PdfChecks.h"

namespace kelvo::test {

namespace {

// The number after Key in a dictionary ("/Key 12 0 R" gives 12), or -1.
long long NumberAfter(const std::string& dictionary, const std::string& key) {
  const auto at = dictionary.find(key + " ");
  if (at == std::string::npos) return -1;
  return std::atoll(dictionary.c_str() + at + key.size() + 1);
}

std::string NameAfter(const std::string& dictionary, const std::string& key) {
  const auto at = dictionary.find(key + " /");
  if (at == std::string::npos) return {};
  const auto start = at + key.size() + 2;
  return dictionary.substr(start, dictionary.find_first_of("\r\n /", start) - start);
}

// The bytes of one face of an installed face's file, as a font file of its
// own when the file is a collection.
TBytes FaceBytes(const TFontFace& face) {
  const TBytes file = ReadBinaryFile(face.Path());
  if (file.size() < 4 || Be32(file, 0) != 0x74746366) return file;  // "ttcf"
  return BuildSfntFile(ReadSfntTables(file, static_cast<unsigned>(face.Index())));
}

const TFontFace* InstalledFace(const std::string& faceName, bool bold, bool italic) {
  const std::u16string name(faceName.begin(), faceName.end());
  for (const TInstalledFace& f : TFontFaceList::Installed().Find(name))
    if ((f.Face->Weight() >= 600) == bold && f.Face->Italic() == italic) return f.Face.get();
  return nullptr;
}

std::set<std::uint16_t> WithOutlines(const std::vector<int>& points) {
  std::set<std::uint16_t> glyphs;
  for (std::size_t g = 0; g < points.size(); ++g)
    if (points[g] > 0) glyphs.insert(static_cast<std::uint16_t>(g));
  return glyphs;
}

std::string GlyphList(const std::set<std::uint16_t>& glyphs) {
  std::string text;
  for (std::uint16_t g : glyphs) text += " " + std::to_string(g);
  return text;
}

}  // namespace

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

std::set<TFontRow> ListFonts(const std::string& pdf) {
  const CommandResult r = RunCommand({"pdffonts", pdf});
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
    if (n >= 2)
      rows.insert({field(line, 0, 37), field(line, 37, 18), field(line, 55, 17), field(line, 72, 4),
                   field(line, 76, 4), field(line, 80, 4)});
  return rows;
}

std::string ExtractText(const std::string& pdf) {
  const CommandResult r = RunCommand({"pdftotext", pdf, "-"});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::istringstream in(r.Output);
  std::string text, line;
  while (std::getline(in, line))
    if (!line.empty() && line != "\f") text += line + "\n";
  return text;
}

TGrayPage Render(const std::string& pdf, const TempDir& dir, const std::string& fontConfig) {
  std::vector<std::string> command = {"pdftoppm", "-r", "72", "-gray", "-singlefile", pdf, dir.File("page")};
  if (!fontConfig.empty()) command.insert(command.begin(), {"env", "FONTCONFIG_FILE=" + fontConfig});
  const CommandResult r = RunCommand(command);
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

std::string WriteFontConfig(const TempDir& dir, const std::vector<std::string>& fontFiles) {
  std::string text =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
  for (const std::string& file : fontFiles) text += "  <dir>" + file.substr(0, file.rfind('/')) + "</dir>\n";
  text += "  <cachedir>" + dir.File("fontconfig-cache") + "</cachedir>\n  <selectfont>\n    <acceptfont>\n";
  for (const std::string& file : fontFiles) text += "      <glob>" + file + "</glob>\n";
  text += "    </acceptfont>\n    <rejectfont><glob>*</glob></rejectfont>\n  </selectfont>\n</fontconfig>\n";
  const std::string path = dir.File("fonts.conf");
  WriteFileBytes(path, text);
  return path;
}

std::vector<TEmbeddedProgram> EmbeddedPrograms(const PdfInspector& pdf) {
  std::vector<TEmbeddedProgram> programs;
  auto object = [&](long long number) -> const PdfObject* {
    const PdfObject* o = number > 0 ? pdf.Object(static_cast<int>(number)) : nullptr;
    if (o == nullptr) ADD_FAILURE() << "no object " << number;
    return o;
  };
  for (const PdfObject& font : pdf.Objects()) {
    const std::string& d = font.Dictionary;
    if (d.find("/Type /Font\r\n") == std::string::npos) continue;
    const bool unicode = d.find("/Subtype /Type0") != std::string::npos;
    if (!unicode && d.find("/Subtype /TrueType") == std::string::npos) continue;
    const PdfObject* withDescriptor = &font;
    if (unicode) {
      const auto at = d.find("/DescendantFonts [");
      if (at == std::string::npos || !(withDescriptor = object(std::atoll(d.c_str() + at + 18)))) continue;
    }
    const PdfObject* descriptor = object(NumberAfter(withDescriptor->Dictionary, "/FontDescriptor"));
    if (descriptor == nullptr || descriptor->Dictionary.find("/FontFile2 ") == std::string::npos) continue;
    const PdfObject* file = object(NumberAfter(descriptor->Dictionary, "/FontFile2"));
    if (file == nullptr) continue;
    programs.push_back({font.Number, NameAfter(d, "/BaseFont"), unicode, file->Dictionary, file->Stream,
                        file->Length, NumberAfter(file->Dictionary, "/Length1")});
  }
  return programs;
}

::testing::AssertionResult HoldsOnlyTheGlyphsOf(const TEmbeddedProgram& program, const std::string& faceName,
                                                bool bold, bool italic, std::u16string_view text) {
  const TFontFace* installed = InstalledFace(faceName, bold, italic);
  if (installed == nullptr) return ::testing::AssertionFailure() << "no installed face " << faceName;
  const TBytes face = FaceBytes(*installed);
  const TBytes font(program.Program.begin(), program.Program.end());
  if (auto loads = LoadsInReaders(font); !loads) return loads;

  const std::vector<int> facePoints = GlyphPoints(face);
  const std::vector<int> points = GlyphPoints(font);
  std::set<std::uint16_t> expected;
  for (char16_t c : text) {
    if (!program.Unicode && c <= u' ') continue;
    const std::uint16_t glyph = FreeTypeGlyphOf(face, c);
    if (!program.Unicode) {
      // The program's own glyph for the character, drawn as the face's.
      const std::uint16_t own = FreeTypeGlyphOf(font, c);
      if (facePoints[glyph] > 0 && (own >= points.size() || points[own] != facePoints[glyph]))
        return ::testing::AssertionFailure() << "U+" << std::hex << int{c} << ": glyph " << std::dec << own
                                             << " is not the face's glyph " << glyph;
    }
    for (std::uint16_t g : GlyphClosure(face, glyph))
      if (facePoints[g] > 0) expected.insert(g);
  }
  const std::set<std::uint16_t> held = WithOutlines(points);
  if (program.Unicode) {
    if (points.size() != facePoints.size())
      return ::testing::AssertionFailure() << points.size() << " glyphs, the face has " << facePoints.size();
    if (held != expected)
      return ::testing::AssertionFailure() << "outlines of glyphs" << GlyphList(held) << ", expected"
                                           << GlyphList(expected);
    for (std::uint16_t g : held)
      if (points[g] != facePoints[g]) return ::testing::AssertionFailure() << "glyph " << g << " differs";
  } else if (held.size() != expected.size()) {
    return ::testing::AssertionFailure() << held.size() << " glyphs with outlines, expected " << expected.size();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kelvo::test
