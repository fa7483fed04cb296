#include "codecs/TCCITTCompression.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"
#include "tests/support/PdfImages.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Rows of pixels in the coding's sense: 'B' black, anything else white.
using Rows = std::vector<std::string>;

// A one-bit bitmap whose set bits are the coding's white pixels, the way
// the encoder reads them; padding bits are set (white) unless told.
void Fill(TBitmap& bitmap, const Rows& rows, bool padding = true) {
  const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  bitmap.SetSize(width, static_cast<int>(rows.size()));
  bitmap.SetPixelFormat(TPixelFormat::pf1bit);
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* line = bitmap.ScanLine(y);
    for (std::size_t k = 0; k < rowBytes; ++k) line[k] = padding ? 0xFF : 0x00;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
      if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'B')
        line[x / 8] = static_cast<std::uint8_t>(line[x / 8] & ~mask);
      else
        line[x / 8] = static_cast<std::uint8_t>(line[x / 8] | mask);
    }
  }
}

Bytes Encode(const Rows& rows, TCCITTCoding coding, bool padding = true) {
  TBitmap bitmap;
  Fill(bitmap, rows, padding);
  TMemoryStream out;
  CompressBitmapToCCITT(bitmap, &out, coding);
  return Bytes(out.Memory(), out.Memory() + out.Size());
}

// Codes written as the standard prints them, packed from the most
// significant bit and padded with 0 bits.
Bytes FromBits(const std::string& bits) {
  Bytes out((bits.size() + 7) / 8, 0);
  for (std::size_t k = 0; k < bits.size(); ++k)
    if (bits[k] == '1') out[k / 8] = static_cast<std::uint8_t>(out[k / 8] | (0x80 >> (k % 8)));
  return out;
}

struct ExactCase {
  const char* name;
  Rows rows;
  TCCITTCoding coding;
  Bytes expected;
};

TEST(CCITT, SmallRowsGiveExactlyTheCodedBytes) {
  const std::string white8(8, 'W');
  const std::vector<ExactCase> cases = {
      {"one white row, Group 3 1-D: white run 8", {white8}, TCCITTCoding::ccG3OneDim, {0x98}},
      {"one white row, Group 3 2-D: EOL, tag 0, V0", {white8}, TCCITTCoding::ccG3TwoDim, {0x00, 0x14}},
      {"one white row, Group 4: V0 and two EOLs", {white8}, TCCITTCoding::ccG4, {0x80, 0x08, 0x00, 0x80}},
      {"black first pixel, Group 3 1-D: white 0, black 1, white 7",
       {"BWWWWWWW"},
       TCCITTCoding::ccG3OneDim,
       {0x35, 0x5E}},
      {"Group 4: horizontal (white 2, black 6), then VR2 and V0",
       {"WWBBBBBB", "WWWWBBBB"},
       TCCITTCoding::ccG4,
       {0x2E, 0x41, 0xC0, 0x04, 0x00, 0x40}},
  };
  for (const ExactCase& c : cases) EXPECT_EQ(Encode(c.rows, c.coding), c.expected) << c.name;
}

TEST(CCITT, LongRunsAreSplitIntoMakeUpAndTerminatingCodes) {
  struct RunCase {
    const char* name;
    Rows rows;
    std::string bits;
  };
  const std::string ext2560 = "000000011111";
  const std::vector<RunCase> cases = {
      {"white 3000: 2560, 384, 56", {std::string(3000, 'W')}, ext2560 + "00110111" + "01011001"},
      {"white 2624: 2560, 64, 0", {std::string(2624, 'W')}, ext2560 + "11011" + "00110101"},
      {"white 2623: 2560, 63", {std::string(2623, 'W')}, ext2560 + "00110100"},
      {"white 64: 64, 0", {std::string(64, 'W')}, "11011" "00110101"},
      {"white 1792: extended 1792, 0", {std::string(1792, 'W')}, "00000001000" "00110101"},
      {"black 3000 after white 0: 2560, 384, 56",
       {std::string(3000, 'B')},
       "00110101" + ext2560 + "000000110100" + "000000101000"},
      {"white 5300: 2560 twice, 128, 52", {std::string(5300, 'W')}, ext2560 + ext2560 + "10010" + "01010101"},
  };
  for (const RunCase& c : cases) EXPECT_EQ(Encode(c.rows, TCCITTCoding::ccG3OneDim), FromBits(c.bits)) << c.name;
}

TEST(CCITT, PaddingBitsAfterTheWidthAreNeverCoded) {
  const Rows rows = {"WBWBW", "BBWWB", "WWWWW"};
  for (TCCITTCoding coding : {TCCITTCoding::ccG3OneDim, TCCITTCoding::ccG3TwoDim, TCCITTCoding::ccG4})
    EXPECT_EQ(Encode(rows, coding, true), Encode(rows, coding, false)) << static_cast<int>(coding);
}

TEST(CCITT, BytesAreAppendedAtTheStreamsPosition) {
  TBitmap bitmap;
  Fill(bitmap, {std::string(8, 'W')});
  TMemoryStream out;
  out.WriteBuffer("abc", 3);
  CompressBitmapToCCITT(bitmap, &out, TCCITTCoding::ccG4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size())),
            std::string("abc\x80\x08\x00\x80", 7));
}

TEST(CCITT, RefusesWhatItCannotCodeBeforeWriting) {
  TBitmap bitmap;
  Fill(bitmap, {"WWBB"});
  try {
    CompressBitmapToCCITT(bitmap, nullptr, TCCITTCoding::ccG4);
    FAIL() << "no error without a stream";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Not set output stream.");
  }
  TBitmap colour;
  colour.SetSize(4, 1);
  colour.SetPixelFormat(TPixelFormat::pf24bit);
  TMemoryStream out;
  try {
    CompressBitmapToCCITT(colour, &out, TCCITTCoding::ccG4);
    FAIL() << "no error for a 24-bit bitmap";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Not b/w image.");
  }
  EXPECT_EQ(out.Size(), 0);
  // A one-bit bitmap without pixels writes nothing and raises nothing.
  TBitmap empty;
  empty.SetPixelFormat(TPixelFormat::pf1bit);
  empty.SetSize(0, 5);
  CompressBitmapToCCITT(empty, &out, TCCITTCoding::ccG3TwoDim);
  EXPECT_EQ(out.Size(), 0);
}

// Rows of random runs, each row made from the one above by moving its edges
// a little and now and then adding or dropping a run, so that two-
// dimensional coding meets every vertical mode, pass mode and horizontal
// mode; some rows are all white or all black.
Rows RandomPicture(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  Rows rows;
  std::vector<int> edges;  // colour changes, starting white
  for (int x = uniform(0, 5); x < width; x += uniform(1, std::max(2, width / 6))) edges.push_back(x);
  for (int y = 0; y < height; ++y) {
    const int kind = uniform(0, 19);
    std::string row(static_cast<std::size_t>(width), 'W');
    if (kind == 0) {
      rows.push_back(row);
      continue;
    }
    if (kind == 1) {
      rows.push_back(std::string(static_cast<std::size_t>(width), 'B'));
      continue;
    }
    std::vector<int> moved;
    for (int e : edges) {
      const int roll = uniform(0, 15);
      if (roll == 0) continue;  // a run disappears
      moved.push_back(std::clamp(e + uniform(-4, 4), 0, width));
      if (roll == 1) moved.push_back(std::clamp(e + uniform(1, 40), 0, width));  // a new run
    }
    std::sort(moved.begin(), moved.end());
    edges = moved;
    bool black = false;
    std::size_t next = 0;
    for (int x = 0; x < width; ++x) {
      while (next < edges.size() && edges[next] <= x) {
        black = !black;
        ++next;
      }
      if (black) row[static_cast<std::size_t>(x)] = 'B';
    }
    rows.push_back(row);
  }
  return rows;
}

// Decodes the coded bytes with poppler's reader of a PDF image and compares
// every pixel with the source.
void ExpectDecodesBack(const Rows& rows, TCCITTCoding coding, const std::string& name) {
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  const Bytes coded = Encode(rows, coding);
  const int k = coding == TCCITTCoding::ccG3OneDim ? 0 : coding == TCCITTCoding::ccG3TwoDim ? 1 : -1;
  const std::string entries = "/Width " + std::to_string(width) + " /Height " + std::to_string(height) +
                              " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter [/CCITTFaxDecode] "
                              "/DecodeParms [<</K " + std::to_string(k) + " /Columns " + std::to_string(width) +
                              " /Rows " + std::to_string(height) + ">>]";
  test::TempDir dir;
  const std::string path = dir.File("ccitt.pdf");
  test::WriteFileBytes(path, test::SingleImagePdf(entries, std::string(coded.begin(), coded.end())));
  std::string error;
  const std::vector<test::PnmImage> images = test::ExtractImages(path, error);
  ASSERT_EQ(images.size(), 1u) << name << ": " << error;
  const test::PnmImage& image = images[0];
  ASSERT_TRUE(image.Bitmap) << name;
  ASSERT_EQ(image.Width, width) << name;
  ASSERT_EQ(image.Height, height) << name;
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool black = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'B';
      if ((image.At(x, y) == 1) != black && ++wrong <= 5)
        ADD_FAILURE() << name << ": pixel (" << x << ", " << y << ") should be " << (black ? "black" : "white");
    }
  EXPECT_EQ(wrong, 0) << name;
}

TEST(CCITT, EveryCodingDecodesBackToTheSourcePixels) {
  const int widths[] = {1, 5, 8, 13, 63, 64, 100, 1729, 2624, 3000};
  unsigned seed = 1;
  for (TCCITTCoding coding : {TCCITTCoding::ccG3OneDim, TCCITTCoding::ccG3TwoDim, TCCITTCoding::ccG4}) {
    for (int width : widths) {
      const std::string name = "coding " + std::to_string(static_cast<int>(coding)) + ", width " +
                               std::to_string(width);
      ExpectDecodesBack(RandomPicture(width, 24, seed++), coding, name);
    }
    // Alternating pixels: runs of 1 everywhere, edges on every pixel.
    Rows checker;
    for (int y = 0; y < 6; ++y) {
      std::string row(37, 'W');
      for (std::size_t x = static_cast<std::size_t>(y % 2); x < row.size(); x += 2) row[x] = 'B';
      checker.push_back(row);
    }
    ExpectDecodesBack(checker, coding, "checker, coding " + std::to_string(static_cast<int>(coding)));
  }
}

}  // namespace
}  // namespace kelvo
