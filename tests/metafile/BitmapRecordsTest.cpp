// The picture records: what each writes on the page, which picture it
// registers, and, through a rendering of the written file, that every kind
// of DIB shows its pixels where the record puts them.
//
// Coordinates: the fixture's factor is 0.75 on a page of height 842 with
// Scale 1, so the logical point (x, y) is written as (0.75 x, 842 - 0.75 y).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/TPDFImages.h"
#include "platform/gdi/EOutOfResources.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfLayout.h"
#include "platform/gdi/ModuleLookup.h"
#include "platform/gdi/RasterOperation.h"
#include "tests/metafile/TranslatorFixture.h"
#include "tests/support/DibBuilder.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/PdfImages.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/RenderedPage.h"

namespace kelvo {
namespace {

using test::Bytes;
using test::BuildDib;
using test::BuildDibWithBits;
using test::Dib;
using test::DibShape;
using test::EmfBuilder;
using test::Lines;
using Header = DibShape::Header;

// Rows from the top, colours 0x00RRGGBB as the DIB builder takes them.
using Picture = std::vector<std::vector<std::uint32_t>>;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0,
                        kOlive = 0x808040;
const Picture kPattern = {{kRed, kGreen, kBlue}, {kWhite, kBlack, kOlive}};
const Picture kIndices = {{0, 1, 2}, {3, 4, 5}};

// Table entries are COLORREF.
std::uint32_t Ref(std::uint32_t rgb) { return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16; }

std::vector<std::uint32_t> PatternTable(std::size_t size) {
  std::vector<std::uint32_t> table(size, 0);
  const std::uint32_t colours[] = {kRed, kGreen, kBlue, kWhite, kBlack, kOlive};
  for (std::size_t k = 0; k < 6 && k < size; ++k) table[k] = Ref(colours[k]);
  return table;
}

DibShape Shape(Header header, int bitCount, DWORD compression = BI_RGB, int width = 3, int height = 2) {
  DibShape s;
  s.Kind = header;
  s.Width = width;
  s.Height = height;
  s.BitCount = bitCount;
  s.Compression = compression;
  return s;
}

Bytes Dib24(const Picture& picture) {
  return BuildDib(Shape(Header::Info, 24, BI_RGB, static_cast<int>(picture[0].size()),
                        static_cast<int>(picture.size())),
                  picture)
      .Packed();
}

// The first record after the header of the builder's metafile.
Bytes FirstRecord(const EmfBuilder& builder) {
  const Bytes all = builder.Build();
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::size_t>(all[at] | all[at + 1] << 8 | all[at + 2] << 16 | static_cast<std::uint32_t>(all[at + 3]) << 24);
  };
  const std::size_t start = u32(4);
  return Bytes(all.begin() + static_cast<std::ptrdiff_t>(start),
               all.begin() + static_cast<std::ptrdiff_t>(start + u32(start + 4)));
}

void PutU32(Bytes& record, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) record[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A registered picture's RGB samples, rows from the top.
Picture SamplesOf(const TPDFImage& image) {
  const std::string raw(reinterpret_cast<const char*>(image.Data().data()), image.Data().size());
  const std::string samples = test::Inflate(raw);
  Picture picture(static_cast<std::size_t>(image.Height()));
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * image.Width() + x) * 3;
      const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(samples[at + k])); };
      picture[static_cast<std::size_t>(y)].push_back(byte(0) << 16 | byte(1) << 8 | byte(2));
    }
  return picture;
}

Picture Uniform(int width, int height, std::uint32_t colour) {
  return Picture(static_cast<std::size_t>(height), std::vector<std::uint32_t>(static_cast<std::size_t>(width), colour));
}

Picture Inverted(const Picture& p) {
  Picture out = p;
  for (auto& row : out)
    for (auto& c : row) c ^= 0xFFFFFF;
  return out;
}

// The lines of one image placed with its top-left corner at (X, Y) and the
// size W x H, in page device units.
Lines ImageLines(const std::string& name, const std::string& x, const std::string& bottom, const std::string& w,
                 const std::string& h) {
  return {"q", "1 0 0 1 " + x + " " + bottom + " cm", w + " 0 0 " + h + " 0 0 cm", "/" + name + " Do", "Q"};
}

class BitmapRecordsTest : public test::TranslatorFixture {
protected:
  void TearDown() override {
    SetMsimg32Availability(true, true);
    TranslatorFixture::TearDown();
  }
  TPDFImage& Image(std::size_t index) { return doc.Images().Items(index); }
};

// ---- EMR_BITBLT

TEST_F(BitmapRecordsTest, BitBltWithoutAPictureFillsTheDestinationWithTheBrush) {
  const auto withBrush = [] {
    EmfBuilder b;
    b.Handles(2).CreateBrush(1, BS_SOLID, 0x0000FF).SelectObject(1);
    return b;
  };
  {
    EmfBuilder b = withBrush();
    b.BitBlt(test::kNoBounds, {10, 20, 40, 30}, BLACKNESS);
    EXPECT_EQ(Translate(b), (Lines{"1 0 0 rg", "1 0 0 rg", "7.5 827 30 -22.5 re", "f"}))
        << "the brush colour, not black, written again while the state may be disturbed";
  }
  {
    EmfBuilder b = withBrush();
    b.BitBlt(test::kNoBounds, {10, 20, 0, 30}, PATCOPY);
    EXPECT_EQ(Translate(b), (Lines{"1 0 0 rg", "n"})) << "a zero width only ends the path";
  }
  {
    EmfBuilder b = withBrush();
    b.BitBlt(test::kNoBounds, {10, 20, 40, 30}, 0x00AA0029).BitBlt({0, 0, 10, 10}, {0, 0, 2, 1}, 0x00AA0029, {},
                                                                  Dib24({{kRed, kBlue}}));
    EXPECT_EQ(Translate(b), (Lines{"1 0 0 rg"})) << "an operation outside the table draws nothing";
    EXPECT_EQ(doc.Images().Count(), 0u);
  }
}

TEST_F(BitmapRecordsTest, BitBltLeavesTextModeForTheRecordOnly) {
  Translate(EmfBuilder().SetTextColor(0x00FF00));
  Dispatch(FirstRecord(EmfBuilder().ExtTextOutA(0, 0, "x")));
  ASSERT_TRUE(parser().TextMode());
  const Lines lines = Dispatch(FirstRecord(EmfBuilder().BitBlt(test::kNoBounds, {0, 0, 4, 4}, PATCOPY)));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "0 842 3 -3 re");
  EXPECT_EQ(lines.back(), "f");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "1 1 1 rg"), lines.end()) << "filled with the brush colour";
  EXPECT_TRUE(parser().TextMode());
}

TEST_F(BitmapRecordsTest, BitBltRegistersTheResultOfItsRasterOperation) {
  const Picture source = {{kRed, kBlue}};
  const Picture black = Uniform(2, 1, kBlack), white = Uniform(2, 1, kWhite);
  struct Case {
    const char* name;
    DWORD rop;
    Picture expected;
  };
  const std::vector<Case> cases = {
      {"SRCCOPY", SRCCOPY, source},         {"BLACKNESS", BLACKNESS, black},
      {"DSTINVERT", DSTINVERT, black},      {"MERGECOPY", MERGECOPY, source},
      {"MERGEPAINT", MERGEPAINT, white},    {"NOTSRCCOPY", NOTSRCCOPY, Inverted(source)},
      {"NOTSRCERASE", NOTSRCERASE, black},  {"PATCOPY", PATCOPY, white},
      {"PATINVERT", PATINVERT, black},      {"PATPAINT", PATPAINT, white},
      {"SRCAND", SRCAND, source},           {"SRCERASE", SRCERASE, black},
      {"SRCINVERT", SRCINVERT, Inverted(source)}, {"SRCPAINT", SRCPAINT, white},
      {"WHITENESS", WHITENESS, white},
  };
  EmfBuilder b;
  for (const Case& c : cases) b.BitBlt({0, 0, 20, 10}, {0, 0, 2, 1}, c.rop, {}, Dib24(source));
  const Lines lines = Translate(b);
  ASSERT_EQ(doc.Images().Count(), cases.size()) << "every record its own image";
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(Image(k).Encoding(), TImageEncoding::ieFlate) << cases[k].name;
    EXPECT_EQ(SamplesOf(Image(k)), cases[k].expected) << cases[k].name;
  }
  const Lines first(lines.begin(), lines.begin() + 5);
  EXPECT_EQ(first, ImageLines("Im0", "0", "834.5", "15", "7.5")) << "placed over the bounds";
}

// ---- EMR_STRETCHBLT, EMR_SETDIBITSTODEVICE, EMR_STRETCHDIBITS

TEST_F(BitmapRecordsTest, StretchBltStretchesTheWholeDibToTheDestination) {
  EmfBuilder b;
  // The source rectangle covers the left half only, and the destination
  // width is negative: neither changes the picture.
  b.StretchBlt({0, 0, 40, 20}, {0, 0, -4, 2}, SRCCOPY, {0, 0, 1, 1}, Dib24({{kRed, kBlue}}));
  b.StretchBlt(test::kNoBounds, {10, 20, 40, 30}, SRCCOPY, {}, {});
  const Lines lines = Translate(b);
  ASSERT_EQ(doc.Images().Count(), 1u);
  EXPECT_EQ(SamplesOf(Image(0)), (Picture{{kRed, kRed, kBlue, kBlue}, {kRed, kRed, kBlue, kBlue}}));
  const Lines expected = [] {
    Lines l = ImageLines("Im0", "0", "827", "30", "15");
    l.insert(l.end(), {"7.5 827 30 -22.5 re", "f"});  // no picture: the fill colour in force
    return l;
  }();
  EXPECT_EQ(lines, expected);
}

TEST_F(BitmapRecordsTest, StretchBltToAHugeDestinationKeepsItsPlaceWithFewerPixels) {
  // 20,000 x 10,000 destination pixels from a record of a few bytes, and a
  // destination of one row: each is drawn with at most 2^24 pixels, of the
  // destination's proportions, over the destination.
  EmfBuilder b;
  b.StretchBlt({0, 0, 20000, 10000}, {0, 0, 20000, 10000}, SRCCOPY, {0, 0, 2, 1}, Dib24({{kRed, kBlue}}));
  b.StretchBlt({0, 0, 2000000000, 1}, {0, 0, 2000000000, 1}, SRCCOPY, {0, 0, 2, 1}, Dib24({{kRed, kBlue}}));
  const Lines lines = Translate(b);
  ASSERT_EQ(doc.Images().Count(), 2u);
  const TPDFImage& image = Image(0);
  EXPECT_EQ(image.Width(), 5792);
  EXPECT_EQ(image.Height(), 2896);
  const Picture samples = SamplesOf(image);
  EXPECT_EQ(samples.front().front(), kRed);
  EXPECT_EQ(samples.back().back(), kBlue);
  EXPECT_EQ(samples[1448][2895], kRed);
  EXPECT_EQ(samples[1448][2896], kBlue);
  EXPECT_EQ(Image(1).Height(), 1);
  EXPECT_LE(static_cast<std::int64_t>(Image(1).Width()), std::int64_t{1} << 24);
  const Lines first(lines.begin(), lines.begin() + 5);
  EXPECT_EQ(first, ImageLines("Im0", "0", "-6658", "15000", "7500")) << "placed over the bounds";
}

TEST_F(BitmapRecordsTest, BlitsOfAHugeSourceRectangleKeepTheirPlaceWithFewerPixels) {
  // A 2 x 1 DIB with source rectangles of 16,384 x 16,384 pixels: the
  // pictures have at most 2^24 pixels, white beyond the DIB, and stand
  // where the full-size ones would.
  const Bytes dib = Dib24({{kRed, kBlue}});
  EmfBuilder b;
  b.BitBlt({0, 0, 16384, 16384}, {0, 0, 16384, 16384}, SRCCOPY, {0, 0}, dib);
  b.StretchDIBits({0, 0, 16384, 16384}, {0, 0, 16384, 16384}, {0, 0, 16384, 16384}, SRCCOPY, dib);
  const Lines lines = Translate(b);
  ASSERT_EQ(doc.Images().Count(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "EMR_BITBLT" : "EMR_STRETCHDIBITS");
    EXPECT_EQ(Image(k).Width(), 4096);
    EXPECT_EQ(Image(k).Height(), 4096);
    const Picture samples = SamplesOf(Image(k));
    EXPECT_EQ(samples[2048][2048], kWhite);
  }
  Lines expected = ImageLines("Im0", "0", "-11446", "12288", "12288");
  const Lines second = ImageLines("Im1", "0", "-11446", "12288", "12288");
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(lines, expected) << "each over its bounds";
}

TEST_F(BitmapRecordsTest, SetDIBitsToDeviceIsSizedFromTheDibsPixels) {
  EmfBuilder b;
  b.SetDIBitsToDevice({8, 4, 100, 100}, {8, 4}, {0, 0, 2, 1}, 0, 1, Dib24({{kRed, kBlue}}));
  EXPECT_EQ(Translate(b), ImageLines("Im0", "6", "838.25", "1.5", "0.75"))
      << "at the top-left corner of the bounds, 2 x 1 pixels times the factor";
  EXPECT_EQ(SamplesOf(Image(0)), (Picture{{kRed, kBlue}}));
}

TEST_F(BitmapRecordsTest, StretchDIBitsEncodesByDepthAndPlacesByItsBounds) {
  DibShape oneBit = Shape(Header::Info, 1, BI_RGB, 2, 1);
  oneBit.Table = {Ref(kBlack), Ref(kWhite)};
  const Bytes mono = BuildDib(oneBit, {{0, 1}}).Packed();
  const Bytes colour = Dib24({{kRed, kBlue}});
  EmfBuilder b;
  b.StretchDIBits({0, 0, 20, 10}, {0, 0, 2, 1}, {0, 0, 2, 1}, SRCCOPY, colour);
  b.StretchDIBits({0, 0, 20, 10}, {0, 0, 2, 1}, {0, 0, 2, 1}, SRCCOPY, mono);
  // Empty bounds: at the mapped destination, sized by the destination.
  b.StretchDIBits({0, 0, 0, 0}, {10, 20, 8, 4}, {0, 0, 2, 1}, SRCCOPY, colour);
  b.StretchDIBits({0, 0, 0, 0}, {10, 20, 8, 4}, {0, 0, 2, 1}, SRCCOPY, mono);
  const Lines lines = Translate(b);
  ASSERT_EQ(doc.Images().Count(), 4u);
  EXPECT_EQ(Image(0).Encoding(), TImageEncoding::ieFlate);
  EXPECT_EQ(Image(1).Encoding(), TImageEncoding::ieG4);
  EXPECT_EQ(Image(1).BitsPerComponent(), 1);
  EXPECT_FALSE(Image(1).BlackIs1());
  Lines expected = ImageLines("Im0", "0", "834.5", "15", "7.5");
  for (const Lines& more : {ImageLines("Im1", "0", "834.5", "15", "7.5"), ImageLines("Im2", "7.5", "824", "6", "3"),
                            ImageLines("Im3", "7.5", "824", "6", "3")})
    expected.insert(expected.end(), more.begin(), more.end());
  EXPECT_EQ(lines, expected);

  doc.SetEMFImageAsJpeg(true);
  Translate(EmfBuilder().StretchDIBits({0, 0, 20, 10}, {0, 0, 2, 1}, {0, 0, 2, 1}, SRCCOPY, colour).StretchDIBits(
      {0, 0, 20, 10}, {0, 0, 2, 1}, {0, 0, 2, 1}, SRCCOPY, mono));
  EXPECT_EQ(Image(4).Encoding(), TImageEncoding::ieJPEG);
  EXPECT_EQ(Image(5).Encoding(), TImageEncoding::ieG4) << "one-bit pictures stay fax-coded";
}

TEST_F(BitmapRecordsTest, StretchDIBitsFallbackSizesFollowTheMapping) {
  DibShape oneBit = Shape(Header::Info, 1, BI_RGB, 2, 1);
  oneBit.Table = {Ref(kBlack), Ref(kWhite)};
  EmfBuilder b;
  b.SetMapMode(MM_ANISOTROPIC).SetWindowExt(100, 100).SetViewportExt(200, 200);
  b.StretchDIBits({0, 0, 0, 0}, {10, 20, 8, 4}, {0, 0, 2, 1}, SRCCOPY, Dib24({{kRed, kBlue}}));
  b.StretchDIBits({0, 0, 0, 0}, {10, 20, 8, 4}, {0, 0, 2, 1}, SRCCOPY, BuildDib(oneBit, {{0, 1}}).Packed());
  const Lines lines = Translate(b);
  // The colour picture carries the map-mode scale of 2; the monochrome one
  // only the device factor.
  Lines expected = ImageLines("Im0", "15", "806", "12", "6");
  const Lines mono = ImageLines("Im1", "15", "809", "6", "3");
  expected.insert(expected.end(), mono.begin(), mono.end());
  EXPECT_EQ(lines, expected);
}

// Writers that leave the bounds empty (0, 0, -1, -1) still give the
// destination, as the fallback of EMR_STRETCHDIBITS takes it.
TEST_F(BitmapRecordsTest, PicturesWithEmptyBoundsStandAtTheirDestination) {
  const Bytes dib = Dib24({{kRed, kBlue}});
  EmfBuilder b;
  b.BitBlt(test::kNoBounds, {10, 20, 8, 4}, SRCCOPY, {}, dib);
  b.StretchBlt(test::kNoBounds, {10, 20, 8, 4}, SRCCOPY, {0, 0, 2, 1}, dib);
  b.AlphaBlend(test::kNoBounds, {10, 20, 8, 4}, 255u << 16, {0, 0, 2, 1}, dib);
  b.SetDIBitsToDevice(test::kNoBounds, {10, 20}, {0, 0, 2, 1}, 0, 1, dib);
  Lines expected;
  for (const char* name : {"Im0", "Im1", "Im2"}) {
    const Lines one = ImageLines(name, "7.5", "824", "6", "3");
    expected.insert(expected.end(), one.begin(), one.end());
  }
  const Lines set = ImageLines("Im3", "7.5", "826.25", "1.5", "0.75");
  expected.insert(expected.end(), set.begin(), set.end());
  EXPECT_EQ(Translate(b), expected);
}

TEST_F(BitmapRecordsTest, TurningTransformsTurnThePictureAndMirroringOnesDoNot) {
  const Bytes dib = Dib24({{kRed, kBlue}});
  EmfBuilder b;
  // A quarter turn: the picture's top edge runs down the page from (75,
  // 7.5) and its bottom-left corner is at (60, 7.5).
  b.SetWorldTransform(test::Xform(0, 1, -1, 0, 100, 10));
  b.StretchDIBits({80, 10, 100, 40}, {0, 0, 30, 20}, {0, 0, 2, 1}, SRCCOPY, dib);
  // Axes exchanged: a mirror, which the picture cannot follow.
  b.SetWorldTransform(test::Xform(0, 1, 1, 0, 0, 0));
  b.StretchDIBits({0, 0, 20, 10}, {0, 0, 10, 20}, {0, 0, 2, 1}, SRCCOPY, dib);
  const Lines lines = Translate(b);
  Lines expected = {"q", "1 0 0 1 60 834.5 cm", "0 -1 1 0 0 0 cm", "22.5 0 0 15 0 0 cm", "/Im0 Do", "Q"};
  const Lines upright = ImageLines("Im1", "0", "834.5", "15", "7.5");
  expected.insert(expected.end(), upright.begin(), upright.end());
  EXPECT_EQ(lines, expected);
}

// ---- Raster operations that keep the destination

constexpr DWORD kDSPDxax = 0x00E20746;  // the brush where the source is 1
constexpr DWORD kPSDPxax = 0x00B8074A;  // the brush where the source is 0

// What a transfer leaves as it was shows through a stencil; what it covers
// is drawn with the selected brush; a result that leaves everything as it
// was draws nothing.
TEST_F(BitmapRecordsTest, AResultThatKeepsTheDestinationIsMaskedWhereItDoes) {
  EmfBuilder b;
  b.Handles(2).CreateBrush(1, BS_SOLID, RGB(255, 0, 0)).SelectObject(1);
  b.StretchDIBits({0, 0, 20, 10}, {0, 0, 2, 1}, {0, 0, 2, 1}, SRCPAINT, Dib24({{kBlack, kWhite}}));
  b.StretchBlt({0, 0, 20, 10}, {0, 0, 2, 1}, kDSPDxax, {0, 0, 2, 1}, Dib24({{kWhite, kBlack}}));
  b.StretchDIBits({0, 0, 20, 10}, {0, 0, 2, 1}, {0, 0, 2, 1}, SRCPAINT, Dib24({{kBlack, kBlack}}));
  const Lines lines = Translate(b);
  ASSERT_EQ(doc.Images().Count(), 4u) << "a stencil and a picture each, nothing for the last";
  for (std::size_t mask : {0u, 2u}) {
    EXPECT_TRUE(Image(mask).IsMask());
    EXPECT_EQ(Image(mask).Encoding(), TImageEncoding::ieG4);
    EXPECT_EQ(Image(mask + 1).MaskIndex(), static_cast<int>(mask));
    EXPECT_FALSE(Image(mask + 1).IsMask());
  }
  EXPECT_EQ(SamplesOf(Image(1)), (Picture{{kWhite, kWhite}}));
  EXPECT_EQ(SamplesOf(Image(3)), (Picture{{kRed, kWhite}})) << "the brush, not white, where the source is 1";
  Lines expected = {"1 0 0 rg"};  // the brush's selection
  for (const char* name : {"Im1", "Im3"}) {
    const Lines shown = ImageLines(name, "0", "834.5", "15", "7.5");
    expected.insert(expected.end(), shown.begin(), shown.end());
  }
  EXPECT_EQ(lines, expected);
}

TEST_F(BitmapRecordsTest, TransfersShowWhatLiesBeneathWhereTheyKeepIt) {
  constexpr COLORREF kOrange = RGB(255, 160, 0), kNavy = RGB(0, 0, 128);
  const test::Rgb orange{255, 160, 0}, navy{0, 0, 128}, red{255, 0, 0};
  // 2 x 2 sources, shown 10 pixels a source pixel: white and black
  // crosswise.
  const Picture cross = {{kWhite, kBlack}, {kBlack, kWhite}};
  const Bytes cross24 = Dib24(cross);
  DibShape oneBit = Shape(Header::Info, 1, BI_RGB, 2, 2);
  oneBit.Table = {Ref(kBlack), Ref(kWhite)};
  const Bytes cross1 = BuildDib(oneBit, {{1, 0}, {0, 1}}).Packed();
  // A sprite drawn as writers draw one: its mask (white where it is)
  // painted in, then the picture (white around it) anded over that.
  const Bytes spriteImage = Dib24({{kRed, kWhite}, {kWhite, kRed}});

  using Draw = std::function<void(EmfBuilder&, int x, int y)>;
  const auto stretchBlt = [](DWORD rop, const Bytes& dib) -> Draw {
    return [=](EmfBuilder& b, int x, int y) {
      b.StretchBlt({x, y, x + 20, y + 20}, {x, y, 20, 20}, rop, {0, 0, 2, 2}, dib);
    };
  };
  const auto bitBlt = [](DWORD rop, const Bytes& dib) -> Draw {
    return [=](EmfBuilder& b, int x, int y) { b.BitBlt({x, y, x + 20, y + 20}, {x, y, 2, 2}, rop, {}, dib); };
  };
  const auto stretchDIBits = [](DWORD rop, const Bytes& dib) -> Draw {
    return [=](EmfBuilder& b, int x, int y) {
      b.StretchDIBits({x, y, x + 20, y + 20}, {x, y, 20, 20}, {0, 0, 2, 2}, rop, dib);
    };
  };
  struct Case {
    std::string name;
    COLORREF background;
    Draw draw;
    // The colours of the four source pixels, rows from the top.
    std::array<test::Rgb, 4> shown;
  };
  const std::vector<Case> cases = {
      {"DSPDxax, EMR_STRETCHBLT", 0, stretchBlt(kDSPDxax, cross1),
       {orange, test::kBlackPixel, test::kBlackPixel, orange}},
      {"PSDPxax, EMR_STRETCHBLT", 0, stretchBlt(kPSDPxax, cross1),
       {test::kBlackPixel, orange, orange, test::kBlackPixel}},
      {"SRCAND, EMR_BITBLT", kNavy, bitBlt(SRCAND, cross24), {navy, test::kBlackPixel, test::kBlackPixel, navy}},
      {"SRCPAINT, EMR_BITBLT", kNavy, bitBlt(SRCPAINT, cross24), {test::kWhitePixel, navy, navy, test::kWhitePixel}},
      {"SRCAND, EMR_STRETCHDIBITS", kNavy, stretchDIBits(SRCAND, cross24),
       {navy, test::kBlackPixel, test::kBlackPixel, navy}},
      {"SRCAND, EMR_STRETCHDIBITS of one bit", kNavy, stretchDIBits(SRCAND, cross1),
       {navy, test::kBlackPixel, test::kBlackPixel, navy}},
      {"SRCPAINT, EMR_STRETCHDIBITS of one bit", kNavy, stretchDIBits(SRCPAINT, cross1),
       {test::kWhitePixel, navy, navy, test::kWhitePixel}},
      {"a sprite: mask SRCPAINT, picture SRCAND", kNavy,
       [&](EmfBuilder& b, int x, int y) {
         stretchDIBits(SRCPAINT, cross1)(b, x, y);
         stretchDIBits(SRCAND, spriteImage)(b, x, y);
       },
       {red, navy, navy, red}},
  };
  EmfBuilder b;
  b.Bounds({0, 0, 800, 800}).Handles(3).SelectStockObject(NULL_PEN);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const int x = 20 + 50 * static_cast<int>(k), y = 20;
    b.CreateBrush(1, BS_SOLID, cases[k].background).SelectObject(1).Rectangle({x - 10, y - 10, x + 30, y + 30});
    b.CreateBrush(2, BS_SOLID, kOrange).SelectObject(2);
    cases[k].draw(b, x, y);
    b.SelectStockObject(WHITE_BRUSH).DeleteObject(1).DeleteObject(2);
  }
  const std::optional<test::RenderedPage> raster = Render(b);
  ASSERT_TRUE(raster);
  const std::vector<std::pair<int, int>> centres = {{5, 5}, {15, 5}, {5, 15}, {15, 15}};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const int x = 20 + 50 * static_cast<int>(k), y = 20;
    for (std::size_t i = 0; i < 4; ++i) {
      const test::Rgb want = cases[k].shown[i];
      const test::Rgb got = raster->Pixel(x + centres[i].first, y + centres[i].second);
      EXPECT_TRUE(raster->Is(x + centres[i].first, y + centres[i].second, want, 8))
          << cases[k].name << ", source pixel " << i << " shows " << got.R << " " << got.G << " " << got.B;
    }
    const bool whiteWanted = std::find(cases[k].shown.begin(), cases[k].shown.end(), test::kWhitePixel) !=
                             cases[k].shown.end();
    EXPECT_EQ(raster->Count(x + 1, y + 1, x + 19, y + 19, test::kWhitePixel, 8) > 0, whiteWanted)
        << cases[k].name << ": no white box";
  }
}

// ---- EMR_ALPHABLEND

TEST_F(BitmapRecordsTest, AlphaBlendBlendsOverWhiteOrDrawsThePictureAsItIs) {
  const Bytes red = Dib24({{kRed, kRed}});
  const DWORD halfConstant = 128u << 16;  // SourceConstantAlpha 128, AC_SRC_OVER
  const auto draw = [&] {
    return EmfBuilder().AlphaBlend({0, 0, 20, 10}, {0, 0, 2, 1}, halfConstant, {0, 0, 2, 1}, red);
  };
  // Premultiplied red at alpha 128 in a 32-bit DIB, AC_SRC_ALPHA.
  const Bytes alphaRed = BuildDib(Shape(Header::Info, 32, BI_RGB, 2, 1), {{0x80800000, 0xFF0000FF}}).Packed();
  const DWORD perPixel = 255u << 16 | static_cast<DWORD>(AC_SRC_ALPHA) << 24;
  Translate(draw().AlphaBlend({0, 0, 20, 10}, {0, 0, 2, 1}, perPixel, {0, 0, 2, 1}, alphaRed));
  ASSERT_EQ(doc.Images().Count(), 2u);
  EXPECT_EQ(SamplesOf(Image(0)), Uniform(2, 1, 0xFF7F7F)) << "half red over white";
  EXPECT_EQ(SamplesOf(Image(1)), (Picture{{0xFF7F7F, kBlue}})) << "the source's own alpha";

  SetMsimg32Availability(true, false);
  Translate(draw());
  SetMsimg32Availability(false, true);
  const Lines lines = Translate(draw());
  ASSERT_EQ(doc.Images().Count(), 4u);
  EXPECT_EQ(SamplesOf(Image(2)), Uniform(2, 1, kRed)) << "no AlphaBlend entry: unblended";
  EXPECT_EQ(SamplesOf(Image(3)), Uniform(2, 1, kRed)) << "no msimg32: unblended";
  EXPECT_EQ(lines, ImageLines("Im3", "0", "834.5", "15", "7.5")) << "at the bounds";

  EXPECT_EQ(Translate(EmfBuilder().AlphaBlend(test::kNoBounds, {10, 20, 40, 30}, halfConstant, {0, 0, 0, 1}, red)),
            (Lines{"7.5 827 30 -22.5 re", "f"}))
      << "no source width: the destination filled";
}

// A path object admits no other operator; the picture is painted at once
// and the path later, so the picture's lines go before the path's.
TEST_F(BitmapRecordsTest, APictureDrawnWhileAPathIsBuiltGoesBeforeThePath) {
  const Lines lines = Translate(EmfBuilder()
                                    .BeginPath()
                                    .MoveTo(5, 5)
                                    .LineTo(50, 50)
                                    .StretchDIBits({0, 0, 20, 10}, {0, 0, 2, 1}, {0, 0, 2, 1}, SRCCOPY,
                                                   Dib24({{kRed, kBlue}}))
                                    .LineTo(60, 50)
                                    .EndPath()
                                    .StrokePath());
  Lines expected = ImageLines("Im0", "0", "834.5", "15", "7.5");
  expected.insert(expected.end(), {"0 842 m", "3.75 838.25 m", "37.5 804.5 l", "45 804.5 l", "S", "n"});
  EXPECT_EQ(lines, expected);
}

// ---- Pictures that cannot be drawn

TEST_F(BitmapRecordsTest, PicturesOutsideTheirRecordDrawNothing) {
  const Bytes good = FirstRecord(EmfBuilder().StretchDIBits({0, 0, 20, 10}, {0, 0, 2, 1}, {0, 0, 2, 1}, SRCCOPY,
                                                            Dib24({{kRed, kBlue}})));
  struct Case {
    const char* name;
    std::function<void(Bytes&)> spoil;
  };
  const std::vector<Case> cases = {
      {"header past the record", [](Bytes& r) { PutU32(r, TEmrStretchDIBits::offBmiSrc, static_cast<std::uint32_t>(r.size() - 8)); }},
      {"header size past the record", [](Bytes& r) { PutU32(r, TEmrStretchDIBits::cbBmiSrc, 0xFFFFFFF0u); }},
      {"offset and size that wrap around",
       [](Bytes& r) {
         PutU32(r, TEmrStretchDIBits::offBitsSrc, 0xFFFFFFFFu);
         PutU32(r, TEmrStretchDIBits::cbBitsSrc, 2);
       }},
      {"bits shorter than the rows", [](Bytes& r) { PutU32(r, TEmrStretchDIBits::cbBitsSrc, 4); }},
      {"no header", [](Bytes& r) { PutU32(r, TEmrStretchDIBits::cbBmiSrc, 0); }},
      {"a header of no known size", [](Bytes& r) { PutU32(r, TEmrStretchDIBits::FixedSize, 7); }},
  };
  Translate(EmfBuilder());
  for (const Case& c : cases) {
    Bytes record = good;
    c.spoil(record);
    EXPECT_EQ(Dispatch(record), Lines{}) << c.name;
    EXPECT_EQ(doc.Images().Count(), 0u) << c.name;
  }
  // Records of other kinds, spoiled the same way.
  Bytes bitBlt = FirstRecord(EmfBuilder().BitBlt({0, 0, 20, 10}, {0, 0, 2, 1}, SRCCOPY, {}, Dib24({{kRed, kBlue}})));
  PutU32(bitBlt, TEmrBitBlt::cbBitsSrc, 0x7FFFFFFF);
  EXPECT_EQ(Dispatch(bitBlt), Lines{});
  Bytes setDIBits = FirstRecord(EmfBuilder().SetDIBitsToDevice({0, 0, 20, 10}, {0, 0}, {0, 0, 2, 2}, 0, 2,
                                                                Dib24({{kRed, kBlue}, {kBlue, kRed}})));
  PutU32(setDIBits, TEmrSetDIBitsToDevice::cbBitsSrc, 8);
  EXPECT_EQ(Dispatch(setDIBits), Lines{}) << "two scan lines claimed, one given";
  EXPECT_EQ(doc.Images().Count(), 0u);

  // The page goes on.
  EXPECT_EQ(Dispatch(good).size(), 5u);
  EXPECT_EQ(doc.Images().Count(), 1u);
}

TEST_F(BitmapRecordsTest, PicturesWithoutPixelsDrawNothingAndHugeOnesRaise) {
  const Bytes dib = Dib24({{kRed, kBlue}});
  EmfBuilder b;
  b.BitBlt({0, 0, 20, 10}, {0, 0, 0, 1}, SRCCOPY, {}, dib);
  b.BitBlt({0, 0, 20, 10}, {0, 0, -2, 1}, SRCCOPY, {}, dib);
  b.StretchDIBits({0, 0, 20, 10}, {0, 0, 2, 1}, {0, 0, 0, 1}, SRCCOPY, dib);
  b.SetDIBitsToDevice({0, 0, 20, 10}, {0, 0}, {0, 0, 2, -1}, 0, 1, dib);
  b.StretchBlt({0, 0, 20, 10}, {0, 0, 2, 0}, SRCCOPY, {0, 0, 2, 1}, dib);
  EXPECT_EQ(Translate(b), Lines{});
  EXPECT_EQ(doc.Images().Count(), 0u);

  const Bytes huge = FirstRecord(EmfBuilder().SetDIBitsToDevice({0, 0, 20, 10}, {0, 0}, {0, 0, 20000, 20000}, 0, 1, dib));
  try {
    Dispatch(huge);
    ADD_FAILURE() << "no exception";
  } catch (const EOutOfResources& e) {
    EXPECT_EQ(e.Message(), "Bitmap of 20000 x 20000 pixels is too large");
  }
  EXPECT_EQ(doc.Images().Count(), 0u);
}

// ---- Every kind of DIB, rendered

// Each picture is drawn 10 logical units (10 pixels at 96 dots per inch)
// per DIB pixel, so the page rendered at 96 dots per inch shows DIB pixel
// (x, y) of a picture placed at (X, Y) around (X + 10 x + 5, Y + 10 y + 5).
struct Placed {
  std::string name;
  int x, y;
  Picture expected;
};

// Where the centre of DIB pixel (Col, Row) of a placed picture shows.
using Where = std::function<std::pair<int, int>(int x, int y, int col, int row)>;
const Where kUpright = [](int x, int y, int col, int row) { return std::pair{x + 10 * col + 5, y + 10 * row + 5}; };

class BitmapRenderTest : public BitmapRecordsTest {
protected:
  // Translates the metafile, writes the file and compares every pixel.
  void ExpectRendered(const EmfBuilder& builder, const std::vector<Placed>& placed, const Where& where = kUpright) {
    TranslateAll(builder);
    doc.EndDoc();
    const std::string pdf = dir.File("t.pdf");
    ASSERT_TRUE(test::CheckPdf(pdf));
    const auto result = test::RunCommand({"pdftoppm", "-r", "96", "-singlefile", pdf, dir.File("render")});
    ASSERT_EQ(result.ExitCode, 0) << result.Output;
    const test::PnmImage render = test::ParsePnm(test::ReadFileBytes(dir.File("render.ppm")));
    for (const Placed& p : placed)
      for (std::size_t row = 0; row < p.expected.size(); ++row)
        for (std::size_t col = 0; col < p.expected[row].size(); ++col) {
          const auto [x, y] = where(p.x, p.y, static_cast<int>(col), static_cast<int>(row));
          const std::uint32_t want = p.expected[row][col];
          const std::uint32_t got = static_cast<std::uint32_t>(render.At(x, y, 0)) << 16 |
                                    static_cast<std::uint32_t>(render.At(x, y, 1)) << 8 | render.At(x, y, 2);
          for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(static_cast<int>(got >> (8 * k) & 0xFF), static_cast<int>(want >> (8 * k) & 0xFF), 1)
                << p.name << ": pixel (" << col << ", " << row << ") wants " << std::hex << want << ", shows " << got;
        }
  }
};

TEST_F(BitmapRenderTest, EveryKindOfDibShowsItsPixelsInPlace) {
  struct Kind {
    std::string name;
    Dib dib;
    Picture expected;
    DWORD usage = DIB_RGB_COLORS;
  };
  std::vector<Kind> kinds;
  const auto add = [&](std::string name, const DibShape& shape, const Picture& values, const Picture& expected,
                       DWORD usage = DIB_RGB_COLORS) {
    kinds.push_back({std::move(name), BuildDib(shape, values), expected, usage});
  };
  const Picture kBlackWhite = {{kBlack, kWhite, kBlack}, {kWhite, kWhite, kBlack}};
  {
    DibShape s = Shape(Header::Info, 1);
    s.Table = {Ref(kBlack), Ref(kWhite)};
    add("1 bit", s, {{0, 1, 0}, {1, 1, 0}}, kBlackWhite);
    s.Table = {Ref(kWhite), Ref(kBlack)};
    add("1 bit, black at index 1", s, {{1, 0, 1}, {0, 0, 1}}, kBlackWhite);
    DibShape core = Shape(Header::Core, 1);
    core.Table = {Ref(kBlack), Ref(kWhite)};
    add("1 bit, core header", core, {{0, 1, 0}, {1, 1, 0}}, kBlackWhite);
  }
  for (Header h : {Header::Info, Header::Core, Header::V4, Header::V5}) {
    const std::string header = h == Header::Info ? "info" : h == Header::Core ? "core" : h == Header::V4 ? "V4" : "V5";
    DibShape s4 = Shape(h, 4);
    s4.Table = PatternTable(16);
    add("4 bits, 16 entries, " + header, s4, kIndices, kPattern);
    DibShape s8 = Shape(h, 8);
    s8.Table = PatternTable(256);
    add("8 bits, 256 entries, " + header, s8, kIndices, kPattern);
    add("24 bits, " + header, Shape(h, 24), kPattern, kPattern);
  }
  {
    DibShape s = Shape(Header::Info, 8);
    s.Table = PatternTable(6);
    s.ClrUsed = 6;
    add("8 bits, biClrUsed 6", s, kIndices, kPattern);
    s.TopDown = true;
    add("8 bits, top-down", s, kIndices, kPattern);
    DibShape p = Shape(Header::Info, 8);
    p.PalIndices = true;
    p.Table = {13, 14, 16, 19, 0, 12};
    p.ClrUsed = 6;
    add("8 bits, palette indices", p, kIndices, {{kRed, kGreen, kBlue}, {kWhite, kBlack, 0x808080}}, DIB_PAL_COLORS);
  }
  add("16 bits 555", Shape(Header::Info, 16), kPattern, {{kRed, kGreen, kBlue}, {kWhite, kBlack, 0x848442}});
  {
    DibShape s = Shape(Header::Info, 16, BI_BITFIELDS);
    s.Masks = {0xF800, 0x07E0, 0x001F, 0};
    add("16 bits 565", s, kPattern, {{kRed, kGreen, kBlue}, {kWhite, kBlack, 0x848242}});
  }
  add("32 bits", Shape(Header::Info, 32), kPattern, kPattern);
  {
    DibShape s = Shape(Header::Info, 32, BI_BITFIELDS);
    s.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};
    add("32 bits, masks", s, kPattern, kPattern);
    DibShape v5 = Shape(Header::V5, 32, BI_BITFIELDS);
    v5.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    add("32 bits, V5 with alpha mask", v5, kPattern, kPattern);
    DibShape top = Shape(Header::Info, 24);
    top.TopDown = true;
    add("24 bits, top-down", top, kPattern, kPattern);
  }
  {
    // Scan 0 is the bottom row: absolute runs of three indices each.
    DibShape s = Shape(Header::Info, 8, BI_RLE8);
    s.Table = PatternTable(6);
    s.ClrUsed = 6;
    kinds.push_back({"RLE8",
                     BuildDibWithBits(s, {0x00, 0x03, 3, 4, 5, 0x00, 0x00, 0x00, 0x00, 0x03, 0, 1, 2, 0x00, 0x00, 0x01}),
                     kPattern});
    DibShape s4 = Shape(Header::Info, 4, BI_RLE4);
    s4.Table = PatternTable(6);
    s4.ClrUsed = 6;
    kinds.push_back({"RLE4, with a run and a delta",
                     BuildDibWithBits(s4, {0x01, 0x33, 0x02, 0x45, 0x00, 0x00,  // white, black, olive
                                           0x02, 0x01,                          // red, green
                                           0x00, 0x02, 0x00, 0x00,              // delta: nothing moves
                                           0x01, 0x22, 0x00, 0x01}),            // blue, end of bitmap
                     kPattern});
  }

  EmfBuilder b;
  b.Bounds({0, 0, 800, 800});
  std::vector<Placed> placed;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const int x = 10 + 40 * static_cast<int>(k % 8), y = 10 + 30 * static_cast<int>(k / 8);
    b.StretchDIBits({x, y, x + 30, y + 20}, {x, y, 30, 20}, {0, 0, 3, 2}, SRCCOPY, kinds[k].dib.Packed(),
                    kinds[k].usage);
    placed.push_back({kinds[k].name, x, y, kinds[k].expected});
  }
  ExpectRendered(b, placed);
}

TEST_F(BitmapRenderTest, EveryRecordShowsItsPixelsInPlace) {
  // A 4 x 4 picture whose pixels all differ.
  Picture distinct(4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) distinct[y].push_back(static_cast<std::uint32_t>(x * 60) << 16 | (y * 60) << 8 | 0xC8);
  const auto part = [&](int x0, int y0, int w, int h) {
    Picture p(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p[y].push_back(distinct[y0 + y][x0 + x]);
    return p;
  };
  const Bytes pattern = Dib24(kPattern);
  const Bytes whole = Dib24(distinct);
  EmfBuilder b;
  b.Bounds({0, 0, 800, 800});
  b.BitBlt({10, 10, 40, 30}, {10, 10, 3, 2}, SRCCOPY, {}, pattern);
  b.StretchBlt({60, 10, 90, 30}, {60, 10, 3, 2}, SRCCOPY, {0, 0, 3, 2}, pattern);
  b.AlphaBlend({110, 10, 140, 30}, {110, 10, 3, 2}, 255u << 16, {0, 0, 3, 2}, pattern);
  // Source rectangles: those of the DIB calls count the rows of a
  // bottom-up DIB from the bottom, those of the blits from the top.
  b.StretchDIBits({10, 60, 30, 80}, {10, 60, 20, 20}, {1, 1, 2, 2}, SRCCOPY, whole);
  b.BitBlt({60, 60, 80, 80}, {60, 60, 2, 2}, SRCCOPY, {1, 2}, whole);
  b.AlphaBlend({110, 60, 130, 80}, {110, 60, 2, 2}, 255u << 16, {0, 1, 2, 2}, whole);
  // EMR_SETDIBITSTODEVICE is sized by the DIB's pixels, here scaled by the
  // world transform.
  b.SetWorldTransform(test::Xform(10, 0, 0, 10, 0, 0));
  b.SetDIBitsToDevice({160, 10, 190, 30}, {160, 10}, {0, 0, 3, 2}, 0, 2, pattern);
  b.SetDIBitsToDevice({210, 10, 230, 30}, {210, 10}, {2, 0, 2, 2}, 0, 4, whole);
  {
    // The bits of scan lines 1 and 2 only.
    const Dib dib = BuildDib(Shape(Header::Info, 24, BI_RGB, 4, 4), distinct);
    Bytes partial = dib.Info;
    partial.insert(partial.end(), dib.Bits.begin() + 12, dib.Bits.begin() + 36);  // rows of 12 bytes
    b.SetDIBitsToDevice({160, 60, 200, 100}, {160, 60}, {0, 0, 4, 4}, 1, 2, partial);
  }
  const std::vector<Placed> placed = {
      {"EMR_BITBLT", 10, 10, kPattern},
      {"EMR_STRETCHBLT", 60, 10, kPattern},
      {"EMR_ALPHABLEND, opaque", 110, 10, kPattern},
      {"EMR_STRETCHDIBITS, source (1, 1) of 2 x 2", 10, 60, part(1, 1, 2, 2)},
      {"EMR_BITBLT, source (1, 2) of 2 x 2", 60, 60, part(1, 2, 2, 2)},
      {"EMR_ALPHABLEND, source (0, 1) of 2 x 2", 110, 60, part(0, 1, 2, 2)},
      {"EMR_SETDIBITSTODEVICE", 160, 10, kPattern},
      {"EMR_SETDIBITSTODEVICE, source (2, 0) of 2 x 2", 210, 10, part(2, 2, 2, 2)},
      {"EMR_SETDIBITSTODEVICE, scan lines 1 and 2", 160, 60,
       {std::vector<std::uint32_t>(4, kWhite), distinct[1], distinct[2], std::vector<std::uint32_t>(4, kWhite)}},
  };
  ExpectRendered(b, placed);
}

// A world transform that turns the axes turns the pictures with it; one
// that mirrors them leaves the picture upright over its bounds.
TEST_F(BitmapRenderTest, PicturesTurnWithTheWorldTransform) {
  const Bytes pattern = Dib24(kPattern);
  EmfBuilder b;
  b.Bounds({0, 0, 800, 800});
  // A quarter turn clockwise on the page about the logical origin, moved
  // to (X, Y): logical (x, y) shows at (X - y, Y + x).
  const auto turn = [&](int x, int y, float scale) {
    b.SetWorldTransform(test::Xform(0, scale, -scale, 0, static_cast<float>(x), static_cast<float>(y)));
  };
  turn(100, 10, 1);
  b.StretchDIBits({80, 10, 100, 40}, {0, 0, 30, 20}, {0, 0, 3, 2}, SRCCOPY, pattern);
  turn(200, 10, 1);
  b.BitBlt({180, 10, 200, 40}, {0, 0, 30, 20}, SRCCOPY, {}, Dib24([] {
             Picture p(20, std::vector<std::uint32_t>(30));
             for (int y = 0; y < 20; ++y)
               for (int x = 0; x < 30; ++x) p[y][x] = kPattern[y / 10][x / 10];
             return p;
           }()));
  turn(300, 10, 10);
  b.SetDIBitsToDevice({280, 10, 300, 40}, {0, 0}, {0, 0, 3, 2}, 0, 2, pattern);
  ExpectRendered(b,
                 {{"EMR_STRETCHDIBITS, turned", 100, 10, kPattern},
                  {"EMR_BITBLT, turned", 200, 10, kPattern},
                  {"EMR_SETDIBITSTODEVICE, turned", 300, 10, kPattern}},
                 [](int x, int y, int col, int row) { return std::pair{x - 10 * row - 5, y + 10 * col + 5}; });
}

}  // namespace
}  // namespace kelvo
