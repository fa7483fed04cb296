#include "tests/fonts/FontFixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/fonts/FontTypes.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/TempDir.h"

namespace kelvo::test {

namespace {

void Put16(TBytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
void Put32(TBytes& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v >> 16));
  Put16(out, static_cast<std::uint16_t>(v));
}
void PutBe32(TBytes& data, std::size_t at, std::uint32_t v) {
  PutBe16(data, at, static_cast<std::uint16_t>(v >> 16));
  PutBe16(data, at + 2, static_cast<std::uint16_t>(v));
}

std::uint32_t Checksum(const TBytes& data) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < data.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < data.size() ? data[i + k] : 0);
    sum += word;
  }
  return sum;
}

std::string TagText(std::uint32_t tag) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text.push_back(static_cast<char>((tag >> shift) & 0xFF));
  return text;
}

// Component record flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kArgsAreXYValues = 0x0002;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;
constexpr std::uint16_t kOne = 0x4000;  // 1.0 in F2Dot14

struct TFreeTypeFace {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  ~TFreeTypeFace() {
    if (Face != nullptr) FT_Done_Face(Face);
    if (Library != nullptr) FT_Done_FreeType(Library);
  }
};

}  // namespace

std::uint16_t Be16(std::span<const std::uint8_t> data, std::size_t at) {
  return static_cast<std::uint16_t>((data[at] << 8) | data[at + 1]);
}
std::uint32_t Be32(std::span<const std::uint8_t> data, std::size_t at) {
  return (static_cast<std::uint32_t>(Be16(data, at)) << 16) | Be16(data, at + 2);
}
void PutBe16(TBytes& data, std::size_t at, std::uint16_t value) {
  data[at] = static_cast<std::uint8_t>(value >> 8);
  data[at + 1] = static_cast<std::uint8_t>(value);
}

TBytes ReadBinaryFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path << " (scripts/install-deps.sh installs the faces the tests read)";
    return {};
  }
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TTableMap ReadSfntTables(const TBytes& file, unsigned face) {
  TTableMap tables;
  if (file.size() < 12) return tables;
  std::size_t start = 0;
  if (Be32(file, 0) == 0x74746366) start = Be32(file, 12 + 4 * face);
  const std::size_t count = Be16(file, start + 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = start + 12 + 16 * i;
    const std::size_t offset = Be32(file, entry + 8);
    const std::size_t length = Be32(file, entry + 12);
    tables[TagText(Be32(file, entry))] = TBytes(file.begin() + static_cast<std::ptrdiff_t>(offset),
                                                 file.begin() + static_cast<std::ptrdiff_t>(offset + length));
  }
  return tables;
}

TBytes BuildSfntFile(const TTableMap& tables) {
  const auto count = static_cast<std::uint16_t>(tables.size());
  std::uint16_t selector = 0;
  while ((2u << selector) <= count) ++selector;
  TBytes file;
  Put32(file, 0x00010000);
  Put16(file, count);
  Put16(file, static_cast<std::uint16_t>(16u << selector));
  Put16(file, selector);
  Put16(file, static_cast<std::uint16_t>(16 * count - (16u << selector)));
  std::size_t offset = 12 + 16 * tables.size();
  std::size_t head = 0;
  for (const auto& [tag, data] : tables) {
    for (char c : tag) file.push_back(static_cast<std::uint8_t>(c));
    Put32(file, Checksum(data));
    Put32(file, static_cast<std::uint32_t>(offset));
    Put32(file, static_cast<std::uint32_t>(data.size()));
    if (tag == "head") head = offset;
    offset += (data.size() + 3) & ~std::size_t{3};
  }
  for (const auto& [tag, data] : tables) {
    file.insert(file.end(), data.begin(), data.end());
    while (file.size() % 4 != 0) file.push_back(0);
  }
  if (head != 0 && tables.at("head").size() >= 12) {
    PutBe32(file, head + 8, 0);
    PutBe32(file, head + 8, 0xB1B0AFBA - Checksum(file));
  }
  return file;
}

TSfntView ParseSfnt(const TBytes& file) {
  TSfntView view;
  if (file.size() < 12) {
    ADD_FAILURE() << "a font of " << file.size() << " bytes";
    return view;
  }
  view.NumTables = Be16(file, 4);
  view.SearchRange = Be16(file, 6);
  view.EntrySelector = Be16(file, 8);
  view.RangeShift = Be16(file, 10);
  for (std::size_t i = 0; i < view.NumTables; ++i) {
    const std::size_t at = 12 + 16 * i;
    if (at + 16 > file.size()) {
      ADD_FAILURE() << "directory past the font's end";
      break;
    }
    TDirectoryEntry e{TagText(Be32(file, at)), Be32(file, at + 4), Be32(file, at + 8), Be32(file, at + 12)};
    if (std::size_t{e.Offset} + e.Length > file.size()) {
      ADD_FAILURE() << e.Tag << " lies past the font's end";
      continue;
    }
    view.Directory.push_back(e);
    view.Tables[e.Tag] = TBytes(file.begin() + e.Offset, file.begin() + e.Offset + e.Length);
  }
  return view;
}

DWORD TMapFontTables::GetFontData(DWORD table, DWORD offset, void* buffer, DWORD length) const {
  ++calls_;
  std::string tag;
  for (int shift = 0; shift < 32; shift += 8) tag.push_back(static_cast<char>((table >> shift) & 0xFF));
  const auto found = tables_.find(tag);
  if (found == tables_.end() || offset > found->second.size()) return GDI_ERROR;
  const auto available = static_cast<DWORD>(found->second.size() - offset);
  if (buffer == nullptr || length == 0) return available;
  const DWORD count = std::min(length, available);
  std::copy_n(found->second.begin() + offset, count, static_cast<std::uint8_t*>(buffer));
  return count;
}

TBytes Format4(const std::vector<TSegment>& segments, const std::vector<std::uint16_t>& glyphIds) {
  const auto n = static_cast<std::uint16_t>(segments.size());
  std::uint16_t selector = 0;
  while ((2u << selector) <= n) ++selector;
  TBytes t;
  Put16(t, 4);
  Put16(t, static_cast<std::uint16_t>(16 + 8 * n + 2 * glyphIds.size()));
  Put16(t, 0);
  Put16(t, static_cast<std::uint16_t>(2 * n));
  Put16(t, static_cast<std::uint16_t>(2u << selector));
  Put16(t, selector);
  Put16(t, static_cast<std::uint16_t>(2 * n - (2u << selector)));
  for (const TSegment& s : segments) Put16(t, s.End);
  Put16(t, 0);
  for (const TSegment& s : segments) Put16(t, s.Start);
  for (const TSegment& s : segments) Put16(t, s.Delta);
  for (const TSegment& s : segments) Put16(t, s.RangeOffset);
  for (std::uint16_t g : glyphIds) Put16(t, g);
  return t;
}

TBytes CmapTable(const std::vector<TEncodingRecord>& records, const std::vector<TBytes>& subtables) {
  TBytes t;
  Put16(t, 0);
  Put16(t, static_cast<std::uint16_t>(records.size()));
  std::vector<std::uint32_t> offsets;
  std::uint32_t offset = static_cast<std::uint32_t>(4 + 8 * records.size());
  for (const TBytes& s : subtables) {
    offsets.push_back(offset);
    offset += static_cast<std::uint32_t>(s.size());
  }
  for (const TEncodingRecord& r : records) {
    Put16(t, r.Platform);
    Put16(t, r.Encoding);
    Put32(t, offsets[r.Subtable]);
  }
  for (const TBytes& s : subtables) t.insert(t.end(), s.begin(), s.end());
  return t;
}

TTestFace::TTestFace() { AddSimple(600); }

std::uint16_t TTestFace::AddSimple(std::uint16_t advance, std::size_t instructionBytes) {
  // A triangle whose width tells the glyphs apart: 100 units plus 10 per
  // index.
  const auto index = static_cast<std::uint16_t>(glyphs_.size());
  const auto width = static_cast<std::int16_t>(100 + 10 * index);
  TBytes d;
  Put16(d, 1);
  Put16(d, 0);
  Put16(d, 0);
  Put16(d, static_cast<std::uint16_t>(width));
  Put16(d, 600);
  Put16(d, 2);  // endPtsOfContours
  const std::size_t pairs = instructionBytes / 3;
  Put16(d, static_cast<std::uint16_t>(3 * pairs));  // instructionLength
  for (std::size_t i = 0; i < pairs; ++i) d.insert(d.end(), {0xB0, 0x00, 0x21});  // PUSHB 0, POP
  d.insert(d.end(), {1, 1, 1});
  for (std::int16_t x : {std::int16_t{0}, width, static_cast<std::int16_t>(-width / 2)}) Put16(d, static_cast<std::uint16_t>(x));
  for (std::int16_t y : {std::int16_t{0}, std::int16_t{0}, std::int16_t{600}}) Put16(d, static_cast<std::uint16_t>(y));
  glyphs_.push_back(d);
  advances_.push_back(advance);
  return index;
}

std::uint16_t TTestFace::AddEmpty(std::uint16_t advance) {
  glyphs_.emplace_back();
  advances_.push_back(advance);
  return static_cast<std::uint16_t>(glyphs_.size() - 1);
}

std::uint16_t TTestFace::AddComposite(const std::vector<TComponent>& components, std::uint16_t advance) {
  TBytes d;
  Put16(d, 0xFFFF);
  Put16(d, 0);
  Put16(d, 0);
  Put16(d, 1000);
  Put16(d, 1000);
  for (std::size_t i = 0; i < components.size(); ++i) {
    const TComponent& c = components[i];
    std::uint16_t flags = kArgsAreWords | kArgsAreXYValues | c.Transform;
    if (i + 1 < components.size()) flags |= kMoreComponents;
    Put16(d, flags);
    Put16(d, c.Glyph);
    Put16(d, static_cast<std::uint16_t>(10 * i));  // dx
    Put16(d, 0);                                  // dy
    if (c.Transform == kHaveScale) Put16(d, kOne);
    if (c.Transform == kHaveXYScale) {
      Put16(d, kOne);
      Put16(d, kOne);
    }
    if (c.Transform == kHaveTwoByTwo) {
      Put16(d, kOne);
      Put16(d, 0);
      Put16(d, 0);
      Put16(d, kOne);
    }
  }
  glyphs_.push_back(d);
  advances_.push_back(advance);
  return static_cast<std::uint16_t>(glyphs_.size() - 1);
}

TBytes TTestFace::Description(std::uint16_t glyph) const {
  TBytes d = glyphs_[glyph];
  if (!LongLoca && d.size() % 2 != 0) d.push_back(0);
  return d;
}

TTableMap TTestFace::Tables() const {
  TTableMap t;
  const auto count = static_cast<std::uint16_t>(glyphs_.size());
  const std::uint16_t longMetrics = LongMetrics == 0 ? count : LongMetrics;

  TBytes glyf, loca;
  for (const TBytes& d : glyphs_) {
    LongLoca ? Put32(loca, static_cast<std::uint32_t>(glyf.size())) : Put16(loca, static_cast<std::uint16_t>(glyf.size() / 2));
    glyf.insert(glyf.end(), d.begin(), d.end());
    if (!LongLoca && glyf.size() % 2 != 0) glyf.push_back(0);
  }
  LongLoca ? Put32(loca, static_cast<std::uint32_t>(glyf.size())) : Put16(loca, static_cast<std::uint16_t>(glyf.size() / 2));
  t["glyf"] = glyf;
  t["loca"] = loca;

  TBytes head;
  Put32(head, 0x00010000);
  Put32(head, 0x00010000);
  Put32(head, 0);
  Put32(head, 0x5F0F3CF5);
  Put16(head, 0x000B);
  Put16(head, UnitsPerEm);
  // Created and modified at the start of 2024, in seconds since 1904.
  for (int i = 0; i < 2; ++i) {
    Put32(head, 0);
    Put32(head, 3786912000u);
  }
  for (std::uint16_t v : {0, 0, 1000, 1000, 0, 8, 2}) Put16(head, v);
  Put16(head, LongLoca ? 1 : 0);
  Put16(head, 0);
  t["head"] = head;

  TBytes hhea;
  Put32(hhea, 0x00010000);
  for (std::uint16_t v : std::initializer_list<std::uint16_t>{800, static_cast<std::uint16_t>(-200), 0, 1000, 0, 0, 1000, 1, 0, 0, 0, 0, 0, 0, 0}) Put16(hhea, v);
  Put16(hhea, longMetrics);
  t["hhea"] = hhea;

  TBytes maxp;
  Put32(maxp, 0x00010000);
  for (std::uint16_t v : std::initializer_list<std::uint16_t>{count, 3, 1, 12, 4, 2, 0, 0, 0, 0, 8, 0xFFFF, 0xFFFF, 3}) Put16(maxp, v);
  t["maxp"] = maxp;

  TBytes hmtx;
  for (std::size_t g = 0; g < glyphs_.size(); ++g) {
    if (g < longMetrics) Put16(hmtx, advances_[g]);
    Put16(hmtx, 0);
  }
  t["hmtx"] = hmtx;

  TBytes post;
  Put32(post, 0x00030000);
  Put32(post, 0);
  Put16(post, static_cast<std::uint16_t>(-100));
  Put16(post, 50);
  Put32(post, FixedPitch ? 1 : 0);
  post.resize(32, 0);
  t["post"] = post;

  TBytes name;
  Put16(name, 0);
  Put16(name, 0);
  Put16(name, 6);
  t["name"] = name;

  t["cvt "] = {0x00, 0x10, 0x00, 0x20};
  t["fpgm"] = {0xB0, 0x01, 0x21};  // PUSHB 1, POP
  t["prep"] = {0xB0, 0x01, 0x21};

  std::vector<TSegment> segments;
  for (const auto& [code, glyph] : codes_) {
    if (!segments.empty() && segments.back().End + 1 == code &&
        static_cast<std::uint16_t>(segments.back().Delta + code) == glyph) {
      segments.back().End = code;
      continue;
    }
    segments.push_back({code, code, static_cast<std::uint16_t>(glyph - code), 0});
  }
  segments.push_back({0xFFFF, 0xFFFF, 1, 0});
  t["cmap"] = CmapTable({{3, 1, 0}}, {Format4(segments)});
  return t;
}

::testing::AssertionResult LoadsInFreeType(const TBytes& font) {
  TFreeTypeFace ft;
  if (FT_Init_FreeType(&ft.Library) != 0) return ::testing::AssertionFailure() << "FreeType does not start";
  FT_Error error = FT_New_Memory_Face(ft.Library, font.data(), static_cast<FT_Long>(font.size()), 0, &ft.Face);
  if (error != 0) return ::testing::AssertionFailure() << "FreeType refuses the font: error " << error;
  for (FT_Long g = 0; g < ft.Face->num_glyphs; ++g) {
    error = FT_Load_Glyph(ft.Face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
    if (error != 0) return ::testing::AssertionFailure() << "FreeType cannot load glyph " << g << ": error " << error;
  }
  if (FT_Set_Pixel_Sizes(ft.Face, 0, 16) != 0) return ::testing::AssertionFailure() << "FreeType cannot size the font";
  for (FT_Long g = 0; g < ft.Face->num_glyphs; ++g) {
    error = FT_Load_Glyph(ft.Face, static_cast<FT_UInt>(g), FT_LOAD_DEFAULT);
    if (error != 0) return ::testing::AssertionFailure() << "FreeType cannot hint glyph " << g << ": error " << error;
  }
  return ::testing::AssertionSuccess();
}

std::uint16_t FreeTypeGlyphOf(const TBytes& font, char32_t c) {
  TFreeTypeFace ft;
  if (FT_Init_FreeType(&ft.Library) != 0 ||
      FT_New_Memory_Face(ft.Library, font.data(), static_cast<FT_Long>(font.size()), 0, &ft.Face) != 0 ||
      FT_Select_Charmap(ft.Face, FT_ENCODING_UNICODE) != 0) {
    ADD_FAILURE() << "FreeType refuses the font";
    return 0;
  }
  return static_cast<std::uint16_t>(FT_Get_Char_Index(ft.Face, c));
}

std::vector<std::uint16_t> GlyphClosure(const TBytes& font, std::uint16_t glyph) {
  std::vector<std::uint16_t> result;
  TFreeTypeFace ft;
  if (FT_Init_FreeType(&ft.Library) != 0 ||
      FT_New_Memory_Face(ft.Library, font.data(), static_cast<FT_Long>(font.size()), 0, &ft.Face) != 0) {
    ADD_FAILURE() << "FreeType refuses the font";
    return result;
  }
  std::vector<std::uint16_t> pending = {glyph};
  while (!pending.empty()) {
    const std::uint16_t g = pending.back();
    pending.pop_back();
    if (std::find(result.begin(), result.end(), g) != result.end()) continue;
    result.push_back(g);
    if (FT_Load_Glyph(ft.Face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE) != 0) continue;
    if (ft.Face->glyph->format != FT_GLYPH_FORMAT_COMPOSITE) continue;
    for (FT_UInt i = 0; i < ft.Face->glyph->num_subglyphs; ++i) {
      FT_Int index, flags, arg1, arg2;
      FT_Matrix transform;
      if (FT_Get_SubGlyph_Info(ft.Face->glyph, i, &index, reinterpret_cast<FT_UInt*>(&flags), &arg1, &arg2, &transform) == 0)
        pending.push_back(static_cast<std::uint16_t>(index));
    }
  }
  return result;
}

std::vector<int> GlyphPoints(const TBytes& font) {
  std::vector<int> points;
  TFreeTypeFace ft;
  if (FT_Init_FreeType(&ft.Library) != 0 ||
      FT_New_Memory_Face(ft.Library, font.data(), static_cast<FT_Long>(font.size()), 0, &ft.Face) != 0) {
    ADD_FAILURE() << "FreeType refuses the font";
    return points;
  }
  for (FT_Long g = 0; g < ft.Face->num_glyphs; ++g) {
    if (FT_Load_Glyph(ft.Face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
      points.push_back(-1);
      continue;
    }
    points.push_back(ft.Face->glyph->outline.n_points);
  }
  return points;
}

::testing::AssertionResult LoadsInFontTools(const TBytes& font) {
  TempDir dir;
  const std::string path = dir.File("font.ttf");
  WriteFileBytes(path, std::string(font.begin(), font.end()));
  const CommandResult list = RunCommand({"ttx", "-l", path});
  if (list.ExitCode != 0 || list.Output.find("glyf") == std::string::npos)
    return ::testing::AssertionFailure() << "ttx -l (exit " << list.ExitCode << "):\n" << list.Output;
  const CommandResult check = RunCommand({KELVO_FONTTOOLS_PYTHON, KELVO_FONT_CHECK_SCRIPT, path});
  if (check.ExitCode != 0 || check.Output != "ok\n")
    return ::testing::AssertionFailure() << "fontTools (exit " << check.ExitCode << "):\n" << check.Output;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult LoadsInReaders(const TBytes& font) {
  auto freetype = LoadsInFreeType(font);
  if (!freetype) return freetype;
  return LoadsInFontTools(font);
}

}  // namespace kelvo::test
