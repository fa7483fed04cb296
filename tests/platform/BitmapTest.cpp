// The class library's bitmap: sizes and their limit, pixel formats and
// their conversions, scan lines, masks, copies and handles.
#include "platform/gdi/TBitmap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/base/Exception.h"
#include "platform/gdi/EInvalidGraphic.h"
#include "platform/gdi/EOutOfResources.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/TBitmapPixels.h"
#include "platform/gdi/TMetafile.h"
#include "tests/platform/PictureFixture.h"

namespace kelvo {
namespace {

using test::kBlack;
using test::kBlue;
using test::kRed;
using test::kWhite;
using test::Picture;
using test::PictureOf;

constexpr std::uint32_t kLightGrey = 0xC0C0C0;
constexpr std::uint32_t kDarkGrey = 0x404040;

// A 3 x 2 pfDevice bitmap: red, light grey, white / blue, dark grey, black.
void Paint(TBitmap& bitmap) {
  test::MakeScratch(bitmap, 3, 2);
  const Picture picture = {{kRed, kLightGrey, kWhite}, {kBlue, kDarkGrey, kBlack}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      bitmap.Canvas().SetPixel(x, y, PixelToColorRef(picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
}

TEST(Bitmap, ANewBitmapGivenASizeIsWhiteInTheScreensFormat) {
  TBitmap bitmap;
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pfDevice);
  bitmap.SetWidth(3);
  EXPECT_TRUE(bitmap.Empty());
  bitmap.SetHeight(2);
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pfDevice);
  EXPECT_EQ(PictureOf(bitmap), test::Uniform(3, 2, kWhite));
  EXPECT_EQ(bitmap.Canvas().BrushColor(), RGB(255, 255, 255));
  EXPECT_EQ(bitmap.Canvas().Pixel(3, 0), CLR_INVALID);
  // A new size keeps the top-left part and fills the rest white.
  bitmap.Canvas().SetPixel(0, 0, RGB(255, 0, 0));
  bitmap.Canvas().SetPixel(2, 1, RGB(0, 0, 255));
  bitmap.SetSize(4, 1);
  EXPECT_EQ(PictureOf(bitmap), (Picture{{kRed, kWhite, kWhite, kWhite}}));
}

TEST(Bitmap, SizesBeyondTheLimitRaiseBeforeAnythingIsAllocated) {
  struct SizeCase {
    int width, height;
    const char* message;
  };
  const SizeCase cases[] = {
      {16385, 16384, "Bitmap of 16385 x 16384 pixels is too large"},
      {70000, 70000, "Bitmap of 70000 x 70000 pixels is too large"},
      {2147483647, 2147483647, "Bitmap of 2147483647 x 2147483647 pixels is too large"},
      {-1, 5, "Invalid bitmap size -1 x 5"},
  };
  for (const SizeCase& c : cases) {
    TBitmap bitmap;
    test::MakeScratch(bitmap, 2, 2);
    try {
      bitmap.SetSize(c.width, c.height);
      ADD_FAILURE() << "no error for " << c.width << " x " << c.height;
    } catch (const EOutOfResources& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 2);
  }
}

TEST(Bitmap, PixelFormatsConvertThroughTheColours) {
  TBitmap bitmap;
  Paint(bitmap);
  bitmap.SetPixelFormat(TPixelFormat::pf24bit);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
  // Blue, green, red; rows padded to 32 bits.
  const std::uint8_t* row = bitmap.ScanLine(0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(row), 9),
            std::string("\x00\x00\xFF\xC0\xC0\xC0\xFF\xFF\xFF", 9));
  EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), 12);

  // To one bit: the nearer of black and white.
  bitmap.SetPixelFormat(TPixelFormat::pf1bit);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf1bit);
  EXPECT_TRUE(bitmap.Monochrome());
  EXPECT_EQ(bitmap.ScanLine(0)[0] & 0xE0, 0x60);  // red 0, light grey 1, white 1
  EXPECT_EQ(bitmap.ScanLine(1)[0] & 0xE0, 0x00);
  EXPECT_EQ(PictureOf(bitmap), (Picture{{kBlack, kWhite, kWhite}, {kBlack, kBlack, kBlack}}));

  bitmap.SetPixelFormat(TPixelFormat::pf32bit);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(PictureOf(bitmap), (Picture{{kBlack, kWhite, kWhite}, {kBlack, kBlack, kBlack}}));
  EXPECT_THROW(bitmap.SetPixelFormat(TPixelFormat::pf8bit), EInvalidGraphicOperation);
}

TEST(Bitmap, MonochromeKeepsOnlyWhiteAndMaskKeepsOnlyTheTransparentColour) {
  TBitmap mono;
  Paint(mono);
  mono.SetMonochrome(true);
  EXPECT_EQ(mono.PixelFormat(), TPixelFormat::pf1bit);
  EXPECT_EQ(PictureOf(mono), (Picture{{kBlack, kBlack, kWhite}, {kBlack, kBlack, kBlack}}));
  EXPECT_EQ(mono.TransparentColor(), RGB(255, 255, 255));
  mono.SetMonochrome(false);
  EXPECT_EQ(mono.PixelFormat(), TPixelFormat::pfDevice);

  TBitmap masked;
  Paint(masked);
  // The transparent colour is the bottom-left pixel's.
  EXPECT_EQ(masked.TransparentColor(), RGB(0, 0, 255));
  masked.Mask(masked.TransparentColor());
  EXPECT_TRUE(masked.Monochrome());
  EXPECT_EQ(PictureOf(masked), (Picture{{kBlack, kBlack, kBlack}, {kWhite, kBlack, kBlack}}));
  // Only the low 24 bits of the colour count.
  TBitmap other;
  Paint(other);
  other.Mask(0x02000000 | RGB(255, 0, 0));
  EXPECT_EQ(PictureOf(other), (Picture{{kWhite, kBlack, kBlack}, {kBlack, kBlack, kBlack}}));
}

// Conversions and masks against each pixel's colour, at a width that ends
// inside a byte of a one-bit row: a one-bit picture with a table of two
// arbitrary colours (the fourth byte too) to every depth, and a mask of
// every depth, whose fourth byte does not count.
TEST(Bitmap, ConversionsAndMasksFollowEachPixelsColour) {
  constexpr int kWidth = 13, kHeight = 3;
  std::mt19937 random(5);
  auto make = [&](unsigned bitsPerPixel) {
    TBitmapPixels pixels(kWidth, kHeight, bitsPerPixel, false);
    if (bitsPerPixel == 1) pixels.SetColorTable(0x7F102030, 0x00C0B0A0);
    for (int y = 0; y < kHeight; ++y)
      for (std::size_t b = 0; b < pixels.Stride(); ++b) pixels.Row(y)[b] = static_cast<std::uint8_t>(random());
    // A few pixels of the key colour.
    if (bitsPerPixel != 1)
      for (int x : {0, 5, 12}) pixels.Set(x, 1, 0x5AC0B0A0);
    return pixels;
  };
  for (unsigned from : {1u, 24u, 32u}) {
    SCOPED_TRACE("from " + std::to_string(from) + " bits");
    const TBitmapPixels original = make(from);
    for (TPixelFormat to : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
      TBitmap bitmap;
      bitmap.SetHandle(CreateBitmapObject(TBitmapPixels(original)));
      bitmap.SetPixelFormat(to);
      const TBitmapPixels& converted = *BitmapPixelsOf(bitmap.Handle());
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          ASSERT_EQ(converted.Get(x, y), to == TPixelFormat::pf24bit ? original.Get(x, y) & 0x00FFFFFF
                                                                     : original.Get(x, y))
              << x << "," << y;
    }
    TBitmap bitmap;
    bitmap.SetHandle(CreateBitmapObject(TBitmapPixels(original)));
    bitmap.Mask(0xFF000000 | RGB(0xC0, 0xB0, 0xA0));
    const TBitmapPixels& mask = *BitmapPixelsOf(bitmap.Handle());
    ASSERT_EQ(mask.BitsPerPixel(), 1u);
    int keyed = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool key = (original.Get(x, y) & 0x00FFFFFF) == 0x00C0B0A0;
        keyed += key ? 1 : 0;
        ASSERT_EQ(mask.GetBit(x, y), key ? 1u : 0u) << x << "," << y;
      }
      for (int x = kWidth; x < 16; ++x) EXPECT_EQ(mask.GetBit(x, y), 0u) << "padding at " << x;
    }
    EXPECT_GT(keyed, 0);
  }
}

TEST(Bitmap, AssignCopiesAndScanLinesStayInside) {
  TBitmap original;
  Paint(original);
  original.SetPixelFormat(TPixelFormat::pf24bit);
  TBitmap copy;
  copy.Assign(original);
  EXPECT_EQ(copy.PixelFormat(), TPixelFormat::pf24bit);
  original.Canvas().SetPixel(0, 0, RGB(0, 0, 0));
  EXPECT_EQ(copy.Canvas().Pixel(0, 0), RGB(255, 0, 0));
  for (int row : {-1, 2}) {
    try {
      copy.ScanLine(row);
      ADD_FAILURE() << "no error for scan line " << row;
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_EQ(e.Message(), "Scan line index out of range");
    }
  }
  TMetafile metafile;
  try {
    copy.Assign(metafile);
    ADD_FAILURE() << "a metafile became a bitmap";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TMetafile to a TBitmap");
  }
}

TEST(Bitmap, HandlesAreTakenOverAndGivenBack) {
  TBitmap bitmap;
  Paint(bitmap);
  EXPECT_THROW(bitmap.SetHandle(CreateSolidBrush(RGB(1, 2, 3))), EInvalidGraphic);
  EXPECT_EQ(bitmap.Width(), 3);
  const HGDIOBJ handle = bitmap.ReleaseHandle();
  EXPECT_TRUE(bitmap.Empty());
  TBitmap other;
  other.SetHandle(handle);
  EXPECT_EQ(other.Width(), 3);
  EXPECT_EQ(other.Canvas().Pixel(0, 0), RGB(255, 0, 0));
  other.SetHandle(nullptr);
  EXPECT_TRUE(other.Empty());
}

}  // namespace
}  // namespace kelvo
