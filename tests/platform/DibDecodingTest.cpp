// DIBs of every kind drawn into white scratch bitmaps, pixel for pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/BitmapTransfer.h"
#include "platform/gdi/EmfFormat.h"
#include "tests/platform/PictureFixture.h"
#include "tests/support/DibBuilder.h"

namespace kelvo {
namespace {

using test::BuildDib;
using test::BuildDibWithBits;
using test::Dib;
using test::DibShape;
using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kRed;
using test::kWhite;
using test::Picture;
using test::PictureOf;
using test::Show;
using Header = DibShape::Header;

// The whole DIB drawn 1:1 into a white scratch bitmap of its size.
Picture Draw(const Dib& dib, int width, int height, UINT usage = DIB_RGB_COLORS, int* result = nullptr) {
  TBitmap scratch;
  test::MakeScratch(scratch, width, height);
  const int rows = StretchDIBits(scratch.Canvas().Handle(), 0, 0, width, height, 0, 0, width, height, dib.Bits,
                                 dib.Info, usage, SRCCOPY);
  if (result != nullptr) *result = rows;
  return PictureOf(scratch);
}

// BuildDib takes COLORREF table entries.
std::uint32_t Ref(std::uint32_t rgb) { return PixelToColorRef(rgb); }

constexpr std::uint32_t kOlive = 0x808040;
// The pattern of the direct-colour cases, and its indices in the tables.
const Picture kPattern = {{kRed, kGreen, kBlue}, {kWhite, kBlack, kOlive}};
const Picture kIndices = {{0, 1, 2}, {3, 4, 5}};

std::vector<std::uint32_t> PatternTable(std::size_t size) {
  std::vector<std::uint32_t> table(size, 0);
  const std::uint32_t colours[] = {kRed, kGreen, kBlue, kWhite, kBlack, kOlive};
  for (std::size_t k = 0; k < 6 && k < size; ++k) table[k] = Ref(colours[k]);
  return table;
}

struct KindCase {
  const char* name;
  DibShape shape;
  Picture values;
  Picture expected;
};

DibShape Shape(Header header, int bitCount, DWORD compression = BI_RGB) {
  DibShape s;
  s.Kind = header;
  s.Width = 3;
  s.Height = 2;
  s.BitCount = bitCount;
  s.Compression = compression;
  return s;
}

TEST(DibDecoding, EveryKindDecodesToItsPixels) {
  std::vector<KindCase> cases;
  auto add = [&](const char* name, DibShape shape, const Picture& values, const Picture& expected) {
    cases.push_back({name, std::move(shape), values, expected});
  };
  // Indexed: tables of 2^n entries when biClrUsed is 0, or biClrUsed entries.
  {
    DibShape s = Shape(Header::Info, 1);
    s.Table = {Ref(0x000080), Ref(0xFFA500)};
    add("1 bit, two colours that are not black and white", s, {{0, 1, 1}, {1, 0, 0}},
        {{0x000080, 0xFFA500, 0xFFA500}, {0xFFA500, 0x000080, 0x000080}});
  }
  {
    DibShape s = Shape(Header::Info, 4);
    s.Table = PatternTable(16);
    add("4 bits, 16 entries", s, kIndices, kPattern);
  }
  {
    DibShape s = Shape(Header::Info, 8);
    s.Table = PatternTable(256);
    add("8 bits, 256 entries", s, kIndices, kPattern);
  }
  {
    DibShape s = Shape(Header::Info, 8);
    s.Table = PatternTable(6);
    s.ClrUsed = 6;
    add("8 bits, biClrUsed 6", s, kIndices, kPattern);
  }
  {
    DibShape s = Shape(Header::Info, 4);
    s.Table = PatternTable(6);
    s.ClrUsed = 6;
    add("4 bits, biClrUsed 6, index past the table is black", s, {{0, 1, 2}, {15, 4, 5}},
        {{kRed, kGreen, kBlue}, {kBlack, kBlack, kOlive}});
  }
  // A core header's table has 3-byte entries.
  {
    DibShape s = Shape(Header::Core, 1);
    s.Table = {Ref(kBlack), Ref(kWhite)};
    add("core header, 1 bit", s, {{0, 1, 0}, {1, 0, 1}}, {{kBlack, kWhite, kBlack}, {kWhite, kBlack, kWhite}});
  }
  {
    DibShape s = Shape(Header::Core, 4);
    s.Table = PatternTable(16);
    add("core header, 4 bits", s, kIndices, kPattern);
  }
  {
    DibShape s = Shape(Header::Core, 8);
    s.Table = PatternTable(256);
    add("core header, 8 bits", s, kIndices, kPattern);
  }
  add("core header, 24 bits", Shape(Header::Core, 24), kPattern, kPattern);
  // Direct colours.
  add("16 bits 555", Shape(Header::Info, 16), kPattern, {{kRed, kGreen, kBlue}, {kWhite, kBlack, 0x848442}});
  {
    DibShape s = Shape(Header::Info, 16, BI_BITFIELDS);
    s.Masks = {0xF800, 0x07E0, 0x001F, 0};
    add("16 bits, 565 masks", s, kPattern, {{kRed, kGreen, kBlue}, {kWhite, kBlack, 0x848242}});
  }
  add("24 bits", Shape(Header::Info, 24), kPattern, kPattern);
  add("32 bits", Shape(Header::Info, 32), kPattern, kPattern);
  {
    DibShape s = Shape(Header::Info, 32, BI_BITFIELDS);
    s.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};
    add("32 bits, masks in red-green-blue byte order", s, kPattern, kPattern);
  }
  {
    DibShape s = Shape(Header::V4, 16, BI_BITFIELDS);
    s.Masks = {0xF800, 0x07E0, 0x001F, 0};
    add("V4 header, 16 bits, masks in the header", s, kPattern, {{kRed, kGreen, kBlue}, {kWhite, kBlack, 0x848242}});
  }
  {
    DibShape s = Shape(Header::V4, 8);
    s.Table = PatternTable(6);
    s.ClrUsed = 6;
    add("V4 header, 8 bits", s, kIndices, kPattern);
  }
  add("V5 header, 24 bits", Shape(Header::V5, 24), kPattern, kPattern);
  {
    DibShape s = Shape(Header::V5, 32, BI_BITFIELDS);
    s.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    add("V5 header, 32 bits with an alpha mask", s, kPattern, kPattern);
  }
  // Rows stored from the top.
  {
    DibShape s = Shape(Header::Info, 24);
    s.TopDown = true;
    add("24 bits, top-down", s, kPattern, kPattern);
  }
  {
    DibShape s = Shape(Header::Info, 8);
    s.TopDown = true;
    s.Table = PatternTable(6);
    s.ClrUsed = 6;
    add("8 bits, top-down", s, kIndices, kPattern);
  }
  for (const KindCase& c : cases) {
    const Picture got = Draw(BuildDib(c.shape, c.values), 3, 2);
    EXPECT_EQ(got, c.expected) << c.name << "\n" << Show(got);
  }
}

TEST(DibDecoding, PaletteColoursNameTheContextsPalette) {
  // The default palette: 13 red, 14 green, 16 blue, 19 white, 0 black, 12 grey.
  DibShape s = Shape(Header::Info, 8);
  s.PalIndices = true;
  s.Table = {13, 14, 16, 19, 0, 12};
  s.ClrUsed = 6;
  const Picture got = Draw(BuildDib(s, kIndices), 3, 2, DIB_PAL_COLORS);
  EXPECT_EQ(got, (Picture{{kRed, kGreen, kBlue}, {kWhite, kBlack, 0x808080}})) << Show(got);
}

DibShape RleShape(int width, int height, DWORD compression) {
  DibShape s;
  s.Width = width;
  s.Height = height;
  s.BitCount = compression == BI_RLE8 ? 8 : 4;
  s.Compression = compression;
  s.Table = {Ref(kBlack), Ref(kRed), Ref(kGreen), Ref(kBlue)};
  s.ClrUsed = 4;
  return s;
}

TEST(DibDecoding, RleEscapesAndRunsLeaveSkippedPixelsAlone) {
  // Scan lines count from the bottom row.
  const std::vector<std::uint8_t> rle8 = {
      0x03, 0x01, 0x01, 0x00, 0x00, 0x00,        // scan 0: 3 red, 1 black (index 0), end of line
      0x00, 0x03, 0x02, 0x03, 0x02, 0x00,        // scan 1: absolute green, blue, green, padded
      0x00, 0x02, 0x00, 0x01,                    // delta: up one line, same column (3)
      0x01, 0x03,                                // scan 2: blue at column 3
      0x05, 0x01,                                // a run past the row's end draws nothing
      0x00, 0x01,                                // end of bitmap
      0x07, 0x01,                                // never read
  };
  Picture got = Draw(BuildDibWithBits(RleShape(4, 3, BI_RLE8), rle8), 4, 3);
  EXPECT_EQ(got, (Picture{{kWhite, kWhite, kWhite, kBlue}, {kGreen, kBlue, kGreen, kWhite}, {kRed, kRed, kRed, kBlack}}))
      << Show(got);

  const std::vector<std::uint8_t> rle4 = {
      0x05, 0x12, 0x00, 0x00,                    // scan 0: red and green taking turns, end of line
      0x00, 0x05, 0x32, 0x13, 0x20, 0x00,        // scan 1: absolute 5 (3 bytes and a pad byte)
      0x00, 0x00,                                // end of line
      0x00, 0x02, 0x01, 0x00,                    // scan 2: delta one to the right
      0x00, 0x03, 0x32, 0x10,                    // absolute 3 (2 bytes, no pad)
      0x00, 0x01,                                // end of bitmap
  };
  got = Draw(BuildDibWithBits(RleShape(5, 3, BI_RLE4), rle4), 5, 3);
  EXPECT_EQ(got, (Picture{{kWhite, kBlue, kGreen, kRed, kWhite},
                          {kBlue, kGreen, kRed, kBlue, kGreen},
                          {kRed, kGreen, kRed, kGreen, kRed}}))
      << Show(got);

  // Bits that end inside an absolute run: what is there is drawn.
  got = Draw(BuildDibWithBits(RleShape(4, 1, BI_RLE8), {0x00, 0x04, 0x01, 0x02}), 4, 1);
  EXPECT_EQ(got, (Picture{{kRed, kGreen, kWhite, kWhite}})) << Show(got);
}

// A 4 x 4 picture whose pixels all differ, and one pixel's colour.
std::uint32_t Distinct(int x, int y) { return static_cast<std::uint32_t>(x * 60) << 16 | static_cast<std::uint32_t>(y * 60) << 8 | 0xC8; }
Picture DistinctPicture() {
  Picture p(4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) p[static_cast<std::size_t>(y)].push_back(Distinct(x, y));
  return p;
}
// Columns [X, X + W) and rows [Y, Y + H) of the distinct picture.
Picture Part(int x0, int y0, int w, int h) {
  Picture p(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y)].push_back(Distinct(x0 + x, y0 + y));
  return p;
}

Dib DistinctDib(bool topDown) {
  DibShape s;
  s.Width = 4;
  s.Height = 4;
  s.TopDown = topDown;
  return BuildDib(s, DistinctPicture());
}

TEST(DibDecoding, SourceRectanglesCountRowsAsWindowsDoes) {
  struct RectCase {
    const char* name;
    bool topDown;
    int xSrc, ySrc;
    Picture expected;
  };
  // StretchDIBits: a bottom-up DIB's YSrc counts from its bottom row, a
  // top-down DIB's from its top row.
  const std::vector<RectCase> stretch = {
      {"bottom-up, ySrc 0: the bottom rows", false, 1, 0, Part(1, 2, 2, 2)},
      {"bottom-up, ySrc 1", false, 1, 1, Part(1, 1, 2, 2)},
      {"bottom-up, ySrc 2: the top rows", false, 0, 2, Part(0, 0, 2, 2)},
      {"top-down, ySrc 0: the top rows", true, 1, 0, Part(1, 0, 2, 2)},
      {"top-down, ySrc 2", true, 2, 2, Part(2, 2, 2, 2)},
  };
  for (const RectCase& c : stretch) {
    const Dib dib = DistinctDib(c.topDown);
    TBitmap scratch;
    test::MakeScratch(scratch, 2, 2);
    StretchDIBits(scratch.Canvas().Handle(), 0, 0, 2, 2, c.xSrc, c.ySrc, 2, 2, dib.Bits, dib.Info, DIB_RGB_COLORS,
                  SRCCOPY);
    EXPECT_EQ(PictureOf(scratch), c.expected) << "StretchDIBits, " << c.name;
  }
  // SetDIBitsToDevice counts YSrc from the bottom row either way.
  const std::vector<RectCase> set = {
      {"bottom-up, ySrc 0", false, 1, 0, Part(1, 2, 2, 2)},
      {"bottom-up, ySrc 1", false, 2, 1, Part(2, 1, 2, 2)},
      {"top-down, ySrc 0", true, 1, 0, Part(1, 2, 2, 2)},
      {"top-down, ySrc 2", true, 0, 2, Part(0, 0, 2, 2)},
  };
  for (const RectCase& c : set) {
    const Dib dib = DistinctDib(c.topDown);
    TBitmap scratch;
    test::MakeScratch(scratch, 2, 2);
    SetDIBitsToDevice(scratch.Canvas().Handle(), 0, 0, 2, 2, c.xSrc, c.ySrc, 0, 4, dib.Bits, dib.Info,
                      DIB_RGB_COLORS);
    EXPECT_EQ(PictureOf(scratch), c.expected) << "SetDIBitsToDevice, " << c.name;
  }
}

TEST(DibDecoding, StartScanAndScanCountSelectTheRowsTheBitsHold) {
  // Bits of scan lines 1 and 2 only (rows 2 and 1 from the top), stored in
  // the DIB's own order; the other rows of the rectangle stay white.
  const Picture whole = DistinctPicture();
  const std::vector<std::uint32_t> white(4, kWhite);
  const Picture expected = {white, whole[1], whole[2], white};
  for (bool topDown : {false, true}) {
    const Dib full = DistinctDib(topDown);
    const std::size_t stride = 12;
    // Bottom-up storage: scan 1 first; top-down: scan 2 (row 1) first. Both
    // are the second and third stored rows of the whole picture.
    const std::size_t firstStored = 1;
    std::vector<std::uint8_t> bits(full.Bits.begin() + static_cast<std::ptrdiff_t>(firstStored * stride),
                                   full.Bits.begin() + static_cast<std::ptrdiff_t>((firstStored + 2) * stride));
    TBitmap scratch;
    test::MakeScratch(scratch, 4, 4);
    const int scans = SetDIBitsToDevice(scratch.Canvas().Handle(), 0, 0, 4, 4, 0, 0, 1, 2, bits, full.Info,
                                        DIB_RGB_COLORS);
    EXPECT_EQ(scans, 2);
    const Picture got = PictureOf(scratch);
    EXPECT_EQ(got, expected) << (topDown ? "top-down" : "bottom-up") << "\n" << Show(got);
    // The bits must hold the scan lines they claim.
    bits.pop_back();
    TBitmap other;
    test::MakeScratch(other, 4, 4);
    EXPECT_EQ(SetDIBitsToDevice(other.Canvas().Handle(), 0, 0, 4, 4, 0, 0, 1, 2, bits, full.Info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(PictureOf(other), test::Uniform(4, 4, kWhite));
  }
}

TEST(DibDecoding, StretchingMirroringAndTheStretchingMode) {
  DibShape s;
  s.Width = 2;
  s.Height = 1;
  const Dib redBlue = BuildDib(s, {{kRed, kBlue}});
  struct StretchCase {
    const char* name;
    int x, y, w, h;  // destination
    int sw, sh;      // source extents
    Picture expected;
  };
  const std::vector<StretchCase> cases = {
      {"enlarged", 0, 0, 4, 2, 2, 1, {{kRed, kRed, kBlue, kBlue}, {kRed, kRed, kBlue, kBlue}}},
      {"negative destination width mirrors", 2, 0, -2, 1, 2, 1, {{kBlue, kRed, kWhite, kWhite}}},
      {"negative source width mirrors", 0, 0, 2, 1, -2, 1, {{kBlue, kRed, kWhite, kWhite}}},
      {"partly outside the bitmap is clipped", -1, 0, 4, 1, 2, 1, {{kRed, kBlue, kBlue, kWhite}}},
  };
  for (const StretchCase& c : cases) {
    TBitmap scratch;
    test::MakeScratch(scratch, 4, static_cast<int>(c.expected.size()));
    const int srcX = c.sw < 0 ? 2 : 0;
    StretchDIBits(scratch.Canvas().Handle(), c.x, c.y, c.w, c.h, srcX, 0, c.sw, c.sh, redBlue.Bits, redBlue.Info,
                  DIB_RGB_COLORS, SRCCOPY);
    const Picture got = PictureOf(scratch);
    EXPECT_EQ(got, c.expected) << c.name << "\n" << Show(got);
  }
  // Shrinking: the default BLACKONWHITE keeps the AND of the dropped
  // pixels, COLORONCOLOR one of them.
  s.Width = 4;
  const Dib row = BuildDib(s, {{kWhite, kBlack, kWhite, kWhite}});
  TBitmap andScratch;
  test::MakeScratch(andScratch, 2, 1);
  StretchDIBits(andScratch.Canvas().Handle(), 0, 0, 2, 1, 0, 0, 4, 1, row.Bits, row.Info, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(PictureOf(andScratch), (Picture{{kBlack, kWhite}}));
  TBitmap deleteScratch;
  test::MakeScratch(deleteScratch, 2, 1);
  SetStretchBltMode(deleteScratch.Canvas().Handle(), COLORONCOLOR);
  StretchDIBits(deleteScratch.Canvas().Handle(), 0, 0, 2, 1, 0, 0, 4, 1, row.Bits, row.Info, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(PictureOf(deleteScratch), (Picture{{kWhite, kWhite}}));
}

TEST(DibDecoding, ADibThatDoesNotFitItsBytesDrawsNothing) {
  DibShape s = Shape(Header::Info, 24);
  const Dib good = BuildDib(s, kPattern);
  struct BadCase {
    const char* name;
    Dib dib;
    UINT usage;
  };
  std::vector<BadCase> cases;
  auto add = [&](const char* name, Dib dib, UINT usage = DIB_RGB_COLORS) { cases.push_back({name, std::move(dib), usage}); };
  {
    Dib d = good;
    d.Info.resize(8);
    add("info shorter than its header", d);
  }
  {
    Dib d = good;
    d.Info[0] = 20;
    add("a header of no known size", d);
  }
  {
    DibShape t = Shape(Header::Info, 8);
    t.Table = PatternTable(10);
    t.ClrUsed = 256;
    add("a colour table past the info", BuildDib(t, kIndices));
  }
  {
    Dib d = good;
    d.Bits.pop_back();
    add("bits one byte short of the rows", d);
  }
  {
    DibShape t = RleShape(3, 2, BI_RLE8);
    t.TopDown = true;
    add("top-down RLE", BuildDibWithBits(t, {0x03, 0x01, 0x00, 0x01}));
  }
  {
    DibShape t = Shape(Header::Info, 24, BI_JPEG);
    add("JPEG compression", BuildDibWithBits(t, {0xFF, 0xD8, 0xFF, 0xD9}));
  }
  {
    DibShape t = Shape(Header::Info, 2);
    t.Table = PatternTable(4);
    add("2 bits per pixel", BuildDib(t, kIndices));
  }
  {
    DibShape t = Shape(Header::Info, 24, BI_BITFIELDS);
    t.Masks = {0xFF0000, 0xFF00, 0xFF, 0};
    add("masks with 24 bits", BuildDib(t, kPattern));
  }
  {
    DibShape t = Shape(Header::Info, 16, BI_BITFIELDS);
    t.Masks = {0xF800, 0x07E0, 0x001F, 0};
    Dib d = BuildDib(t, kPattern);
    d.Info.resize(44);
    add("masks cut off", d);
  }
  {
    DibShape t = Shape(Header::Info, 24);
    t.Width = 0;
    add("no width", BuildDibWithBits(t, {}));
  }
  add("a colour-table usage that is neither RGB nor palette", good, 2);
  for (const BadCase& c : cases) {
    int rows = -1;
    const Picture got = Draw(c.dib, 3, 2, c.usage, &rows);
    EXPECT_EQ(rows, 0) << c.name;
    EXPECT_EQ(got, test::Uniform(3, 2, kWhite)) << c.name;
  }
}

TEST(DibDecoding, AnRlePictureLargerThanABitmapMayBeIsNotDecoded) {
  // A few bytes that claim 100000 x 100000 pixels.
  DibShape s = RleShape(100000, 100000, BI_RLE8);
  const Dib dib = BuildDibWithBits(s, {0x03, 0x01, 0x00, 0x01});
  TBitmap scratch;
  test::MakeScratch(scratch, 4, 4);
  EXPECT_EQ(StretchDIBits(scratch.Canvas().Handle(), 0, 0, 4, 4, 0, 0, 100000, 100000, dib.Bits, dib.Info,
                          DIB_RGB_COLORS, SRCCOPY),
            0);
  // A small part of it is.
  EXPECT_EQ(StretchDIBits(scratch.Canvas().Handle(), 0, 0, 4, 4, 0, 0, 4, 4, dib.Bits, dib.Info, DIB_RGB_COLORS,
                          SRCCOPY),
            4);
  EXPECT_EQ(PictureOf(scratch)[3], (std::vector<std::uint32_t>{kRed, kRed, kRed, kWhite}));
}

}  // namespace
}  // namespace kelvo
