// Faces whose tables contradict their lengths or each other: every reader
// and writer fails with its message, never with a crash or a read past the
// data.
#include <gtest/gtest.h>

#include <memory>

#include "fonts/TAnsiFontSubset.h"
#include "fonts/TTTFData.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"
#include "tests/fonts/FontFixture.h"

namespace kelvo {
namespace {

using test::TBytes;
using test::TTableMap;

const std::string kFormat = "Incorrect or unknown font format";
const std::string kOffset = "Offset Error";

// The message of the glyph-preserving subset of the text, and of the
// single-byte subset of the same codes.
std::pair<std::string, std::string> Messages(const TTableMap& tables, std::u16string_view text) {
  std::pair<std::string, std::string> result{"no exception", "no exception"};
  const auto source = std::make_shared<test::TMapFontTables>(tables);
  try {
    TTTFData data(source, "Test", 0, true);
    for (char16_t c : text) data.UseCharGlyph(c);
    TMemoryStream stream;
    data.SaveFontSubset(stream);
  } catch (const Exception& e) {
    result.first = e.Message();
  }
  try {
    TMemoryStream stream;
    const std::vector<std::uint16_t> codes(text.begin(), text.end());
    SaveAnsiFontSubset(*source, stream, codes);
  } catch (const Exception& e) {
    result.second = e.Message();
  }
  return result;
}

struct TFace {
  test::TTestFace Face;
  std::uint16_t A, B, Accent, Accented;
  TFace() {
    A = Face.AddSimple();
    B = Face.AddSimple();
    Accent = Face.AddSimple();
    Accented = Face.AddComposite({{A}, {Accent}});
    Face.Map(u'A', A);
    Face.Map(u'B', B);
    Face.Map(u'C', Accented);
  }
};

// A composite glyph's description with its first component changed.
TTableMap WithComponent(std::uint16_t component) {
  TFace f;
  TTableMap t = f.Face.Tables();
  // Glyph 4 (the accented letter) starts at loca[4]; its first record's
  // glyphIndex is 12 bytes in.
  const std::size_t at = 2u * test::Be16(t["loca"], 8);
  test::PutBe16(t["glyf"], at + 12, component);
  return t;
}

TEST(MalformedFontTest, GlyphTablesAndComposites) {
  TFace f;
  const TTableMap good = f.Face.Tables();
  ASSERT_EQ(Messages(good, u"ABC"), std::make_pair(std::string("no exception"), std::string("no exception")));
  auto changed = [&](const char* tag, std::size_t at, std::uint16_t value) {
    TTableMap t = good;
    test::PutBe16(t[tag], at, value);
    return t;
  };
  auto cut = [&](const char* tag, std::size_t size) {
    TTableMap t = good;
    t[tag].resize(size);
    return t;
  };
  // A composite whose components include a composite that points back.
  const TTableMap twoGlyphLoop = [&] {
    test::TTestFace face;
    const std::uint16_t a = face.AddSimple();
    const std::uint16_t first = face.AddComposite({{a}, {3}});
    face.AddComposite({{first}});  // glyph 3
    face.Map(u'A', a);
    face.Map(u'B', a);
    face.Map(u'C', first);
    return face.Tables();
  }();
  const std::size_t accented = 2u * test::Be16(good.at("loca"), 8);
  struct Case {
    const char* Name;
    TTableMap Tables;
    std::string Unicode, Ansi;
  };
  const std::vector<Case> cases = {
      {"loca out of order", changed("loca", 4, 0x7000), kFormat, kOffset},
      {"loca past glyf", changed("loca", 2 * f.Face.GlyphCount(), 0x7000), kFormat, kOffset},
      {"loca with too few entries", cut("loca", 2 * f.Face.GlyphCount()), kFormat, kOffset},
      {"a composite that contains itself", WithComponent(f.Accented), kFormat, kOffset},
      {"a loop through two composites", twoGlyphLoop, kFormat, kOffset},
      {"a component record past its description", changed("glyf", accented + 10, 0x0021 | 0x0080), kFormat, kOffset},
      {"a composite of no records", changed("loca", 10, static_cast<std::uint16_t>(test::Be16(good.at("loca"), 8) + 5)),
       kFormat, kOffset},
      {"a component the face does not have", WithComponent(999), "no exception", "no exception"},
      {"subtable offset past cmap", changed("cmap", 8, 0x7000), kFormat, kOffset},
      {"head cut", cut("head", 50), kFormat, kOffset},
      {"post cut", cut("post", 15), "no exception", kOffset},
      {"numberOfHMetrics 0", changed("hhea", 34, 0), kFormat, kOffset},
  };
  for (const Case& c : cases) {
    const auto [unicode, ansi] = Messages(c.Tables, u"ABC");
    EXPECT_EQ(unicode, c.Unicode) << c.Name;
    EXPECT_EQ(ansi, c.Ansi) << c.Name;
  }
}

// Runs everything over the tables; only the readers' own exceptions may
// leave.
void Exercise(const TTableMap& tables) {
  const auto source = std::make_shared<test::TMapFontTables>(tables);
  try {
    TTTFData data(source, "Test", 0, true);
    for (const TTTFCharRecord& r : data.Chars())
      if (r.Code < 0x300) data.UseCharGlyph(r.Code);
    data.FindCharByGlyph(3);
    TMemoryStream stream;
    data.SaveFontSubset(stream);
    data.GetWidthsArray();
    data.SaveToUnicodeCMap("F0", stream);
  } catch (const Exception&) {
  }
  try {
    TMemoryStream stream;
    std::vector<std::uint16_t> codes;
    for (std::uint16_t c = 32; c < 256; ++c) codes.push_back(c);
    SaveAnsiFontSubset(*source, stream, codes);
  } catch (const Exception&) {
  }
}

TEST(MalformedFontTest, CutAndDamagedTablesNeverCrash) {
  std::vector<TTableMap> faces = {TFace().Face.Tables(), test::ReadSfntTables(test::ReadBinaryFile(test::kLiberationSans))};
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  int runs = 0;
  for (const TTableMap& face : faces) {
    for (const auto& [tag, data] : face) {
      if (data.empty()) continue;
      for (std::size_t size : {std::size_t{0}, std::size_t{1}, data.size() / 2, data.size() - 1}) {
        TTableMap t = face;
        t[tag].resize(size);
        Exercise(t);
        ++runs;
      }
      const int damages = face.size() > 20 ? 4 : 24;  // fewer over the big face
      for (int d = 0; d < damages; ++d) {
        TTableMap t = face;
        TBytes& bytes = t[tag];
        for (int k = 0; k < 4; ++k) bytes[next() % bytes.size()] = static_cast<std::uint8_t>(next());
        Exercise(t);
        ++runs;
      }
    }
  }
  EXPECT_GT(runs, 100);
}

}  // namespace
}  // namespace kelvo
