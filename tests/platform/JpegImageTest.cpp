// The JPEG image: baseline at a given quality from the bitmap's rows,
// decoded back with libjpeg within JPEG's error; the grey answer; loading.
#include "platform/jpeg/TJPEGImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/base/Exception.h"
#include "platform/gdi/TMetafile.h"
#include "platform/io/TMemoryStream.h"
#include "tests/platform/PictureFixture.h"

namespace kelvo {
namespace {

using test::kBlue;
using test::kGreen;
using test::kRed;
using test::kWhite;

struct Decoded {
  int Width = 0;
  int Height = 0;
  int Components = 0;
  bool Progressive = false;
  std::vector<std::uint8_t> Samples;  // RGB or grey, rows from the top
  std::string Error;
};

struct TestErrors {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
};

void TestErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<TestErrors*>(info->err)->Jump, 1); }

bool DecodeInto(Decoded& out, jpeg_decompress_struct& info, TestErrors& errors, const std::string& data) {
  info.err = jpeg_std_error(&errors.Base);
  errors.Base.error_exit = TestErrorExit;
  if (setjmp(errors.Jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  out.Progressive = jpeg_has_multiple_scans(&info);
  jpeg_start_decompress(&info);
  out.Width = static_cast<int>(info.output_width);
  out.Height = static_cast<int>(info.output_height);
  out.Components = info.output_components;
  out.Samples.resize(static_cast<std::size_t>(out.Width * out.Height * out.Components));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.Samples.data() + static_cast<std::size_t>(info.output_scanline) * out.Width * out.Components;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

Decoded Decode(const std::string& data) {
  Decoded out;
  jpeg_decompress_struct info{};
  TestErrors errors;
  if (!DecodeInto(out, info, errors, data)) out.Error = "libjpeg could not decode the data";
  return out;
}

std::string Save(const TJPEGImage& jpeg) {
  TMemoryStream stream;
  jpeg.SaveToStream(stream);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// 32 x 16 pixels in four blocks of 16 x 8: red, green / blue, white.
void Blocks(TBitmap& bitmap) {
  test::MakeScratch(bitmap, 32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const std::uint32_t c = y < 8 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite);
      bitmap.Canvas().SetPixel(x, y, PixelToColorRef(c));
    }
}

// The largest difference of a decoded channel from the source, away from
// the block edges where JPEG's ringing lives.
int LargestError(const Decoded& d, TBitmap& source) {
  int worst = 0;
  for (int y = 0; y < d.Height; ++y)
    for (int x = 0; x < d.Width; ++x) {
      if (x % 16 == 0 || x % 16 == 15 || y % 8 == 0 || y % 8 == 7) continue;
      const std::uint32_t c = ColorRefToPixel(source.Canvas().Pixel(x, y));
      for (int k = 0; k < 3; ++k) {
        const int want = static_cast<int>(c >> (16 - 8 * k) & 0xFF);
        const int got = d.Samples[static_cast<std::size_t>((y * d.Width + x) * 3 + k)];
        worst = std::max(worst, std::abs(want - got));
      }
    }
  return worst;
}

TEST(JpegImage, ABitmapIsCompressedAsBaselineJpegFromItsRows) {
  TBitmap bitmap;
  Blocks(bitmap);
  TJPEGImage jpeg;
  jpeg.Assign(bitmap);
  EXPECT_EQ(jpeg.Width(), 32);
  EXPECT_EQ(jpeg.Height(), 16);
  EXPECT_FALSE(jpeg.Grayscale());
  jpeg.SetProgressiveEncoding(false);
  jpeg.SetCompressionQuality(95);
  const std::string data = Save(jpeg);
  // A baseline frame (SOF0), not a progressive one.
  EXPECT_NE(data.find("\xFF\xC0"), std::string::npos);
  EXPECT_EQ(data.find("\xFF\xC2"), std::string::npos);
  const Decoded d = Decode(data);
  ASSERT_TRUE(d.Error.empty()) << d.Error;
  EXPECT_FALSE(d.Progressive);
  EXPECT_EQ(d.Width, 32);
  EXPECT_EQ(d.Height, 16);
  EXPECT_EQ(d.Components, 3);
  EXPECT_LE(LargestError(d, bitmap), 8);

  // The quality is passed on: lower quality, fewer bytes.
  jpeg.SetCompressionQuality(10);
  const std::string rough = Save(jpeg);
  EXPECT_LT(rough.size(), data.size());
  // Saving again without a change gives the same bytes.
  EXPECT_EQ(Save(jpeg), rough);
  jpeg.SetProgressiveEncoding(true);
  EXPECT_TRUE(Decode(Save(jpeg)).Progressive);
}

TEST(JpegImage, GreyOnlyWhenAskedForOrLoaded) {
  TBitmap bitmap;
  Blocks(bitmap);
  TJPEGImage jpeg;
  jpeg.Assign(bitmap);
  jpeg.SetGrayscale(true);
  const std::string grey = Save(jpeg);
  const Decoded d = Decode(grey);
  ASSERT_TRUE(d.Error.empty());
  EXPECT_EQ(d.Components, 1);

  TMemoryStream stream;
  stream.WriteBuffer(grey.data(), grey.size());
  stream.SetPosition(0);
  TJPEGImage loaded;
  loaded.LoadFromStream(stream);
  EXPECT_TRUE(loaded.Grayscale());
  EXPECT_EQ(loaded.Width(), 32);
  // Loaded data is saved as it came.
  EXPECT_EQ(Save(loaded), grey);
  TJPEGImage copy;
  copy.Assign(loaded);
  EXPECT_TRUE(copy.Grayscale());
  EXPECT_EQ(Save(copy), grey);
}

TEST(JpegImage, DecodesIntoABitmapAndRefusesWhatItCannotBe) {
  TBitmap bitmap;
  Blocks(bitmap);
  TJPEGImage jpeg;
  jpeg.Assign(bitmap);
  jpeg.SetCompressionQuality(95);
  TMemoryStream stream;
  jpeg.SaveToStream(stream);
  stream.SetPosition(0);
  TJPEGImage loaded;
  loaded.LoadFromStream(stream);
  EXPECT_FALSE(loaded.Grayscale());
  TBitmap back;
  back.Assign(loaded);
  EXPECT_EQ(back.PixelFormat(), TPixelFormat::pf24bit);
  ASSERT_EQ(back.Width(), 32);
  const std::uint32_t red = ColorRefToPixel(back.Canvas().Pixel(4, 4));
  EXPECT_GE(red >> 16 & 0xFF, 0xF0u);
  EXPECT_LE(red & 0xFFFF, 0x1010u);

  TMemoryStream junk;
  junk.WriteBuffer("not a jpeg", 10);
  junk.SetPosition(0);
  EXPECT_THROW(loaded.LoadFromStream(junk), EJPEG);
  EXPECT_EQ(loaded.Width(), 32);
  TMetafile metafile;
  try {
    loaded.Assign(metafile);
    ADD_FAILURE() << "a metafile became a JPEG image";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TMetafile to a TJPEGImage");
  }
  // libjpeg refuses an empty picture.
  TBitmap empty;
  TJPEGImage nothing;
  nothing.Assign(empty);
  EXPECT_THROW(Save(nothing), EJPEG);
}

}  // namespace
}  // namespace kelvo
