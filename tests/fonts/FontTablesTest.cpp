// Where the readers get a face's tables, and the sfnt writer under the two
// subset writers.
#include <gtest/gtest.h>

#include "fonts/FontErrors.h"
#include "fonts/GdiFontTables.h"
#include "fonts/MemoryFontTables.h"
#include "fonts/SfntWriter.h"
#include "platform/base/Exception.h"
#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontTypes.h"
#include "tests/fonts/FontFixture.h"

namespace kelvo {
namespace {

using test::TBytes;

TEST(FontTablesTest, MemoryTablesAnswerAsGetFontData) {
  const TBytes file = test::ReadBinaryFile(test::kLiberationSans);
  const test::TTableMap expected = test::ReadSfntTables(file);
  const TMemoryFontTables tables(file);
  ASSERT_TRUE(tables.HasTables());
  const DWORD head = GdiTableTag("head");
  EXPECT_EQ(tables.GetFontData(head, 0, nullptr, 0), 54u);
  EXPECT_EQ(tables.GetFontData(head, 50, nullptr, 0), 4u);
  EXPECT_EQ(tables.GetFontData(head, 55, nullptr, 0), GDI_ERROR);
  EXPECT_EQ(tables.GetFontData(GdiTableTag("CFF "), 0, nullptr, 0), GDI_ERROR);
  EXPECT_EQ(tables.GetFontData(0, 0, nullptr, 0), file.size());
  std::uint8_t bytes[8] = {};
  EXPECT_EQ(tables.GetFontData(head, 50, bytes, 8), 4u) << "copies no more than the table holds";
  EXPECT_EQ(TBytes(bytes, bytes + 4), TBytes(expected.at("head").begin() + 50, expected.at("head").end()));
  EXPECT_EQ(FetchFontTable(tables, GdiTableTag("cmap")), expected.at("cmap"));
  EXPECT_FALSE(tables.FixedPitch());
  EXPECT_TRUE(TMemoryFontTables(test::ReadBinaryFile(test::kDejaVuSansMono)).FixedPitch());
}

TEST(FontTablesTest, OneFaceOfACollection) {
  const TBytes file = test::ReadBinaryFile(test::kWenQuanYi);
  for (unsigned face : {0u, 1u}) {
    const TMemoryFontTables tables(file, face);
    EXPECT_EQ(FetchFontTable(tables, GdiTableTag("name")), test::ReadSfntTables(file, face).at("name"));
  }
  EXPECT_FALSE(TMemoryFontTables(file, 2).HasTables());
}

TEST(FontTablesTest, BytesThatAreNoFontHaveNoTables) {
  TBytes file = test::ReadBinaryFile(test::kLiberationSans);
  const std::vector<TBytes> cases = {
      {},
      TBytes(file.begin(), file.begin() + 11),
      TBytes(file.begin(), file.begin() + 100),  // the directory is cut
  };
  for (const TBytes& bytes : cases) {
    const TMemoryFontTables tables(bytes);
    EXPECT_FALSE(tables.HasTables());
    try {
      FetchFontTable(tables, GdiTableTag("head"));
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Cannot recieve data from font");
    }
  }
  // A table that runs past the file is one the face lacks; the others stay.
  const TBytes cut(file.begin(), file.end() - 1);
  const TMemoryFontTables tables(cut);
  EXPECT_NE(tables.GetFontData(GdiTableTag("head"), 0, nullptr, 0), GDI_ERROR);
  int missing = 0;
  for (const auto& [tag, data] : test::ReadSfntTables(file)) {
    const DWORD gdiTag = GdiTableTag(
        {tag[0], tag[1], tag[2], tag[3], 0});
    missing += tables.GetFontData(gdiTag, 0, nullptr, 0) == GDI_ERROR;
  }
  EXPECT_EQ(missing, 1);
}

TEST(FontTablesTest, InstalledFacesThroughGdi) {
  // Arial is served by Liberation Sans under the tests' configuration.
  for (const char* name : {"Liberation Sans", "Arial"}) {
    SCOPED_TRACE(name);
    const TGdiFontTables tables(name, 0, DEFAULT_CHARSET);
    EXPECT_EQ(FetchFontTable(tables, GdiTableTag("hmtx")),
              test::ReadSfntTables(test::ReadBinaryFile(test::kLiberationSans)).at("hmtx"));
    EXPECT_FALSE(tables.FixedPitch());
  }
  EXPECT_TRUE(TGdiFontTables("DejaVu Sans Mono", 0, DEFAULT_CHARSET).FixedPitch());
  // The bold style opens the bold file.
  const TGdiFontTables bold("Liberation Sans", kStyleBold, DEFAULT_CHARSET);
  EXPECT_EQ(FetchFontTable(bold, GdiTableTag("head")),
            test::ReadSfntTables(test::ReadBinaryFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"))
                .at("head"));

  const LOGFONTA lf = TGdiFontTables::LogFontOf(std::string(40, 'x'), kStyleBold | kStyleItalic | kStyleStrikeOut, 0);
  EXPECT_EQ(lf.lfHeight, -10);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_EQ(lf.lfStrikeOut, 1);
  EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, 'x')) << "cut to what the structure holds";
}

TEST(FontTablesTest, TableChecksum) {
  struct Case {
    TBytes Data;
    std::uint32_t Sum;
  };
  const std::vector<Case> cases = {
      {{}, 0},
      {{0x01}, 0x01000000},
      {{0x01, 0x02, 0x03, 0x04}, 0x01020304},
      {{0x01, 0x02, 0x03, 0x04, 0x05}, 0x06020304},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02}, 0x00000001},  // modulo 2^32
  };
  for (const Case& c : cases) EXPECT_EQ(TableChecksum(c.Data), c.Sum);
}

TEST(FontTablesTest, WriterSortsTheDirectoryAndKeepsTheDataOrder) {
  const TBytes head = test::TTestFace().Tables().at("head");
  for (auto layout : {TSfntWriter::TLayout::kAligned, TSfntWriter::TLayout::kPacked}) {
    TSfntWriter writer(layout);
    writer.AddTable(SfntTag("zzzz"), {1, 2, 3});
    writer.AddTable(SfntTag("head"), head);
    writer.AddTable(SfntTag("aaaa"), {4, 5, 6, 7, 8});
    const TBytes file = writer.Build();
    const test::TSfntView view = test::ParseSfnt(file);
    EXPECT_EQ(view.NumTables, 3);
    EXPECT_EQ(view.SearchRange, 32);
    EXPECT_EQ(view.EntrySelector, 1);
    EXPECT_EQ(view.RangeShift, 16);
    ASSERT_EQ(view.Directory.size(), 3u);
    EXPECT_EQ(view.Directory[0].Tag, "aaaa");
    EXPECT_EQ(view.Directory[1].Tag, "head");
    EXPECT_EQ(view.Directory[2].Tag, "zzzz");
    const bool aligned = layout == TSfntWriter::TLayout::kAligned;
    EXPECT_EQ(view.Directory[2].Offset, 60u);
    EXPECT_EQ(view.Directory[1].Offset, aligned ? 64u : 63u);
    EXPECT_EQ(view.Directory[0].Offset, aligned ? 120u : 117u);
    EXPECT_EQ(view.Directory[0].Checksum, 0x04050607u + 0x08000000u);
    // The head checksum is taken with checkSumAdjustment at 0, and the
    // adjustment makes everything sum to the magic number.
    TBytes headWritten = view.Tables.at("head");
    const std::uint32_t adjustment = test::Be32(headWritten, 8);
    test::PutBe16(headWritten, 8, 0);
    test::PutBe16(headWritten, 10, 0);
    EXPECT_EQ(view.Directory[1].Checksum, TableChecksum(headWritten));
    std::uint32_t sum = TableChecksum(std::span<const std::uint8_t>(file).first(12 + 3 * 16));
    for (const auto& e : view.Directory) sum += e.Checksum;
    EXPECT_EQ(sum + adjustment, 0xB1B0AFBAu);
    if (aligned) {
      EXPECT_EQ(file.size() % 4, 0u);
      EXPECT_EQ(TableChecksum(file), 0xB1B0AFBAu);
    }
  }
}

}  // namespace
}  // namespace kelvo
