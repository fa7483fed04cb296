// Raster operations, transfers between bitmaps, the monochrome bitmaps of
// CreateBitmap, alpha blending and the lookup of msimg32.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/BitmapTransfer.h"
#include "platform/gdi/EOutOfResources.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/ModuleLookup.h"
#include "platform/gdi/RasterOperation.h"
#include "tests/platform/PictureFixture.h"
#include "tests/support/DibBuilder.h"

namespace kelvo {
namespace {

using test::BuildDib;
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

struct RopCase {
  const char* name;
  DWORD rop;
  std::function<std::uint32_t(std::uint32_t, std::uint32_t, std::uint32_t)> function;  // of P, S, D
  enum { Dib, Inverted, Black, White } picture;  // drawn over white with a white brush
};

const std::vector<RopCase>& RopTable() {
  static const std::vector<RopCase> table = {
      {"SRCCOPY", SRCCOPY, [](auto, auto s, auto) { return s; }, RopCase::Dib},
      {"BLACKNESS", BLACKNESS, [](auto, auto, auto) { return 0u; }, RopCase::Black},
      {"DSTINVERT", DSTINVERT, [](auto, auto, auto d) { return ~d; }, RopCase::Black},
      {"MERGECOPY", MERGECOPY, [](auto p, auto s, auto) { return p & s; }, RopCase::Dib},
      {"MERGEPAINT", MERGEPAINT, [](auto, auto s, auto d) { return ~s | d; }, RopCase::White},
      {"NOTSRCCOPY", NOTSRCCOPY, [](auto, auto s, auto) { return ~s; }, RopCase::Inverted},
      {"NOTSRCERASE", NOTSRCERASE, [](auto, auto s, auto d) { return ~(s | d); }, RopCase::Black},
      {"PATCOPY", PATCOPY, [](auto p, auto, auto) { return p; }, RopCase::White},
      {"PATINVERT", PATINVERT, [](auto p, auto, auto d) { return p ^ d; }, RopCase::Black},
      {"PATPAINT", PATPAINT, [](auto p, auto s, auto d) { return p | ~s | d; }, RopCase::White},
      {"SRCAND", SRCAND, [](auto, auto s, auto d) { return s & d; }, RopCase::Dib},
      {"SRCERASE", SRCERASE, [](auto, auto s, auto d) { return s & ~d; }, RopCase::Black},
      {"SRCINVERT", SRCINVERT, [](auto, auto s, auto d) { return s ^ d; }, RopCase::Inverted},
      {"SRCPAINT", SRCPAINT, [](auto, auto s, auto d) { return s | d; }, RopCase::White},
      {"WHITENESS", WHITENESS, [](auto, auto, auto) { return ~0u; }, RopCase::White},
  };
  return table;
}

TEST(RasterOperation, EachCodeComputesItsFunctionOnEveryBit) {
  std::mt19937 random(7);
  for (const RopCase& c : RopTable()) {
    for (int k = 0; k < 50; ++k) {
      const std::uint32_t p = random(), s = random(), d = random();
      EXPECT_EQ(ApplyRop3(c.rop, p, s, d), c.function(p, s, d)) << c.name;
    }
    const bool usesSource = c.function(0, 0, 0) != c.function(0, ~0u, 0) || c.function(~0u, 0, ~0u) != c.function(~0u, ~0u, ~0u) ||
                            c.function(0, 0, ~0u) != c.function(0, ~0u, ~0u) || c.function(~0u, 0, 0) != c.function(~0u, ~0u, 0);
    EXPECT_EQ(RopUsesSource(c.rop), usesSource) << c.name;
  }
}

// Two colours whose channels are neither 0 nor 255, so that inverting and
// combining show.
constexpr std::uint32_t kTeal = 0x336699;
constexpr std::uint32_t kRust = 0xCC3300;

Dib TwoColourDib() {
  DibShape s;
  s.Width = 2;
  s.Height = 1;
  return BuildDib(s, {{kTeal, kRust}});
}

Picture DrawWithRop(DWORD rop) {
  const Dib dib = TwoColourDib();
  TBitmap scratch;
  test::MakeScratch(scratch, 2, 1);
  StretchDIBits(scratch.Canvas().Handle(), 0, 0, 2, 1, 0, 0, 2, 1, dib.Bits, dib.Info, DIB_RGB_COLORS, rop);
  return PictureOf(scratch);
}

TEST(RasterOperation, OverTheWhiteScratchBitmapEachListedCodeGivesItsPicture) {
  for (const RopCase& c : RopTable()) {
    Picture expected;
    switch (c.picture) {
      case RopCase::Dib: expected = {{kTeal, kRust}}; break;
      case RopCase::Inverted: expected = {{~kTeal & 0xFFFFFF, ~kRust & 0xFFFFFF}}; break;
      case RopCase::Black: expected = {{kBlack, kBlack}}; break;
      case RopCase::White: expected = {{kWhite, kWhite}}; break;
    }
    EXPECT_EQ(DrawWithRop(c.rop), expected) << c.name;
  }
  // Other codes are evaluated the same way: D leaves the white, D and not S
  // inverts the picture, P and not S and D (index 0x20) inverts it too.
  EXPECT_EQ(DrawWithRop(0x00AA0029), (Picture{{kWhite, kWhite}}));
  EXPECT_EQ(DrawWithRop(0x00220326), (Picture{{~kTeal & 0xFFFFFF, ~kRust & 0xFFFFFF}}));
  EXPECT_EQ(DrawWithRop(0x00200F09), (Picture{{~kTeal & 0xFFFFFF, ~kRust & 0xFFFFFF}}));
}

TEST(RasterOperation, TheBrushIsThePattern) {
  const Dib dib = TwoColourDib();
  TBitmap scratch;
  test::MakeScratch(scratch, 2, 1);
  scratch.Canvas().SetBrushColor(RGB(0x00, 0xFF, 0x00));
  StretchDIBits(scratch.Canvas().Handle(), 0, 0, 2, 1, 0, 0, 2, 1, dib.Bits, dib.Info, DIB_RGB_COLORS, MERGECOPY);
  EXPECT_EQ(PictureOf(scratch), (Picture{{kTeal & kGreen, kRust & kGreen}}));
  scratch.Canvas().FillRect({0, 0, 1, 1});
  EXPECT_EQ(PictureOf(scratch), (Picture{{kGreen, kRust & kGreen}}));
}

TEST(RasterOperation, UsesDestinationWhereTheResultFollowsIt) {
  for (const RopCase& c : RopTable()) {
    bool usesDestination = false;
    for (std::uint32_t p : {0u, ~0u})
      for (std::uint32_t s : {0u, ~0u}) usesDestination |= c.function(p, s, 0) != c.function(p, s, ~0u);
    EXPECT_EQ(RopUsesDestination(c.rop), usesDestination) << c.name;
  }
  EXPECT_TRUE(RopUsesDestination(0x00E20746));   // DSPDxax
  EXPECT_TRUE(RopUsesDestination(0x00B8074A));   // PSDPxax
  EXPECT_TRUE(RopUsesDestination(0x00AA0029));   // D
  EXPECT_FALSE(RopUsesDestination(0x00C000CA));  // P and S
}

// Over all-white and all-black destinations, each pixel of a result tells
// whether the destination shows through it, is covered, or is combined in
// some other way.
TEST(RasterOperation, PixelsAreTransparentOpaqueOrDependentOnTheDestination) {
  using enum TRopPixelKind;
  struct Case {
    const char* name;
    DWORD rop;
    std::uint32_t p, s;
    TRopPixelKind kind;
  };
  constexpr DWORD kDSPDxax = 0x00E20746, kPSDPxax = 0x00B8074A;
  const std::vector<Case> cases = {
      {"DSPDxax, source white: the brush", kDSPDxax, kRed, kWhite, rkOpaque},
      {"DSPDxax, source black: the destination", kDSPDxax, kRed, kBlack, rkTransparent},
      {"DSPDxax, source red: brush in red, destination elsewhere", kDSPDxax, kGreen, kRed, rkDependent},
      {"PSDPxax, source white: the destination", kPSDPxax, kRed, kWhite, rkTransparent},
      {"PSDPxax, source black: the brush", kPSDPxax, kRed, kBlack, rkOpaque},
      {"SRCAND, source white", SRCAND, kWhite, kWhite, rkTransparent},
      {"SRCAND, source black", SRCAND, kWhite, kBlack, rkOpaque},
      {"SRCAND, source coloured", SRCAND, kWhite, kTeal, rkDependent},
      {"SRCPAINT, source black", SRCPAINT, kWhite, kBlack, rkTransparent},
      {"SRCPAINT, source white", SRCPAINT, kWhite, kWhite, rkOpaque},
      {"SRCINVERT, source black", SRCINVERT, kWhite, kBlack, rkTransparent},
      {"SRCINVERT, source white: inverts", SRCINVERT, kWhite, kWhite, rkDependent},
      {"SRCERASE, source white: inverts", SRCERASE, kWhite, kWhite, rkDependent},
      {"MERGEPAINT, source white", MERGEPAINT, kWhite, kWhite, rkTransparent},
      {"PATINVERT, black brush", PATINVERT, kBlack, kRed, rkTransparent},
      {"PATINVERT, white brush", PATINVERT, kWhite, kRed, rkDependent},
      {"PATPAINT, white brush", PATPAINT, kWhite, kRed, rkOpaque},
      {"DSTINVERT", DSTINVERT, kWhite, kRed, rkDependent},
      {"D", 0x00AA0029, kRed, kTeal, rkTransparent},
      {"SRCCOPY", SRCCOPY, kRed, kTeal, rkOpaque},
      {"PATCOPY", PATCOPY, kRed, kTeal, rkOpaque},
  };
  for (const Case& c : cases) {
    const std::uint32_t overWhite = ApplyRop3(c.rop, c.p, c.s, kWhite) & kWhite;
    const std::uint32_t overBlack = ApplyRop3(c.rop, c.p, c.s, kBlack) & kWhite;
    EXPECT_EQ(ClassifyRopPixel(overWhite, overBlack, kWhite), c.kind) << c.name;
  }
  // Index bits of a monochrome bitmap: white is 1.
  EXPECT_EQ(ClassifyRopPixel(1, 0, 1), rkTransparent);
  EXPECT_EQ(ClassifyRopPixel(0, 0, 1), rkOpaque);
  EXPECT_EQ(ClassifyRopPixel(0, 1, 1), rkDependent);
}

// A 3 x 2 colour bitmap.
void ThreeByTwo(TBitmap& bitmap) {
  DibShape s;
  s.Width = 3;
  s.Height = 2;
  const Dib dib = BuildDib(s, {{kRed, kGreen, kBlue}, {kWhite, kBlack, kTeal}});
  test::MakeScratch(bitmap, 3, 2);
  StretchDIBits(bitmap.Canvas().Handle(), 0, 0, 3, 2, 0, 0, 3, 2, dib.Bits, dib.Info, DIB_RGB_COLORS, SRCCOPY);
}

TEST(BitmapTransfer, StretchBltAndBitBltBetweenBitmaps) {
  TBitmap a;
  ThreeByTwo(a);
  TBitmap b;
  test::MakeScratch(b, 6, 4);
  EXPECT_TRUE(StretchBlt(b.Canvas().Handle(), 0, 0, 6, 4, a.Canvas().Handle(), 0, 0, 3, 2, SRCCOPY));
  const Picture twice = {{kRed, kRed, kGreen, kGreen, kBlue, kBlue},
                         {kRed, kRed, kGreen, kGreen, kBlue, kBlue},
                         {kWhite, kWhite, kBlack, kBlack, kTeal, kTeal},
                         {kWhite, kWhite, kBlack, kBlack, kTeal, kTeal}};
  EXPECT_EQ(PictureOf(b), twice) << Show(PictureOf(b));

  TBitmap c;
  test::MakeScratch(c, 3, 2);
  EXPECT_TRUE(StretchBlt(c.Canvas().Handle(), 0, 0, 3, 2, a.Canvas().Handle(), 0, 0, 3, 2, NOTSRCCOPY));
  EXPECT_EQ(PictureOf(c), (Picture{{0x00FFFF, 0xFF00FF, 0xFFFF00}, {kBlack, kWhite, ~kTeal & 0xFFFFFF}}));

  TBitmap d;
  test::MakeScratch(d, 3, 2);
  EXPECT_TRUE(BitBlt(d.Canvas().Handle(), 1, 1, 2, 1, a.Canvas().Handle(), 0, 0, SRCCOPY));
  EXPECT_EQ(PictureOf(d), (Picture{{kWhite, kWhite, kWhite}, {kWhite, kRed, kGreen}}));
  // A bitmap drawn onto itself reads what it held before.
  EXPECT_TRUE(BitBlt(d.Canvas().Handle(), 0, 1, 2, 1, d.Canvas().Handle(), 1, 1, SRCCOPY));
  EXPECT_EQ(PictureOf(d), (Picture{{kWhite, kWhite, kWhite}, {kRed, kGreen, kGreen}}));
  // Without a bitmap to read, only operations without a source draw.
  EXPECT_FALSE(BitBlt(d.Canvas().Handle(), 0, 0, 3, 2, nullptr, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(d.Canvas().Handle(), 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
  EXPECT_EQ(PictureOf(d)[0][0], kBlack);
}

// Every one of the 256 operations, on every depth of target, against the
// operation applied pixel by pixel: a destination whose run starts and ends
// inside a byte of a monochrome row, pixels of every value (the fourth byte
// of a 32-bit pixel too), and the pixels around the destination left alone.
TEST(BitmapTransfer, EveryOperationOnEveryDepthCombinesEachPixelAndLeavesTheRestAlone) {
  constexpr int kWidth = 21, kHeight = 5, kX = 5, kY = 1, kW = 11, kH = 3;
  std::mt19937 random(11);
  auto fillRandomly = [&](TBitmap& bitmap) {
    TBitmapPixels& pixels = *BitmapPixelsOf(bitmap.Handle());
    for (int y = 0; y < pixels.Height(); ++y)
      for (std::size_t b = 0; b < pixels.Stride(); ++b) pixels.Row(y)[b] = static_cast<std::uint8_t>(random());
  };
  const COLORREF brush = RGB(0x35, 0xA7, 0x5C);
  for (TPixelFormat format : {TPixelFormat::pf1bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
    const bool mono = format == TPixelFormat::pf1bit;
    TBitmap source;
    test::MakeScratch(source, kW, kH);
    // A monochrome target reads a monochrome source by its index bits.
    source.SetPixelFormat(mono ? TPixelFormat::pf1bit : TPixelFormat::pf32bit);
    fillRandomly(source);
    const TBitmapPixels& s = *BitmapPixelsOf(source.Handle());
    for (unsigned index = 0; index < 256; ++index) {
      const DWORD rop = index << 16;
      TBitmap target;
      test::MakeScratch(target, kWidth, kHeight);
      target.SetPixelFormat(format);
      fillRandomly(target);
      target.Canvas().SetBrushColor(brush);
      const TBitmapPixels before = *BitmapPixelsOf(target.Handle());
      const std::uint32_t pattern = mono ? (before.NearestIndex(ColorRefToPixel(brush)) != 0 ? ~0u : 0u)
                                         : ColorRefToPixel(brush);
      ASSERT_TRUE(BitBlt(target.Canvas().Handle(), kX, kY, kW, kH, source.Canvas().Handle(), 0, 0, rop));
      const TBitmapPixels& after = *BitmapPixelsOf(target.Handle());
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const bool inside = x >= kX && x < kX + kW && y >= kY && y < kY + kH;
          std::uint32_t expected = mono ? before.GetBit(x, y) : before.Get(x, y);
          if (inside && mono) {
            const std::uint32_t sb = s.GetBit(x - kX, y - kY) != 0 ? ~0u : 0u;
            expected = ApplyRop3(rop, pattern, sb, expected != 0 ? ~0u : 0u) & 1;
          } else if (inside) {
            expected = ApplyRop3(rop, pattern, s.Get(x - kX, y - kY), expected);
            if (format == TPixelFormat::pf24bit) expected &= 0x00FFFFFF;
          }
          const std::uint32_t got = mono ? after.GetBit(x, y) : after.Get(x, y);
          ASSERT_EQ(got, expected) << "operation " << index << ", " << (mono ? 1 : format == TPixelFormat::pf24bit ? 24 : 32)
                                   << " bits, pixel (" << x << ", " << y << ")";
        }
    }
  }
}

TEST(BitmapTransfer, StretchingWorkIsBoundedByTheAreas) {
  // A column of 2^20 pixels stretched onto a row of as many: every
  // destination pixel stands for the whole column (their AND), which is
  // combined once, not once per destination pixel.
  constexpr int kLength = 1 << 20;
  TBitmap column;
  test::MakeScratch(column, 1, kLength);
  column.Canvas().SetPixel(0, 5, RGB(255, 0, 0));
  TBitmap row;
  test::MakeScratch(row, kLength, 1);
  EXPECT_TRUE(StretchBlt(row.Canvas().Handle(), 0, 0, kLength, 1, column.Canvas().Handle(), 0, 0, 1, kLength, SRCCOPY));
  EXPECT_EQ(row.Canvas().Pixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(row.Canvas().Pixel(kLength - 1, 0), RGB(255, 0, 0));
}

TEST(BitmapTransfer, MonochromeAndColourMeetThroughTheContextsColours) {
  // Monochrome to colour: 0 takes the text colour, 1 the background colour.
  const HGDIOBJ mono = CreateBitmap(2, 1, 1, 1, nullptr);
  ASSERT_TRUE(mono);
  HDC monoDC = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(monoDC, mono);
  EXPECT_EQ(old, DefaultBitmap());
  EXPECT_EQ(SetPixel(monoDC, 1, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
  TBitmap colour;
  test::MakeScratch(colour, 2, 1);
  HDC colourDC = colour.Canvas().Handle();
  SetTextColor(colourDC, RGB(255, 0, 0));
  SetBkColor(colourDC, RGB(0, 0, 255));
  EXPECT_TRUE(BitBlt(colourDC, 0, 0, 2, 1, monoDC, 0, 0, SRCCOPY));
  EXPECT_EQ(PictureOf(colour), (Picture{{kRed, kBlue}}));
  // Colour to monochrome: the source's background colour becomes white.
  TBitmap source;
  ThreeByTwo(source);
  SetBkColor(source.Canvas().Handle(), RGB(0, 255, 0));
  EXPECT_TRUE(BitBlt(monoDC, 0, 0, 2, 1, source.Canvas().Handle(), 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(monoDC, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(monoDC, 1, 0), RGB(255, 255, 255));
  SelectObject(monoDC, old);
  DeleteObject(mono);
  DeleteDC(monoDC);
}

TEST(BitmapTransfer, AOneBitDibDrawnIntoAMonochromeBitmapAsTheMonochromePathDoes) {
  // 10 x 2 pixels whose palette has white at index 0 and black at index 1.
  DibShape s;
  s.Width = 10;
  s.Height = 2;
  s.BitCount = 1;
  s.Table = {RGB(255, 255, 255), RGB(0, 0, 0)};
  const Dib dib = BuildDib(s, {{1, 0, 0, 1, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}});
  const HGDIOBJ m = CreateBitmap(10, 2, 1, 1, nullptr);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  const HGDIOBJ old = SelectObject(memory, m);
  EXPECT_EQ(StretchDIBits(memory, 0, 0, 10, 2, 0, 0, 10, 2, dib.Bits, dib.Info, DIB_RGB_COLORS, SRCCOPY), 2);
  TBitmap bitmap;
  bitmap.SetHandle(m);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf1bit);
  EXPECT_TRUE(bitmap.Monochrome());
  EXPECT_EQ(bitmap.Width(), 10);
  // Black is 0 in a monochrome bitmap: the DIB's index 1.
  EXPECT_EQ(bitmap.ScanLine(0)[0], 0x67);
  EXPECT_EQ(bitmap.ScanLine(0)[1] & 0xC0, 0x80);
  EXPECT_EQ(bitmap.ScanLine(1)[0], 0xFF);
  EXPECT_EQ(bitmap.ScanLine(1)[1] & 0xC0, 0x00);
  EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(bitmap.Canvas().Pixel(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(bitmap.ReleaseHandle(), m);
  EXPECT_EQ(bitmap.Width(), 0);
  SelectObject(memory, old);
  EXPECT_TRUE(DeleteObject(m));
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST(BitmapTransfer, CreateBitmapRefusesWhatItCannotMake) {
  EXPECT_FALSE(CreateBitmap(70000, 70000, 1, 1, nullptr));
  EXPECT_FALSE(CreateBitmap(-1, 5, 1, 1, nullptr));
  EXPECT_FALSE(CreateBitmap(5, 5, 2, 1, nullptr));
  const std::uint8_t bits[4] = {};
  EXPECT_FALSE(CreateBitmap(5, 5, 1, 1, bits));
  // A zero size gives the one-pixel monochrome bitmap.
  const HGDIOBJ tiny = CreateBitmap(0, 5, 1, 1, nullptr);
  BITMAP info;
  ASSERT_EQ(GetObjectA(tiny, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(GetObjectType(tiny), OBJ_BITMAP);
}

// A 32-bit bitmap of one pixel holding the given BGRA value.
void OnePixel(TBitmap& bitmap, std::uint32_t bgra) {
  DibShape s;
  s.Width = 1;
  s.Height = 1;
  s.BitCount = 32;
  const Dib dib = BuildDib(s, {{bgra}});
  test::MakeScratch(bitmap, 1, 1);
  StretchDIBits(bitmap.Canvas().Handle(), 0, 0, 1, 1, 0, 0, 1, 1, dib.Bits, dib.Info, DIB_RGB_COLORS, SRCCOPY);
}

std::uint32_t BlendOverWhite(std::uint32_t source, BLENDFUNCTION blend, bool* ok = nullptr) {
  TBitmap a;
  OnePixel(a, source);
  TBitmap b;
  test::MakeScratch(b, 1, 1);
  const bool done = AlphaBlend(b.Canvas().Handle(), 0, 0, 1, 1, a.Canvas().Handle(), 0, 0, 1, 1, blend);
  if (ok != nullptr) *ok = done;
  return PictureOf(b)[0][0];
}

TEST(AlphaBlend, BlendsOverWhiteWithTheConstantAndThePremultipliedAlpha) {
  struct BlendCase {
    const char* name;
    std::uint32_t source;  // 0xAARRGGBB
    BYTE constant;
    BYTE format;
    std::uint32_t expected;
  };
  const std::vector<BlendCase> cases = {
      {"opaque constant", 0x00FF0000, 255, 0, kRed},
      {"constant alpha only: half red over white", 0x00FF0000, 128, 0, 0xFF7F7F},
      {"constant alpha 0 leaves white", 0x00123456, 0, 0, kWhite},
      {"premultiplied half-transparent red", 0x80800000, 255, AC_SRC_ALPHA, 0xFF7F7F},
      {"premultiplied fully transparent", 0x00000000, 255, AC_SRC_ALPHA, kWhite},
      {"premultiplied opaque blue", 0xFF0000FF, 255, AC_SRC_ALPHA, kBlue},
      {"both: opaque green at half", 0xFF00FF00, 128, AC_SRC_ALPHA, 0x7FFF7F},
      {"colour above its alpha is capped", 0x10FF0000, 255, AC_SRC_ALPHA, 0xFFEFEF},
  };
  for (const BlendCase& c : cases) {
    BLENDFUNCTION blend;
    blend.SourceConstantAlpha = c.constant;
    blend.AlphaFormat = c.format;
    bool ok = false;
    EXPECT_EQ(BlendOverWhite(c.source, blend, &ok), c.expected) << c.name;
    EXPECT_TRUE(ok) << c.name;
  }
  // The four bytes of a record's field, lowest first.
  const BLENDFUNCTION packed = BlendFunctionFromBytes(0x01800000);
  EXPECT_EQ(packed.BlendOp, AC_SRC_OVER);
  EXPECT_EQ(packed.SourceConstantAlpha, 0x80);
  EXPECT_EQ(packed.AlphaFormat, AC_SRC_ALPHA);
}

TEST(AlphaBlend, RefusesWhatWindowsRefusesAndDrawsNothing) {
  BLENDFUNCTION badOp;
  badOp.BlendOp = 1;
  bool ok = true;
  EXPECT_EQ(BlendOverWhite(0x00FF0000, badOp, &ok), kWhite);
  EXPECT_FALSE(ok);
  BLENDFUNCTION flags;
  flags.BlendFlags = 1;
  EXPECT_EQ(BlendOverWhite(0x00FF0000, flags, &ok), kWhite);
  EXPECT_FALSE(ok);
  // A source rectangle outside the source bitmap.
  TBitmap a;
  OnePixel(a, 0x00FF0000);
  TBitmap b;
  test::MakeScratch(b, 2, 2);
  EXPECT_FALSE(AlphaBlend(b.Canvas().Handle(), 0, 0, 2, 2, a.Canvas().Handle(), 0, 0, 2, 2, BLENDFUNCTION{}));
  // Per-pixel alpha needs 32 bits per pixel.
  a.SetPixelFormat(TPixelFormat::pf24bit);
  BLENDFUNCTION perPixel;
  perPixel.AlphaFormat = AC_SRC_ALPHA;
  EXPECT_FALSE(AlphaBlend(b.Canvas().Handle(), 0, 0, 1, 1, a.Canvas().Handle(), 0, 0, 1, 1, perPixel));
  EXPECT_EQ(PictureOf(b), test::Uniform(2, 2, kWhite));
  // Stretched, each destination pixel takes the nearest source pixel.
  EXPECT_TRUE(AlphaBlend(b.Canvas().Handle(), 0, 0, 2, 2, a.Canvas().Handle(), 0, 0, 1, 1, BLENDFUNCTION{}));
  EXPECT_EQ(PictureOf(b), test::Uniform(2, 2, kRed));
}

TEST(AlphaBlend, IsFoundInMsimg32UnlessATestHidesIt) {
  const HMODULE module = LoadLibraryA("msimg32.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(LoadLibraryA("MSIMG32.DLL"), module);
  const FARPROC entry = GetProcAddress(module, "AlphaBlend");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(GetProcAddress(module, "alphablend"), nullptr);
  EXPECT_EQ(LoadLibraryA("gdiplus.dll"), nullptr);
  // The entry found is the blend itself.
  TBitmap a;
  OnePixel(a, 0x00FF0000);
  TBitmap b;
  test::MakeScratch(b, 1, 1);
  const auto blend = reinterpret_cast<TAlphaBlendFunc>(entry);
  BLENDFUNCTION half;
  half.SourceConstantAlpha = 128;
  EXPECT_TRUE(blend(b.Canvas().Handle(), 0, 0, 1, 1, a.Canvas().Handle(), 0, 0, 1, 1, half));
  EXPECT_EQ(PictureOf(b)[0][0], 0xFF7F7Fu);

  SetMsimg32Availability(true, false);
  EXPECT_NE(LoadLibraryA("msimg32.dll"), nullptr);
  EXPECT_EQ(GetProcAddress(LoadLibraryA("msimg32.dll"), "AlphaBlend"), nullptr);
  SetMsimg32Availability(false, true);
  EXPECT_EQ(LoadLibraryA("msimg32.dll"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "AlphaBlend"), nullptr);
  SetMsimg32Availability(true, true);
  EXPECT_NE(GetProcAddress(LoadLibraryA("msimg32.dll"), "AlphaBlend"), nullptr);
}

}  // namespace
}  // namespace kelvo
