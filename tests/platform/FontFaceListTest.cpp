// The installed faces under the tests' font configuration: which faces are
// offered and how they are spelled, the enumeration, the realisation of a
// logical font, and the table data of a face.
#include <gtest/gtest.h>
#include <strings.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/fonts/FontFaceEnum.h"
#include "platform/fonts/FontFaceList.h"
#include "platform/fonts/FontMeasure.h"
#include "platform/fonts/TRealizedFont.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

// Makes a UTF-16 name printable in test messages. Each code unit from 0x80 up becomes '?', so two
// different names can narrow to the same text, and comparisons through it are exact only for ASCII
// names.
std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// Builds a request for a logical font. The name is cut to LF_FACESIZE - 1 units and no terminator
// is written, so a shorter name relies on the zeroes LOGFONTW starts out with. A negative height
// asks for the em height, not the cell height.
LOGFONTW Font(std::u16string_view name, LONG height = -1000, LONG weight = FW_NORMAL, bool italic = false,
              BYTE charset = ANSI_CHARSET) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = charset;
  std::copy_n(name.begin(), std::min(name.size(), LF_FACESIZE - 1), lf.lfFaceName);
  return lf;
}

// The ANSI form of the request, used for the enumeration and font object tests. Height, weight and
// italic keep the defaults of LOGFONTA.
LOGFONTA FontA(const std::string& name, BYTE charset) {
  LOGFONTA lf;
  lf.lfCharSet = charset;
  std::copy_n(name.begin(), std::min(name.size(), LF_FACESIZE - 1), lf.lfFaceName);
  return lf;
}

// The file of a face of the test configuration; fails the test when the
// face is not installed.
std::string FaceFile(std::u16string_view name, LONG weight = FW_NORMAL, bool italic = false) {
  // Find returns the styles of one name. The loop takes the first with exactly this weight and
  // slant, with no nearest match as in Realize, so a missing style is noticed.
  for (const TInstalledFace& entry : TFontFaceList::Installed().Find(name))
    if (entry.Face->Weight() == weight && entry.Face->Italic() == italic) return entry.Face->Path();
  // ADD_FAILURE does not stop the test, and the function goes on to return an empty path. Callers
  // therefore assert that the path is not empty before they read the file.
  ADD_FAILURE() << "the face " << Narrow(name) << " (weight " << weight << (italic ? ", italic" : "")
                << ") is not installed: install fonts-liberation2 and fonts-dejavu-core";
  return std::string();
}

// Lets a case name the expected file without depending on the folder the fonts are installed in.
std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Font file access for the checks: the table directory of a single face.
std::uint32_t Be32(const std::string& b, std::size_t at) {
  // Font files store numbers with the high byte first. Each byte passes through unsigned char,
  // because a plain char of 0x80 or more may be negative and would spread its sign over the higher
  // bits. The bytes 00 01 00 00 give 0x00010000. The caller makes sure that at + 3 lies within the
  // string.
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
         static_cast<unsigned char>(b[at + 3]);
}
// The 16-bit counterpart of Be32, with the same need for unsigned bytes: 01 02 gives 0x0102.
std::uint16_t Be16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]));
}
// Overwrites four bytes in place, high byte first (the shifts are 24, 16, 8, 0). The string is not
// grown, so the bytes must already be there. Table checksums are not recomputed after a patch.
void PutBe32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
// Overwrites two bytes in place, high byte first; the conversion to char keeps the low eight bits
// of each shifted value.
void PutBe16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v);
}

// A tag as GetFontData takes it: the first character in the lowest byte.
DWORD Tag(const char* t) {
  // Byte order is the reverse of Be32: "head" becomes 0x64616568, with 'h' (0x68) lowest. Four
  // characters are read, so a shorter table name has to carry its padding space, as in "cvt ".
  return static_cast<DWORD>(static_cast<unsigned char>(t[0])) | (static_cast<DWORD>(static_cast<unsigned char>(t[1])) << 8) |
         (static_cast<DWORD>(static_cast<unsigned char>(t[2])) << 16) |
         (static_cast<DWORD>(static_cast<unsigned char>(t[3])) << 24);
}

// One entry of a font's table directory. RecordAt lets a test patch the entry itself (tag at +0,
// offset at +8, length at +12), while Offset and Length lead to the table's bytes. Offset counts
// from the start of the file, not from the directory.
struct TTableRecord {
  std::size_t RecordAt = 0;  // position of the directory entry
  std::uint32_t Offset = 0, Length = 0;
};
// Walks the directory linearly. The table count is at +4, the header takes 12 bytes and each
// record 16, so record 2 starts at directory + 44. The tests that patch tables dereference the
// result directly and so depend on the source font having the table.
std::optional<TTableRecord> FindTable(const std::string& font, const char* tag, std::size_t directory = 0) {
  const std::size_t count = Be16(font, directory + 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = directory + 12 + 16 * i;
    if (font.compare(at, 4, tag) == 0) return TTableRecord{at, Be32(font, at + 8), Be32(font, at + 12)};
  }
  return std::nullopt;
}
// A missing table gives an empty string, the same as a table of length zero. A test that compares
// contents should rule out the empty case first, or it may compare nothing.
std::string TableBytes(const std::string& font, const char* tag) {
  const auto table = FindTable(font, tag);
  if (!table) return std::string();
  return font.substr(table->Offset, table->Length);
}

// A TrueType collection of whole single-face files.
std::string MakeCollection(const std::vector<std::string>& fonts) {
  // The first pass only computes positions. The collection header takes 12 bytes plus one 4-byte
  // offset per font, then all directories follow, then all table data. With two fonts the first
  // directory starts at 20; if that font has 17 tables, the second starts at 20 + 12 + 272 = 304.
  // After the loop, at is where the table data begins.
  std::size_t at = 12 + 4 * fonts.size();
  std::vector<std::size_t> directories;
  for (const std::string& font : fonts) {
    directories.push_back(at);
    at += 12 + 16 * Be16(font, 4);
  }
  std::string out = "ttcf";
  // The length must be given: the literal begins with a zero byte, and without the length append
  // would take it for an empty string.
  out.append("\x00\x01\x00\x00", 4);
  // Reserves the four bytes of the font count, which PutBe32 then fills at position 8, since it
  // can only overwrite.
  out.append(4, '\0');
  PutBe32(out, 8, static_cast<std::uint32_t>(fonts.size()));
  for (std::size_t d : directories) {
    out.append(4, '\0');
    PutBe32(out, out.size() - 4, static_cast<std::uint32_t>(d));
  }
  std::string data;
  std::vector<std::string> heads;
  for (const std::string& font : fonts) {
    // Starts from the font's own header and records, so tags, checksums and lengths are carried
    // over and only the offsets change.
    std::string directory = font.substr(0, 12 + 16 * Be16(font, 4));
    for (std::size_t i = 0; i < Be16(font, 4); ++i) {
      const std::size_t record = 12 + 16 * i;
      // Offsets inside a collection count from the start of the whole file, so each record is
      // pointed at the place its table is about to take. This has to happen before the table is
      // appended, because data.size() is that place. The source offset is still read from font,
      // which stays unpatched.
      PutBe32(directory, record + 8, static_cast<std::uint32_t>(at + data.size()));
      data += font.substr(Be32(font, record + 8), Be32(font, record + 12));
      // Pads each table to a multiple of four: after a table of 54 bytes, two zeroes are added.
      // The outer % 4 keeps an already aligned size from getting four more. The recorded length
      // stays the unpadded one.
      data.append((4 - data.size() % 4) % 4, '\0');
    }
    out += directory;
  }
  return out + data;
}

// Compares each entry only with the name before it, so it relies on the list keeping all styles of
// one name next to each other. The names come out in list order.
std::vector<std::u16string> DistinctNames(const TFontFaceList& list) {
  std::vector<std::u16string> names;
  for (const TInstalledFace& entry : list.Faces())
    if (names.empty() || names.back() != entry.Name) names.push_back(entry.Name);
  return names;
}

// The folders that the tests' configuration lists.
std::vector<std::string> ConfiguredFolders() {
  // The result is empty when the variable is unset, and also when the file cannot be read, since
  // the text is then empty. The first test asserts against both.
  const char* file = std::getenv("FONTCONFIG_FILE");
  std::vector<std::string> folders;
  if (file == nullptr) return folders;
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A plain text search, not an XML parser: it finds the literal "<dir>" without attributes, and
  // one inside an XML comment counts too.
  for (std::size_t at = text.find("<dir>"); at != std::string::npos; at = text.find("<dir>", at + 1)) {
    const std::size_t end = text.find("</dir>", at);
    if (end == std::string::npos) break;
    // Skips the five characters of "<dir>" and takes the text up to the closing tag, surrounding
    // blanks included.
    folders.push_back(text.substr(at + 5, end - at - 5));
  }
  return folders;
}

TEST(FontFaceListTest, TheTestConfigurationOffersExactlyItsOwnFaces) {
  const std::vector<std::string> folders = ConfiguredFolders();
  ASSERT_FALSE(folders.empty()) << "FONTCONFIG_FILE must name the tests' fonts.conf (ctest sets it; by hand: export "
                                   "FONTCONFIG_FILE=<source>/tests/data/fonts.conf)";
  const TFontFaceList& list = TFontFaceList::Installed();
  // The parent folder must equal a configured folder as text, so a face in a subfolder, or a
  // folder written with a trailing slash, would not match.
  for (const TInstalledFace& entry : list.Faces()) {
    const std::string folder = std::filesystem::path(entry.Face->Path()).parent_path().string();
    EXPECT_NE(std::find(folders.begin(), folders.end(), folder), folders.end())
        << entry.Face->Path() << " lies outside the configured folders";
  }
  // Every Windows core face of the substitution table is served.
  const std::vector<std::u16string> expected = {
      u"Arial",           u"Arial Narrow",    u"Caladea",
      u"Calibri",         u"Cambria",         u"Carlito",
      u"Courier New",     u"DejaVu Sans",     u"DejaVu Sans Mono",
      u"DejaVu Serif",    u"Liberation Mono", u"Liberation Sans",
      u"Liberation Sans Narrow", u"Liberation Serif", u"Times New Roman"};
  // Both sides are narrowed so that a mismatch prints readable names. The comparison includes the
  // order, which pins the list's sorting by name.
  std::vector<std::string> got, want;
  for (const auto& name : DistinctNames(list)) got.push_back(Narrow(name));
  for (const auto& name : expected) want.push_back(Narrow(name));
  EXPECT_EQ(got, want);
  // Liberation, Carlito and Caladea in four styles, each also under its
  // Windows name; DejaVu in two.
  EXPECT_EQ(list.Faces().size(), 12u * 4 + 3u * 2);
}

TEST(FontFaceListTest, StylesAreSortedByWeightThenItalic) {
  // The capitals check that Find ignores case, and the loop below that the entries still carry the
  // installed spelling.
  const auto styles = TFontFaceList::Installed().Find(u"LIBERATION SANS");
  ASSERT_EQ(styles.size(), 4u) << "Liberation Sans in four styles is needed (fonts-liberation2)";
  const std::vector<std::pair<LONG, bool>> expected = {{400, false}, {400, true}, {700, false}, {700, true}};
  for (std::size_t i = 0; i < styles.size(); ++i) {
    EXPECT_EQ(styles[i].Name, u"Liberation Sans");
    EXPECT_EQ(styles[i].Face->Weight(), expected[i].first);
    EXPECT_EQ(styles[i].Face->Italic(), expected[i].second);
  }
}

TEST(FontFaceListTest, WindowsCoreFacesAreServedByTheirMetricCompatibleFaces) {
  const TFontFaceList& list = TFontFaceList::Installed();
  for (const TMetricCompatibleFace& alias : kMetricCompatibleFaces) {
    const auto substitute = list.Find(alias.Substitute);
    const auto served = list.Find(alias.WindowsName);
    // The sizes must match before the loop indexes both vectors with the same i.
    ASSERT_EQ(served.size(), substitute.size()) << Narrow(alias.WindowsName);
    for (std::size_t i = 0; i < served.size(); ++i) {
      EXPECT_EQ(served[i].Name, std::u16string(alias.WindowsName));
      EXPECT_EQ(served[i].AnsiName, Narrow(alias.WindowsName));
      EXPECT_TRUE(served[i].Substituted);
      // Compares the pointers, not the contents: one loaded face is shared by both entries.
      EXPECT_EQ(served[i].Face, substitute[i].Face) << "the same face object serves both names";
    }
  }
  // If a substitute were not installed, both lookups above would be empty and equal, and the loop
  // would pass without checking anything. These fixed counts catch that.
  EXPECT_EQ(list.Find(u"Arial").size(), 4u) << "Arial needs Liberation Sans (fonts-liberation2)";
  EXPECT_EQ(list.Find(u"Courier New").size(), 4u);
  EXPECT_EQ(list.Find(u"Times New Roman").size(), 4u);
}

TEST(FontFaceListTest, ARebuildFromTheFilesInAnotherOrderGivesTheSameList) {
  const TFontFaceList& installed = TFontFaceList::Installed();
  std::vector<TFontFileRef> files;
  // A face that serves a Windows name appears under two entries, so its file is given twice. The
  // rebuilt list must drop such repeats as well as ignore the order.
  for (const TInstalledFace& entry : installed.Faces()) files.push_back({entry.Face->Path(), entry.Face->Index()});
  std::reverse(files.begin(), files.end());
  const TFontFaceList rebuilt(files);
  ASSERT_EQ(rebuilt.Faces().size(), installed.Faces().size());
  for (std::size_t i = 0; i < rebuilt.Faces().size(); ++i) {
    EXPECT_EQ(rebuilt.Faces()[i].Name, installed.Faces()[i].Name);
    EXPECT_EQ(rebuilt.Faces()[i].Face->Path(), installed.Faces()[i].Face->Path());
  }
}

// What the enumeration offered, for the checks.
struct TOffered {
  std::string Name;
  LONG Weight;
  BYTE Italic;
  BYTE Charset;
  DWORD Type;
};

int Collect(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM lParam) {
  // The enumeration passes lParam through untouched. It carries the address of the caller's
  // vector, which must outlive the call.
  auto& list = *reinterpret_cast<std::vector<TOffered>*>(lParam);
  list.push_back({lf->lfFaceName, lf->lfWeight, lf->lfItalic, lf->lfCharSet, type});
  EXPECT_GT(tm->tmHeight, 0);
  // A result other than zero asks for the next font; zero would end the enumeration.
  return 1;
}

std::vector<TOffered> Enumerate(const std::string& face, BYTE charset) {
  std::vector<TOffered> offered;
  // The enumeration returns the callback's last result, and 1 is expected even when nothing
  // matches, as with "Helvetica". Without a list argument the installed faces are used.
  EXPECT_EQ(EnumFontFamiliesExA(FontA(face, charset), Collect, reinterpret_cast<LPARAM>(&offered)), 1);
  return offered;
}

// Copies of Liberation Sans Regular, changed where a case needs it.
class FontFileCopies : public ::testing::Test {
protected:
  // Runs before each test of the fixture. A fatal failure here keeps the test body from running,
  // so the bodies may use original_ without checking that the font was found.
  void SetUp() override {
    source_ = FaceFile(u"Liberation Sans");
    ASSERT_FALSE(source_.empty());
    original_ = test::ReadFileBytes(source_);
  }
  // Puts the bytes into the temporary folder and returns the full path. Writing to the same name
  // again replaces the earlier contents, which the loop over broken files makes use of.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.File(name);
    test::WriteFileBytes(path, bytes);
    return path;
  }
  // Returns a copy that differs only in the revision field, at +4 in the head table. The field is
  // a 16.16 fixed-point number, so a step of 0x10000 is one whole revision.
  std::string WithRevision(std::uint32_t revision) {
    std::string bytes = original_;
    PutBe32(bytes, FindTable(bytes, "head")->Offset + 4, revision);
    return bytes;
  }
  std::uint32_t Revision() { return Be32(original_, FindTable(original_, "head")->Offset + 4); }

  test::TempDir dir_;
  std::string source_;
  // The bytes of the installed file. Tests patch copies of it, so the cases of one test do not
  // affect each other.
  std::string original_;
};

TEST_F(FontFileCopies, OfTwoFilesOfOneStyleTheHigherRevisionWinsThenTheLowerPath) {
  const std::string older = Write("older.ttf", WithRevision(Revision() - 0x10000));
  const std::string newer = Write("newer.ttf", WithRevision(Revision() + 0x10000));
  const std::string sameA = Write("a-same.ttf", original_);
  const std::string sameB = Write("b-same.ttf", original_);
  struct Case {
    const char* what;
    std::vector<TFontFileRef> files;
    std::string winner;
  };
  // Each case lists its files in a chosen order, and the winner must depend only on revision and
  // path. The last case gives a path with no file behind it, which must be skipped without harm to
  // the other face.
  const Case cases[] = {
      {"older copy", {{older, 0}, {source_, 0}}, source_},
      {"newer copy", {{source_, 0}, {newer, 0}}, newer},
      {"same revision, given in path order", {{sameA, 0}, {sameB, 0}}, sameA},
      {"same revision, given in reverse", {{sameB, 0}, {sameA, 0}}, sameA},
      {"a file that is not there", {{dir_.File("missing.ttf"), 0}, {source_, 0}}, source_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TFontFaceList list(c.files);
    const auto styles = list.Find(u"Liberation Sans");
    // Two files of the same style leave one entry: the losing file is dropped, not listed as a
    // second regular.
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].Face->Path(), c.winner);
    // The Windows name follows the winner.
    ASSERT_EQ(list.Find(u"Arial").size(), 1u);
    EXPECT_EQ(list.Find(u"Arial")[0].Face, styles[0].Face);
  }
}

TEST_F(FontFileCopies, FacesThatCouldNotBeEmbeddedAreNotInstalled) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string noGlyf = original_;
  // The new tag has the same four-character length, so all positions in the file stay valid; the
  // table merely can no longer be found by its name.
  noGlyf.replace(FindTable(noGlyf, "glyf")->RecordAt, 4, "glyX");
  std::string noWindowsMap = original_;
  {
    // The cmap table starts with a version and a record count at +2; the 8-byte records follow
    // from +4, each holding platform, encoding and a 32-bit offset at +4. Platform 3 is Windows,
    // and changing it to 7 hides the map from a search for Windows maps.
    const std::uint32_t cmap = FindTable(noWindowsMap, "cmap")->Offset;
    for (std::size_t i = 0; i < Be16(noWindowsMap, cmap + 2); ++i)
      if (Be16(noWindowsMap, cmap + 4 + 8 * i) == 3) PutBe16(noWindowsMap, cmap + 4 + 8 * i, 7);
  }
  std::string mapBeyondTable = original_;
  {
    // Here the Windows records stay in place but their offsets point far past the table, so the
    // face must be refused by a range check and not for want of a record.
    const std::uint32_t cmap = FindTable(mapBeyondTable, "cmap")->Offset;
    for (std::size_t i = 0; i < Be16(mapBeyondTable, cmap + 2); ++i)
      if (Be16(mapBeyondTable, cmap + 4 + 8 * i) == 3) PutBe32(mapBeyondTable, cmap + 4 + 8 * i + 4, 0x7FFFFFF0);
  }
  std::string tableBeyondFile = original_;
  // Patches the length field of the directory entry, at +12, and leaves the offset valid: the
  // table begins inside the file and claims to run far beyond it.
  PutBe32(tableBeyondFile, FindTable(tableBeyondFile, "loca")->RecordAt + 12, 0x7FFFFFF0);
  // The cut at 400 bytes leaves room for a directory of up to 24 tables (12 + 16 * 24 = 396), so
  // the directory can still be read while the tables it names are gone.
  const Case cases[] = {
      {"no glyf", noGlyf},
      {"no Windows character map", noWindowsMap},
      {"Windows map offset beyond the table", mapBeyondTable},
      {"a table longer than the file", tableBeyondFile},
      {"cut after the table directory", original_.substr(0, 400)},
      {"no font at all", std::string(5000, 'x')},
      {"empty file", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is rewritten under one name in each round, so the list has to be built after the
    // write.
    const std::string path = Write("broken.ttf", c.bytes);
    const TFontFaceList list({{path, 0}});
    EXPECT_TRUE(list.Faces().empty());
    // A name that is not offered finds no face to fall back on either.
    EXPECT_EQ(TRealizedFont::Realize(Font(u"Liberation Sans"), list).Face(), nullptr);
  }
}

// The list peeks at every file and checks a face only when its name is
// looked up: a face whose damage only the check finds is refused then,
// exactly as if every face had been checked up front, and the other face of
// its style wins.
TEST_F(FontFileCopies, ADamagedFaceIsRefusedWhenItsNameIsFirstLookedUp) {
  // The higher revision matters: judged by the peek alone this copy would beat the installed file,
  // so the good face can win only if the damaged one is refused.
  std::string damaged = WithRevision(Revision() + 0x10000);
  const std::uint32_t cmap = FindTable(damaged, "cmap")->Offset;
  for (std::size_t i = 0; i < Be16(damaged, cmap + 2); ++i)
    if (Be16(damaged, cmap + 4 + 8 * i) == 3) PutBe32(damaged, cmap + 4 + 8 * i + 4, 0x7FFFFFF0);
  const std::string path = Write("damaged.ttf", damaged);
  // The peek cannot tell: it does not read the character map.
  const TFacePeek peek = TFontFace::Peek(path, 0);
  ASSERT_EQ(peek.Outcome, TFacePeek::Known);
  EXPECT_EQ(peek.Family, u"Liberation Sans");
  EXPECT_EQ(TFontFace::Scan(path, 0), nullptr);

  // One way of asking a list for a face. It is called first on a fresh list, so each entry shows
  // that its own path triggers the check. The returned pointer belongs to the list and is valid
  // only as long as the list is.
  struct Lookup {
    const char* what;
    std::function<const TFontFace*(const TFontFaceList&)> first;
  };
  const Lookup lookups[] = {
      {"by its name", [](const TFontFaceList& l) { return l.Find(u"Liberation Sans").empty() ? nullptr : l.Find(u"Liberation Sans")[0].Face.get(); }},
      {"by the Windows name it serves", [](const TFontFaceList& l) { return l.Find(u"Arial").empty() ? nullptr : l.Find(u"Arial")[0].Face.get(); }},
      {"as the fallback", [](const TFontFaceList& l) { return l.Fallback(u"No Such Face", FW_NORMAL, false, ANSI_CHARSET); }},
      {"in the whole list", [](const TFontFaceList& l) { return l.Faces().empty() ? nullptr : l.Faces()[0].Face.get(); }},
  };
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(lookup.what);
    // A new pair of lists is built for each way of asking. A list that had already answered a
    // query would have refused the damaged face by then, and the next lookup would prove nothing.
    const TFontFaceList both({{path, 0}, {source_, 0}});
    const TFontFace* face = lookup.first(both);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Path(), source_);
    EXPECT_EQ(both.Faces().size(), 2u);  // Liberation Sans and Arial
    // With no good file beside it, the damaged face must lead to no face at all, not even as the
    // fallback.
    const TFontFaceList alone({{path, 0}});
    EXPECT_EQ(lookup.first(alone), nullptr);
    EXPECT_TRUE(alone.Faces().empty());
  }
}

TEST_F(FontFileCopies, FacesWithoutHintingTablesAreInstalled) {
  // The subsets carry the hinting tables only when a face has them.
  std::string unhinted = original_;
  for (const char* tag : {"cvt ", "fpgm", "prep"}) {
    // Three characters plus "X" keep the tag at four bytes, for instance "cvt " becomes "cvtX", so
    // the replacement does not shift the file.
    const std::string renamed = std::string(tag, 3) + "X";
    unhinted.replace(FindTable(unhinted, tag)->RecordAt, 4, renamed);
  }
  const TFontFaceList list({{Write("unhinted.ttf", unhinted), 0}});
  ASSERT_EQ(list.Find(u"Liberation Sans").size(), 1u);
  EXPECT_EQ(GetFontData(TRealizedFont::Realize(Font(u"Liberation Sans"), list), Tag("fpgm"), 0, nullptr, 0),
            GDI_ERROR);
}

TEST_F(FontFileCopies, LongFamilyNamesAreCutTo31Characters) {
  // A copy whose name table (moved to the end of the file) gives the
  // Windows English family name a longer text.
  const std::u16string longName = u"Kelvo Test Face With A Rather Long Family Name";
  std::string bytes = original_;
  const TTableRecord nameRecord = *FindTable(bytes, "name");
  std::string name = bytes.substr(nameRecord.Offset, nameRecord.Length);
  // The name table holds its record count at +2 and the start of its string storage at +4. Its
  // 12-byte records begin at +6.
  const std::size_t storage = Be16(name, 4);
  // String offsets count from the storage area, not from the table. It has to be computed before
  // the new text is appended, since that text starts at the present end: with a table of 1000
  // bytes and storage at 300 the offset would be 700.
  const std::size_t stringOffset = name.size() - storage;
  // Windows names are stored as UTF-16 with the high byte first.
  for (char16_t c : longName) {
    name.push_back(static_cast<char>(c >> 8));
    name.push_back(static_cast<char>(c));
  }
  bool patched = false;
  for (std::size_t i = 0; i < Be16(name, 2); ++i) {
    const std::size_t at = 6 + 12 * i;
    // Selects the record for platform 3 (Windows), language 0x409 (US English) and name 1 (the
    // family). Length sits at +8 and offset at +10.
    if (Be16(name, at) == 3 && Be16(name, at + 4) == 0x409 && Be16(name, at + 6) == 1) {
      // The length is counted in bytes: 46 characters give 92.
      PutBe16(name, at + 8, static_cast<std::uint16_t>(longName.size() * 2));
      PutBe16(name, at + 10, static_cast<std::uint16_t>(stringOffset));
      patched = true;
    }
  }
  ASSERT_TRUE(patched);
  // The longer table no longer fits its old place, so it goes to the aligned end of the file. The
  // directory entry takes bytes.size() as the new offset, which is right only after the padding
  // and before the table is appended. The old table stays behind unreferenced.
  bytes.append((4 - bytes.size() % 4) % 4, '\0');
  PutBe32(bytes, nameRecord.RecordAt + 8, static_cast<std::uint32_t>(bytes.size()));
  PutBe32(bytes, nameRecord.RecordAt + 12, static_cast<std::uint32_t>(name.size()));
  bytes += name;

  const TFontFaceList list({{Write("long.ttf", bytes), 0}});
  ASSERT_EQ(list.Faces().size(), 1u);
  EXPECT_EQ(list.Faces()[0].Name, longName.substr(0, 31));
  EXPECT_EQ(list.Faces()[0].AnsiName, "Kelvo Test Face With A Rather L");
  // FontA cuts this query to 31 characters as well, so it equals the shortened name in the list.
  // The same happens to longName in Font below, and the face is therefore found by name, not as a
  // fallback.
  std::vector<TOffered> offered;
  EnumFontFamiliesExA(FontA("Kelvo Test Face With A Rather Long", ANSI_CHARSET), Collect,
                      reinterpret_cast<LPARAM>(&offered), 0, list);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].Name, "Kelvo Test Face With A Rather L");
  const TRealizedFont font = TRealizedFont::Realize(Font(longName), list);
  EXPECT_FALSE(font.IsFallback());
}

TEST_F(FontFileCopies, AFaceWithOnlyASymbolMapHasTheSymbolCharset) {
  std::string symbol = original_;
  const std::uint32_t cmap = FindTable(symbol, "cmap")->Offset;
  // Encoding 0 on the Windows platform marks a symbol map. Every Windows record is changed, so no
  // Unicode map of that platform remains beside it.
  for (std::size_t i = 0; i < Be16(symbol, cmap + 2); ++i)
    if (Be16(symbol, cmap + 4 + 8 * i) == 3) PutBe16(symbol, cmap + 4 + 8 * i + 2, 0);
  const TFontFaceList list({{Write("symbol.ttf", symbol), 0}});
  ASSERT_EQ(list.Find(u"Liberation Sans").size(), 1u);
  const TFontFace& face = *list.Find(u"Liberation Sans")[0].Face;
  EXPECT_TRUE(face.Symbol());
  EXPECT_TRUE(face.HasCharset(SYMBOL_CHARSET));
  EXPECT_TRUE(face.HasCharset(ANSI_CHARSET));  // from its code page ranges
}

TEST_F(FontFileCopies, EachFaceOfACollectionHasItsOwnTables) {
  const std::string monoPath = FaceFile(u"Liberation Mono");
  ASSERT_FALSE(monoPath.empty());
  const std::string mono = test::ReadFileBytes(monoPath);
  // Position in the vector becomes the face index: 0 for the sans face, 1 for the mono face.
  const std::string path = Write("pair.ttc", MakeCollection({original_, mono}));
  const TFontFaceList list({{path, 0}, {path, 1}});
  const auto sans = list.Find(u"Liberation Sans");
  const auto fixed = list.Find(u"Liberation Mono");
  ASSERT_EQ(sans.size(), 1u);
  ASSERT_EQ(fixed.size(), 1u);
  EXPECT_EQ(sans[0].Face->Index(), 0);
  EXPECT_EQ(fixed[0].Face->Index(), 1);
  for (const char* tag : {"head", "cmap", "hmtx"}) {
    SCOPED_TRACE(tag);
    const DWORD gdiTag = Tag(tag);
    // Pairs each face with the single-face file it came from. The tables moved within the
    // collection but their bytes did not change, so those files supply the expected contents.
    const std::pair<const TFontFace*, const std::string*> faces[] = {{sans[0].Face.get(), &original_},
                                                                     {fixed[0].Face.get(), &mono}};
    for (const auto& [face, file] : faces) {
      // Builds the realised font straight from the face, without a lookup by name, so just the
      // reading of tables is tested.
      const TRealizedFont font(*face, Font(u""), ANSI_CHARSET, false);
      const std::string expected = TableBytes(*file, tag);
      // The usual two steps of GetFontData: a null buffer asks for the size, then a buffer of that
      // size receives the bytes.
      ASSERT_EQ(GetFontData(font, gdiTag, 0, nullptr, 0), expected.size());
      std::string got(expected.size(), '\0');
      ASSERT_EQ(GetFontData(font, gdiTag, 0, got.data(), static_cast<DWORD>(got.size())), expected.size());
      EXPECT_EQ(got, expected);
    }
  }
}

TEST(TFontFaceTest, CharacterMapsAgreeWithFreeTypeOverTheWholeBmp) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  std::vector<const TFontFace*> seen;
  for (const TInstalledFace& entry : TFontFaceList::Installed().Faces()) {
    // Faces shared by a Windows name and its substitute are compared once. This also makes seen a
    // count of distinct faces for the check at the end.
    if (std::find(seen.begin(), seen.end(), entry.Face.get()) != seen.end()) continue;
    seen.push_back(entry.Face.get());
    SCOPED_TRACE(entry.Face->Path());
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, entry.Face->Path().c_str(), entry.Face->Index(), &face), 0);
    ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
    int differences = 0;
    // The counter is wider than 16 bits on purpose of the loop's end: a char16_t would wrap from
    // 0xFFFF to 0 and never leave the range. Only the first four differences are reported one by
    // one, and the total is checked after the loop.
    for (char32_t c = 0; c <= 0xFFFF; ++c)
      if (entry.Face->GlyphOfChar(c) != FT_Get_Char_Index(face, c) && ++differences < 5)
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(differences, 0);
    FT_Done_Face(face);
  }
  // Six families in four styles and three DejaVu families in two: 24 + 6 = 30.
  EXPECT_EQ(seen.size(), 30u);
  FT_Done_FreeType(library);
}

// What a peek reads without the font library is what the scan finds: for
// every face of every font file in the configured folders (collections
// too), a peek that knows gives the family, weight, italic and revision of
// the face the scan accepts, and one that refuses is never wrong.
TEST(TFontFaceTest, APeekAgreesWithTheScanOfEveryFaceOfTheConfiguredFolders) {
  int known = 0, checked = 0;
  for (const std::string& folder : ConfiguredFolders()) {
    std::error_code error;
    // With an error_code, a folder that cannot be opened gives an empty iteration instead of an
    // exception. The minimum for known at the end keeps that from passing unnoticed.
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder, error)) {
      const std::string ext = file.path().extension().string();
      if (!file.is_regular_file() || (strcasecmp(ext.c_str(), ".ttf") != 0 && strcasecmp(ext.c_str(), ".ttc") != 0 &&
                                      strcasecmp(ext.c_str(), ".otf") != 0))
        continue;
      // Four indices are tried on every file, so a single-face file is also asked for faces it
      // does not have. Peek and scan must agree on those too.
      for (int index = 0; index < 4; ++index) {
        const std::string path = file.path().string();
        SCOPED_TRACE(path + " face " + std::to_string(index));
        const TFacePeek peek = TFontFace::Peek(path, index);
        const std::shared_ptr<TFontFace> face = TFontFace::Scan(path, index);
        ++checked;
        // The check goes one way. A refusal by the peek must mean that the scan refuses as well,
        // but a known peek may still meet a null face, because the scan examines more than the
        // peek reads.
        if (peek.Outcome == TFacePeek::Refused) EXPECT_EQ(face, nullptr);
        if (peek.Outcome != TFacePeek::Known || face == nullptr) continue;
        ++known;
        EXPECT_EQ(peek.Family, face->Family());
        EXPECT_EQ(peek.Weight, face->Weight());
        EXPECT_EQ(peek.Italic, face->Italic());
        EXPECT_EQ(peek.FontRevision, face->Metrics().FontRevision);
      }
    }
  }
  EXPECT_GE(known, 30);
  // At least one probe must have ended without a known face, which shows that the loop also
  // reached refusals or undecided peeks.
  EXPECT_GT(checked, known);
}

// Enumeration ---------------------------------------------------------------

TEST(FontFaceEnumTest, AFaceWithDefaultCharsetOffersEveryStyleInEveryCharset) {
  const std::vector<TOffered> offered = Enumerate("liberation SANS", DEFAULT_CHARSET);
  // Liberation Sans covers ANSI, East European, Cyrillic, Greek, Turkish,
  // Hebrew, Baltic and Vietnamese: 8 charsets in 4 styles.
  ASSERT_EQ(offered.size(), 32u);
  // The expected order of the charsets within each style. The styles follow one another in blocks
  // of eight: regular, italic, bold, bold italic. Entry 19 is in block 2 (19 / 8) at place 3 (19 %
  // 8), so it is the upright bold in charset 161.
  const std::vector<BYTE> charsets = {0, 238, 204, 161, 162, 177, 186, 163};
  for (std::size_t i = 0; i < offered.size(); ++i) {
    EXPECT_EQ(offered[i].Name, "Liberation Sans");
    EXPECT_EQ(offered[i].Type, TRUETYPE_FONTTYPE);
    EXPECT_EQ(offered[i].Charset, charsets[i % 8]);
    EXPECT_EQ(offered[i].Weight, i < 16 ? 400 : 700);
    EXPECT_EQ(offered[i].Italic != 0, (i / 8) % 2 == 1);
  }
}

TEST(FontFaceEnumTest, AFaceWithACharsetOffersTheStylesThatHaveIt) {
  struct Case {
    std::string face;
    BYTE charset;
    std::vector<std::pair<LONG, bool>> styles;
  };
  // With a definite charset each style is offered at most once. An empty style list means that
  // nothing is offered, either because the face lacks the charset or because the name is not in
  // the list.
  const std::vector<Case> cases = {
      {"Liberation Sans", RUSSIAN_CHARSET, {{400, false}, {400, true}, {700, false}, {700, true}}},
      {"Liberation Sans", ARABIC_CHARSET, {}},
      {"DejaVu Sans", ARABIC_CHARSET, {{400, false}, {700, false}}},
      {"DejaVu Serif", ARABIC_CHARSET, {}},
      {"Arial", ANSI_CHARSET, {{400, false}, {400, true}, {700, false}, {700, true}}},
      {"Helvetica", ANSI_CHARSET, {}},
      {"Helvetica", DEFAULT_CHARSET, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face + " charset " + std::to_string(c.charset));
    const std::vector<TOffered> offered = Enumerate(c.face, c.charset);
    ASSERT_EQ(offered.size(), c.styles.size());
    for (std::size_t i = 0; i < offered.size(); ++i) {
      // The enumeration answers with the installed spelling, so the name is compared without
      // regard to case.
      EXPECT_TRUE(strcasecmp(offered[i].Name.c_str(), c.face.c_str()) == 0);
      EXPECT_EQ(offered[i].Weight, c.styles[i].first);
      EXPECT_EQ(offered[i].Italic != 0, c.styles[i].second);
      if (c.charset != DEFAULT_CHARSET) {
        EXPECT_EQ(offered[i].Charset, c.charset);
      }
    }
  }
}

TEST(FontFaceEnumTest, AnEmptyFaceOffersEachFaceThatHasTheCharsetOnce) {
  const std::vector<TOffered> arabic = Enumerate("", ARABIC_CHARSET);
  std::vector<std::string> names;
  for (const TOffered& o : arabic) {
    names.push_back(o.Name);
    EXPECT_EQ(o.Charset, ARABIC_CHARSET);
  }
  // The comparison covers the order and also shows that each face comes once, not once per style:
  // DejaVu Sans has two styles with Arabic but appears a single time.
  EXPECT_EQ(names, (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Mono"}));

  const std::vector<TOffered> russian = Enumerate("", RUSSIAN_CHARSET);
  // Caladea (and Cambria, which it serves) has no Cyrillic.
  std::vector<std::string> all;
  // The expected names are taken from the installed list, Windows names included, so the empty
  // face must follow the same order as the list itself.
  for (const auto& name : DistinctNames(TFontFaceList::Installed()))
    if (name != u"Caladea" && name != u"Cambria") all.push_back(Narrow(name));
  names.clear();
  for (const TOffered& o : russian) names.push_back(o.Name);
  EXPECT_EQ(names, all);
  // Each face in its first style: Liberation Sans is offered as its regular.
  const auto sans = std::find_if(russian.begin(), russian.end(), [](const TOffered& o) { return o.Name == "Liberation Sans"; });
  ASSERT_NE(sans, russian.end());
  EXPECT_EQ(sans->Weight, 400);
  EXPECT_EQ(sans->Italic, 0);
}

TEST(FontFaceEnumTest, ACallbackResultOfZeroStops) {
  int calls = 0;
  // Captures nothing, so that it converts to a plain function pointer; the counter travels through
  // lParam instead.
  auto stop = [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM lParam) {
    ++*reinterpret_cast<int*>(lParam);
    return 0;
  };
  // The zero from the callback becomes the result of the enumeration. Both ways through it are
  // tried, with a face name and with an empty one, and the single call shows that no further font
  // follows.
  EXPECT_EQ(EnumFontFamiliesExA(FontA("Liberation Sans", DEFAULT_CHARSET), stop, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 1);
  calls = 0;
  EXPECT_EQ(EnumFontFamiliesExA(FontA("", ANSI_CHARSET), stop, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 1);
}

// Realisation -----------------------------------------------------------------

TEST(TRealizedFontTest, TheNamedFaceIsRealisedInItsNearestStyle) {
  struct Case {
    std::u16string face;
    LONG weight;
    bool italic;
    std::string file;
    std::u16string entry;
  };
  // The regular and bold faces have weights 400 and 700. A request for 500 is nearer to 400 and
  // gets the regular, one for 600 is nearer to 700 and gets the bold. The entry keeps the name
  // that was asked for, so "ARIAL" gives the entry Arial over a Liberation file.
  const std::vector<Case> cases = {
      {u"Liberation Sans", FW_NORMAL, false, "LiberationSans-Regular.ttf", u"Liberation Sans"},
      {u"Liberation Sans", FW_DONTCARE, false, "LiberationSans-Regular.ttf", u"Liberation Sans"},
      {u"Liberation Sans", FW_MEDIUM, true, "LiberationSans-Italic.ttf", u"Liberation Sans"},
      {u"Liberation Sans", FW_SEMIBOLD, false, "LiberationSans-Bold.ttf", u"Liberation Sans"},
      {u"liberation sans", FW_HEAVY, true, "LiberationSans-BoldItalic.ttf", u"Liberation Sans"},
      {u"ARIAL", FW_BOLD, false, "LiberationSans-Bold.ttf", u"Arial"},
      {u"Courier New", FW_NORMAL, true, "LiberationMono-Italic.ttf", u"Courier New"},
      // Upright only: italic gives way first, bold is kept.
      {u"DejaVu Sans", FW_NORMAL, true, "DejaVuSans.ttf", u"DejaVu Sans"},
      {u"DejaVu Sans", FW_BOLD, true, "DejaVuSans-Bold.ttf", u"DejaVu Sans"},
      {u"DejaVu Serif", FW_SEMIBOLD, false, "DejaVuSerif-Bold.ttf", u"DejaVu Serif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.face) + " " + std::to_string(c.weight) + (c.italic ? " italic" : ""));
    const TRealizedFont font = TRealizedFont::Realize(Font(c.face, -1000, c.weight, c.italic));
    ASSERT_NE(font.Face(), nullptr) << "install fonts-liberation2 and fonts-dejavu-core";
    ASSERT_NE(font.Entry(), nullptr);
    EXPECT_FALSE(font.IsFallback());
    EXPECT_EQ(BaseName(font.Face()->Path()), c.file);
    EXPECT_EQ(font.Entry()->Name, c.entry);
  }
}

TEST(TRealizedFontTest, AFaceInstalledOnlyInRegularServesEveryStyle) {
  const std::string regular = FaceFile(u"Liberation Sans");
  ASSERT_FALSE(regular.empty());
  // A list of just one file, so the outcome does not depend on the other styles that are
  // installed.
  const TFontFaceList list({{regular, 0}});
  // What a style search sees: every font offered is upright and of weight
  // 400, so a bold italic request matches none of them.
  std::vector<TOffered> offered;
  EnumFontFamiliesExA(FontA("Liberation Sans", DEFAULT_CHARSET), Collect, reinterpret_cast<LPARAM>(&offered), 0, list);
  // One style in the eight charsets of Liberation Sans.
  ASSERT_EQ(offered.size(), 8u);
  for (const TOffered& o : offered) {
    EXPECT_EQ(o.Weight, 400);
    EXPECT_EQ(o.Italic, 0);
  }
  // The same requests that match nothing in the enumeration still realise the named face. It must
  // be the regular file and must not count as a fallback.
  for (const auto& [weight, italic] : {std::pair{FW_BOLD, true}, std::pair{FW_BOLD, false}, std::pair{FW_NORMAL, true}}) {
    const TRealizedFont font = TRealizedFont::Realize(Font(u"Liberation Sans", -1000, weight, italic), list);
    ASSERT_NE(font.Face(), nullptr);
    EXPECT_FALSE(font.IsFallback());
    EXPECT_EQ(font.Face()->Path(), regular);
  }
}

TEST(TRealizedFontTest, ANameThatIsNotOfferedIsMeasuredWithAFallbackFace) {
  for (BYTE charset : {ANSI_CHARSET, RUSSIAN_CHARSET, ARABIC_CHARSET, DEFAULT_CHARSET}) {
    SCOPED_TRACE(static_cast<int>(charset));
    const TRealizedFont font = TRealizedFont::Realize(Font(u"Helvetica", -12, FW_NORMAL, false, charset));
    ASSERT_NE(font.Face(), nullptr);
    EXPECT_TRUE(font.IsFallback());
    // A fallback has a face to measure with but no entry, since the name that was asked for is not
    // in the list. Code that uses Entry() has to allow for null.
    EXPECT_EQ(font.Entry(), nullptr);
    // DEFAULT_CHARSET names no particular charset, so there is nothing definite to require of the
    // face in that case.
    if (charset != DEFAULT_CHARSET) {
      EXPECT_TRUE(font.Face()->HasCharset(charset));
      EXPECT_EQ(font.Charset(), charset);
    }
    // The same request gets the same face.
    EXPECT_EQ(TRealizedFont::Realize(Font(u"Helvetica", -12, FW_NORMAL, false, charset)).Face(), font.Face());
  }
}

TEST(TRealizedFontTest, TheCharsetIsTheOneAskedForWhenTheFaceHasIt) {
  struct Case {
    std::u16string face;
    BYTE asked;
    BYTE realised;
  };
  // A charset the face lacks falls back to ANSI, and so does DEFAULT_CHARSET. Arabic shows both
  // sides: Liberation Sans answers with ANSI, DejaVu Sans with Arabic.
  const Case cases[] = {
      {u"Liberation Sans", ANSI_CHARSET, ANSI_CHARSET},
      {u"Liberation Sans", RUSSIAN_CHARSET, RUSSIAN_CHARSET},
      {u"Liberation Sans", DEFAULT_CHARSET, ANSI_CHARSET},
      {u"Liberation Sans", ARABIC_CHARSET, ANSI_CHARSET},
      {u"DejaVu Sans", ARABIC_CHARSET, ARABIC_CHARSET},
  };
  for (const Case& c : cases) {
    TEXTMETRICA tm;
    // The realised charset is read through the text metrics, which is where a caller would see it.
    ASSERT_TRUE(GetTextMetricsA(TRealizedFont::Realize(Font(c.face, -1000, FW_NORMAL, false, c.asked)), tm));
    EXPECT_EQ(tm.tmCharSet, c.realised) << Narrow(c.face) << " asked " << static_cast<int>(c.asked);
  }
}

TEST(TRealizedFontTest, TheSystemFontIsSystemInTheAnsiCharset) {
  const HFONT system = GetStockFont(SYSTEM_FONT);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(FaceNameOf(system->LogFont), u"System");
  EXPECT_EQ(system->LogFont.lfCharSet, ANSI_CHARSET);
  TEXTMETRICA tm;
  // "System" is not among the installed names, so these metrics come from a fallback face, and the
  // charset must still be ANSI.
  ASSERT_TRUE(GetTextMetricsA(TRealizedFont::Realize(system->LogFont), tm));
  EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
  EXPECT_EQ(GetStockFont(0), nullptr);
}

TEST(TRealizedFontTest, FontObjectsKeepTheirLogicalFont) {
  // The byte 0xE9 must become U+00E9 although the font asks for the Russian charset, in whose code
  // page it would be a Cyrillic letter. The conversion of the name thus does not follow lfCharSet.
  LOGFONTA a = FontA("Caf\xE9 Sans", RUSSIAN_CHARSET);
  a.lfHeight = -13;
  a.lfWeight = FW_BOLD;
  const HFONT font = CreateFontIndirectA(a);
  EXPECT_EQ(FaceNameOf(font->LogFont), u"Caf\u00E9 Sans");
  EXPECT_EQ(font->LogFont.lfHeight, -13);
  EXPECT_EQ(font->LogFont.lfWeight, FW_BOLD);
  EXPECT_EQ(font->LogFont.lfCharSet, RUSSIAN_CHARSET);
  // A face field without its terminating zero is read as 31 characters.
  LOGFONTW full;
  // Fills the whole field, leaving no zero in it, so the reader has to stop by the field's size.
  std::fill(std::begin(full.lfFaceName), std::end(full.lfFaceName), u'x');
  EXPECT_EQ(FaceNameOf(full).size(), 31u);
}

// Table data ------------------------------------------------------------------


TEST(GetFontDataTest, TablesAreTheBytesOfTheFontFile) {
  for (const std::u16string face : {u"Liberation Sans", u"Arial", u"DejaVu Sans"}) {
    SCOPED_TRACE(Narrow(face));
    const TRealizedFont font = TRealizedFont::Realize(Font(face));
    ASSERT_NE(font.Face(), nullptr);
    // The expected bytes come from the file of the realised face. For Arial that is the Liberation
    // Sans file, so a Windows name yields the tables of its substitute.
    const std::string file = test::ReadFileBytes(font.Face()->Path());
    for (const char* tag : {"head", "cmap"}) {
      const std::string expected = TableBytes(file, tag);
      // TableBytes gives an empty string for a missing table, and without this check the
      // comparison could succeed on nothing.
      ASSERT_FALSE(expected.empty());
      const DWORD gdiTag = Tag(tag);
      ASSERT_EQ(GetFontData(font, gdiTag, 0, nullptr, 0), expected.size());
      std::string got(expected.size(), '\0');
      ASSERT_EQ(GetFontData(font, gdiTag, 0, got.data(), static_cast<DWORD>(got.size())), expected.size());
      EXPECT_TRUE(got == expected) << tag << " differs from the file";
    }
    // A tag of zero stands for the whole file instead of one table.
    EXPECT_EQ(GetFontData(font, 0, 0, nullptr, 0), file.size());
  }
}

TEST(GetFontDataTest, OffsetsLengthsAndMissingTables) {
  const TRealizedFont font = TRealizedFont::Realize(Font(u"Liberation Sans"));
  ASSERT_NE(font.Face(), nullptr);
  const std::string head = TableBytes(test::ReadFileBytes(font.Face()->Path()), "head");
  // The offsets below are chosen around this length of 54.
  ASSERT_EQ(head.size(), 54u);
  char part[8];
  // Reads eight bytes from within the table; the result is the number of bytes copied.
  EXPECT_EQ(GetFontData(font, Tag("head"), 4, part, sizeof part), 8u);
  EXPECT_EQ(std::string(part, 8), head.substr(4, 8));
  EXPECT_EQ(GetFontData(font, Tag("head"), 50, part, sizeof part), 4u) << "a read stops at the table's end";
  // Without a buffer the result is what remains after the offset: 54 - 50 = 4. An offset exactly
  // at the end leaves 0 and is still valid, while 55 lies beyond the table and is an error.
  EXPECT_EQ(GetFontData(font, Tag("head"), 50, nullptr, 0), 4u);
  EXPECT_EQ(GetFontData(font, Tag("head"), 54, nullptr, 0), 0u);
  EXPECT_EQ(GetFontData(font, Tag("head"), 55, nullptr, 0), GDI_ERROR);
  // These fonts keep their outlines in glyf, so there is no CFF table. A missing table is reported
  // as GDI_ERROR, which keeps it apart from a valid result of 0.
  EXPECT_EQ(GetFontData(font, Tag("CFF "), 0, nullptr, 0), GDI_ERROR);
  EXPECT_EQ(GetFontData(font, Tag("zzzz"), 0, part, sizeof part), GDI_ERROR);
  // A default-constructed font has no face to read from and must give the error value too.
  EXPECT_EQ(GetFontData(TRealizedFont(), Tag("head"), 0, nullptr, 0), GDI_ERROR);
  // Every table the subset writers fetch is there.
  for (const char* tag : {"cmap", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post", "prep"}) {
    EXPECT_NE(GetFontData(font, Tag(tag), 0, nullptr, 0), GDI_ERROR) << tag;
  }
}

}  // namespace
}  // namespace kelvo
