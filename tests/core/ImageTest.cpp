#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/TPDFDocument.h"
#include "core/TPDFException.h"
#include "core/TPDFImages.h"
#include "core/TPDFPage.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/TBitmap.h"
#include "platform/gdi/TBitmapPixels.h"
#include "platform/gdi/TMetafile.h"
#include "platform/io/TMemoryStream.h"
#include "platform/jpeg/TJPEGImage.h"
#include "tests/core/DocumentFixture.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/PdfImages.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::MessageOf;

// Pixels as 0x00BBGGRR colours, rows from the top.
using Picture = std::vector<std::vector<COLORREF>>;

void Paint(TBitmap& bitmap, const Picture& picture) {
  bitmap.SetSize(static_cast<int>(picture[0].size()), static_cast<int>(picture.size()));
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) bitmap.Canvas().SetPixel(x, y, picture[y][x]);
}

// A picture of black and white pixels from rows of 'B' and '.'.
Picture BlackAndWhite(const std::vector<std::string>& rows) {
  Picture picture;
  for (const std::string& row : rows) {
    picture.emplace_back();
    for (char c : row) picture.back().push_back(c == 'B' ? 0x000000 : 0xFFFFFF);
  }
  return picture;
}

// A one-bit bitmap whose colour table is (Color0, Color1), with the pixels
// of Rows: 'B' takes the index of black, anything else that of white.
void MakeOneBit(TBitmap& bitmap, const std::vector<std::string>& rows, std::uint32_t color0, std::uint32_t color1) {
  const int width = static_cast<int>(rows[0].size());
  TBitmapPixels pixels(width, static_cast<int>(rows.size()), 1, false);
  pixels.SetColorTable(color0, color1);
  const unsigned black = color0 == kBlackPixel ? 0 : 1;
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < width; ++x) pixels.SetBit(x, y, rows[y][x] == 'B' ? black : 1 - black);
  bitmap.SetHandle(CreateBitmapObject(std::move(pixels)));
}

// The dictionary of the first image object of a file, and the object.
const test::PdfObject* FirstImage(const test::PdfInspector& pdf) {
  for (const auto& object : pdf.Objects())
    if (object.Dictionary.find("/Subtype /Image") != std::string::npos) return &object;
  return nullptr;
}

std::vector<const test::PdfObject*> Images(const test::PdfInspector& pdf) {
  std::vector<const test::PdfObject*> images;
  for (const auto& object : pdf.Objects())
    if (object.Dictionary.find("/Subtype /Image") != std::string::npos) images.push_back(&object);
  return images;
}

class ImageTest : public ::testing::Test {
protected:
  void TearDown() override {
    if (doc.Generating()) doc.Abort();
  }

  // Writes a document of one page on which Draw registers and shows
  // images, checks it with the readers and reads it back.
  test::PdfInspector Write(const std::function<void(TPDFDocument&, TPDFPage&)>& draw) {
    doc.SetFileName(path);
    doc.BeginDoc();
    draw(doc, *doc.CurrentPage());
    doc.EndDoc();
    EXPECT_TRUE(test::CheckPdf(path));
    test::PdfInspector pdf = test::PdfInspector::FromFile(path);
    // Encrypted streams do not inflate.
    if (!doc.ProtectionEnabled()) {
      EXPECT_EQ(pdf.Errors(), std::vector<std::string>{});
    }
    return pdf;
  }

  std::vector<test::PnmImage> Extract() {
    std::string error;
    auto images = test::ExtractImages(path, error);
    EXPECT_EQ(error, "");
    return images;
  }

  test::TempDir dir;
  std::string path = dir.File("i.pdf");
  TPDFDocument doc;
};

TEST_F(ImageTest, ImagesAreNamedByTheirIndexAndEachRegistrationAddsOne) {
  TBitmap bitmap;
  Paint(bitmap, {{0x0000FF}});
  EXPECT_EQ(MessageOf([&] { doc.AddImage(bitmap, TImageEncoding::ieFlate, -1, false, -1); }),
            "Generation PDF file not activated");
  EXPECT_EQ(doc.Images().Count(), 0u);

  doc.SetFileName(path);
  doc.BeginDoc();
  EXPECT_EQ(doc.AddImage(bitmap, TImageEncoding::ieFlate, -1, false, -1), 0);
  EXPECT_EQ(doc.AddImage(bitmap, TImageEncoding::ieFlate, -1, false, -1), 1);
  EXPECT_EQ(doc.Images().Items(0).Name(), "Im0");
  EXPECT_EQ(doc.Images().Items(1).Name(), "Im1");
  EXPECT_EQ(doc.Images().Items(0).ObjectNumber(), -1);
  EXPECT_FALSE(doc.Images().Items(0).Written());
}

TEST_F(ImageTest, FlateImagesHoldRgbRowsFromTheTopWithoutPadding) {
  struct Case {
    const char* name;
    Picture picture;
    std::string samples;
  };
  const std::vector<Case> cases = {
      {"red, blue", {{0x0000FF, 0xFF0000}}, std::string("\xFF\x00\x00\x00\x00\xFF", 6)},
      {"odd width: 3 x 2, top row first",
       {{0x0000FF, 0x00FF00, 0xFF0000}, {0x000000, 0xFFFFFF, 0x804020}},
       std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF"
                   "\x00\x00\x00\xFF\xFF\xFF\x20\x40\x80",
                   18)},
  };
  for (const Case& c : cases) {
    const test::PdfInspector pdf = Write([&](TPDFDocument& d, TPDFPage& page) {
      TBitmap bitmap;
      Paint(bitmap, c.picture);
      page.ShowImage(d.AddImage(bitmap, TImageEncoding::ieFlate, -1, false, -1), 0, 0, 10, 10, 0);
    });
    const test::PdfObject* image = FirstImage(pdf);
    ASSERT_NE(image, nullptr) << c.name;
    const std::string w = std::to_string(c.picture[0].size()), h = std::to_string(c.picture.size());
    EXPECT_EQ(image->Dictionary, "<</Type /XObject\r\n/Subtype /Image\r\n/ColorSpace /DeviceRGB\r\n"
                                 "/BitsPerComponent 8\r\n/Width " + w + "\r\n/Height " + h +
                                     "\r\n/Filter /FlateDecode\r\n/Length " + std::to_string(image->Length) +
                                     "\r\n>>")
        << c.name;
    EXPECT_EQ(image->Stream, c.samples) << c.name;
    EXPECT_NE(image->Text.find(image->RawStream + "endstream\r\nendobj\r\n"), std::string::npos)
        << c.name << ": endstream right after the data";
  }
}

TEST_F(ImageTest, JpegImagesAreBaselineAtTheDocumentsQualityByte) {
  TBitmap bitmap;
  Picture picture(16, std::vector<COLORREF>(16));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture[y][x] = static_cast<COLORREF>(x * 16 | (y * 16) << 8 | 0x800000);
  Paint(bitmap, picture);
  // What the JPEG image makes of the bitmap at quality 80.
  TJPEGImage reference;
  reference.Assign(bitmap);
  reference.SetCompressionQuality(80);
  TMemoryStream expected;
  reference.SaveToStream(expected);

  // 336 is 80 in its low byte.
  doc.SetJPEGQuality(336);
  const test::PdfInspector pdf = Write([&](TPDFDocument& d, TPDFPage& page) {
    page.ShowImage(d.AddImage(bitmap, TImageEncoding::ieJPEG, -1, false, -1), 0, 0, 16, 16, 0);
  });
  const test::PdfObject* image = FirstImage(pdf);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Dictionary, "<</Type /XObject\r\n/Subtype /Image\r\n/ColorSpace /DeviceRGB\r\n"
                               "/BitsPerComponent 8\r\n/Width 16\r\n/Height 16\r\n/Filter /DCTDecode\r\n/Length " +
                                   std::to_string(image->Length) + "\r\n>>");
  EXPECT_EQ(image->RawStream, test::Contents(expected));
  EXPECT_NE(image->RawStream.find("\xFF\xC0"), std::string::npos) << "a baseline frame";
  EXPECT_EQ(image->RawStream.find("\xFF\xC2"), std::string::npos) << "no progressive frame";

  const auto extracted = Extract();
  ASSERT_EQ(extracted.size(), 1u);
  ASSERT_EQ(extracted[0].Channels, 3);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const COLORREF c = picture[y][x];
      EXPECT_NEAR(extracted[0].At(x, y, 0), static_cast<int>(c & 0xFF), 12) << x << "," << y;
      EXPECT_NEAR(extracted[0].At(x, y, 1), static_cast<int>(c >> 8 & 0xFF), 12) << x << "," << y;
      EXPECT_NEAR(extracted[0].At(x, y, 2), static_cast<int>(c >> 16 & 0xFF), 12) << x << "," << y;
    }
}

TEST_F(ImageTest, GrayJpegImagesAreDeviceGray) {
  TBitmap bitmap;
  Paint(bitmap, BlackAndWhite({"B.", ".B"}));
  TJPEGImage jpeg;
  jpeg.SetGrayscale(true);
  jpeg.Assign(bitmap);
  const test::PdfInspector pdf = Write([&](TPDFDocument& d, TPDFPage& page) {
    const int index = d.AddImage(jpeg, TImageEncoding::ieJPEG, -1, false, -1);
    EXPECT_TRUE(d.Images().Items(0).Gray());
    page.ShowImage(index, 0, 0, 2, 2, 0);
  });
  const test::PdfObject* image = FirstImage(pdf);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image->Dictionary.find("/ColorSpace /DeviceGray\r\n/BitsPerComponent 8\r\n"), std::string::npos);
}

// Every encoding, read back by pdfimages, gives the pixels of the bitmap;
// fax data at widths that are not a multiple of 8, with either palette.
TEST_F(ImageTest, EveryEncodingDecodesBackToTheBitmap) {
  const std::vector<std::string> rows = {
      "B.B.B.B.B.BBB", "BBBBBBBBBBBBB", ".............", "..BBB...BB..B", "B...........B",
  };
  struct Case {
    const char* name;
    TImageEncoding encoding;
    bool blackAtOne;
    const char* decodeParms;
  };
  const std::vector<Case> cases = {
      {"G3 1-D", TImageEncoding::ieG3OneDim, false, "/DecodeParms [<</K 0 /Columns 13 /Rows 5>>]"},
      {"G3 2-D", TImageEncoding::ieG3TwoDim, false, "/DecodeParms [<</K 1 /Columns 13 /Rows 5>>]"},
      {"G4", TImageEncoding::ieG4, false, "/DecodeParms [<</K -1 /Columns 13 /Rows 5>>]"},
      {"G4, black at index 1", TImageEncoding::ieG4, true, "/DecodeParms [<</K -1 /Columns 13 /Rows 5/BlackIs1 true>>]"},
      {"G3 1-D, black at index 1", TImageEncoding::ieG3OneDim, true,
       "/DecodeParms [<</K 0 /Columns 13 /Rows 5/BlackIs1 true>>]"},
  };
  for (const Case& c : cases) {
    const test::PdfInspector pdf = Write([&](TPDFDocument& d, TPDFPage& page) {
      TBitmap bitmap;
      if (c.blackAtOne)
        MakeOneBit(bitmap, rows, kWhitePixel, kBlackPixel);
      else
        MakeOneBit(bitmap, rows, kBlackPixel, kWhitePixel);
      const int index = d.AddImage(bitmap, c.encoding, -1, false, -1);
      EXPECT_EQ(d.Images().Items(index).BlackIs1(), c.blackAtOne) << c.name;
      page.ShowImage(index, 0, 0, 13, 5, 0);
    });
    const test::PdfObject* image = FirstImage(pdf);
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->Dictionary, "<</Type /XObject\r\n/Subtype /Image\r\n/ColorSpace /DeviceGray\r\n"
                                 "/BitsPerComponent 1\r\n/Width 13\r\n/Height 5\r\n/Filter [/CCITTFaxDecode]\r\n"
                                 "/Length " + std::to_string(image->Length) + "\r\n" + c.decodeParms + "\r\n>>")
        << c.name;
    const auto extracted = Extract();
    ASSERT_EQ(extracted.size(), 1u) << c.name;
    ASSERT_EQ(extracted[0].Width, 13);
    ASSERT_EQ(extracted[0].Height, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 13; ++x) {
        const bool black = extracted[0].Bitmap ? extracted[0].At(x, y) == 1 : extracted[0].At(x, y) < 128;
        EXPECT_EQ(black, rows[y][x] == 'B') << c.name << " at " << x << "," << y;
      }
  }

  // Flate at the same odd width, in colour.
  TBitmap colour;
  Picture picture(5, std::vector<COLORREF>(13));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x) picture[y][x] = static_cast<COLORREF>((x * 19) | (y * 50) << 8 | (x * y) << 16);
  Paint(colour, picture);
  Write([&](TPDFDocument& d, TPDFPage& page) {
    page.ShowImage(d.AddImage(colour, TImageEncoding::ieFlate, -1, false, -1), 0, 0, 13, 5, 0);
  });
  const auto extracted = Extract();
  ASSERT_EQ(extracted.size(), 1u);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x)
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(extracted[0].At(x, y, k), picture[y][x] >> (8 * k) & 0xFF) << x << "," << y << " channel " << k;
}

// A picture that the document already holds deflated takes those bytes
// again; one that only differs in a row its fingerprint does not read is
// deflated on its own (and a picture after it, like the first, again takes
// the first's bytes). Every image keeps its own object and decodes back to
// its own pixels; in one pass, a written image has given its bytes away.
TEST_F(ImageTest, APictureTheDocumentHoldsAlreadyTakesItsDeflatedBytesAndADifferentOneItsOwn) {
  Picture base(40, std::vector<COLORREF>(20));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 20; ++x) base[y][x] = static_cast<COLORREF>((x * 13) | (y * 6) << 8 | ((x ^ y) * 7) << 16);
  Picture unsampled = base;
  unsampled[1][3] ^= 0x00FF00;  // row 1 is not one of the 16 the fingerprint reads
  const std::vector<const Picture*> pictures = {&base, &base, &unsampled, &base};
  for (bool onePass : {false, true}) {
    SCOPED_TRACE(onePass ? "one pass" : "default");
    doc.SetOnePass(onePass);
    std::vector<std::vector<std::uint8_t>> data;
    Write([&](TPDFDocument& d, TPDFPage& page) {
      for (std::size_t i = 0; i < pictures.size(); ++i) {
        TBitmap bitmap;
        Paint(bitmap, *pictures[i]);
        const int index = d.AddImage(bitmap, TImageEncoding::ieFlate, -1, false, -1);
        const auto bytes = d.Images().Items(static_cast<std::size_t>(index)).Data();
        data.emplace_back(bytes.begin(), bytes.end());
        page.ShowImage(index, 0, 0, 20, 40, 0);
        if (onePass) d.Images().Items(static_cast<std::size_t>(index)).Save(d);
      }
      EXPECT_EQ(d.Images().Items(2).Fingerprint(), d.Images().Items(0).Fingerprint());
    });
    EXPECT_EQ(data[1], data[0]);
    EXPECT_NE(data[2], data[0]);
    EXPECT_EQ(data[3], data[0]);
    const auto extracted = Extract();
    ASSERT_EQ(extracted.size(), pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i)
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
          for (int k = 0; k < 3; ++k)
            ASSERT_EQ(extracted[i].At(x, y, k), (*pictures[i])[y][x] >> (8 * k) & 0xFF)
                << "image " << i << " at " << x << "," << y << " channel " << k;
  }
}

TEST_F(ImageTest, RefusedImagesAreNotAdded) {
  doc.SetFileName(path);
  doc.BeginDoc();
  TBitmap colour;
  Paint(colour, {{0x0000FF, 0xFFFFFF}});
  TBitmap plain;
  Paint(plain, {{0x0000FF}});
  ASSERT_EQ(doc.AddImage(plain, TImageEncoding::ieFlate, -1, false, -1), 0);  // not a mask
  TJPEGImage jpeg;
  jpeg.Assign(colour);
  TMetafile metafile;

  struct Case {
    const char* name;
    std::function<void()> add;
    const char* message;
    bool engineError;
  };
  const auto add = [&](TGraphic& g, TImageEncoding e, int mask, bool isMask) {
    return [&g, e, mask, isMask, this] { doc.AddImage(g, e, mask, isMask, -1); };
  };
  const std::vector<Case> cases = {
      {"fax coding of 24 bits", add(colour, TImageEncoding::ieG4, -1, false), "Not b/w image.", false},
      {"fax coding of a JPEG image", add(jpeg, TImageEncoding::ieG3OneDim, -1, false),
       "CCITT compression work only for bitmap", true},
      {"a metafile, Flate", add(metafile, TImageEncoding::ieFlate, -1, false), "Not valid image.", true},
      {"a metafile, JPEG", add(metafile, TImageEncoding::ieJPEG, -1, false), "Not valid image.", true},
      {"a metafile, G4", add(metafile, TImageEncoding::ieG4, -1, false), "Not valid image.", true},
      {"a mask with a mask", add(colour, TImageEncoding::ieFlate, 0, true), "Mask Image cannot have mask", true},
      {"a mask index past the end", add(colour, TImageEncoding::ieFlate, 1, false),
       "Unknow Mask Image. Out of bound.", true},
      {"a mask index naming no mask", add(colour, TImageEncoding::ieFlate, 0, false),
       "Mask Image not marked as \"Mask Image\".", true},
      {"a mask from a JPEG image", add(jpeg, TImageEncoding::ieFlate, -1, true),
       "Create Mask available only for bitmap images", true},
  };
  for (const Case& c : cases) {
    bool engine = false;
    std::string message;
    try {
      c.add();
    } catch (const TPDFException& e) {
      engine = true;
      message = e.Message();
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.message) << c.name;
    EXPECT_EQ(engine, c.engineError) << c.name;
    EXPECT_EQ(doc.Images().Count(), 1u) << c.name;
  }
}

TEST_F(ImageTest, AMaskIsWrittenBeforeTheImageThatNamesIt) {
  const test::PdfInspector pdf = Write([&](TPDFDocument& d, TPDFPage& page) {
    // Red is transparent; the bitmap made with black at index 1 shows that
    // the mask is coded from its own copy.
    TBitmap source;
    Paint(source, {{0x0000FF, 0x00FF00, 0x0000FF}});
    ASSERT_EQ(d.AddImage(source, TImageEncoding::ieFlate, -1, true, 0x0000FF), 0);
    TBitmap oneBit;
    MakeOneBit(oneBit, {"B.B"}, kWhitePixel, kBlackPixel);
    ASSERT_EQ(d.AddImage(oneBit, TImageEncoding::ieFlate, -1, true, -1), 1);
    EXPECT_FALSE(d.Images().Items(1).BlackIs1());
    EXPECT_EQ(d.Images().Items(1).Encoding(), TImageEncoding::ieG4);
    const int image = d.AddImage(source, TImageEncoding::ieFlate, 0, false, -1);
    page.ShowImage(image, 0, 0, 30, 10, 0);
  });
  const auto images = Images(pdf);
  ASSERT_EQ(images.size(), 3u);
  const test::PdfObject* mask = images[0];
  const test::PdfObject* image = images[1];
  EXPECT_LT(mask->Number, image->Number);
  EXPECT_EQ(mask->Dictionary, "<</Type /XObject\r\n/Subtype /Image\r\n/ColorSpace /DeviceGray\r\n"
                              "/BitsPerComponent 1\r\n/Width 3\r\n/Height 1\r\n/ImageMask true\r\n"
                              "/Filter [/CCITTFaxDecode]\r\n/Length " +
                                  std::to_string(mask->Length) +
                                  "\r\n/DecodeParms [<</K -1 /Columns 3 /Rows 1>>]\r\n>>");
  EXPECT_NE(image->Dictionary.find("/Height 1\r\n/Mask " + std::to_string(mask->Number) + " 0 R\r\n/Filter"),
            std::string::npos)
      << image->Dictionary;
  EXPECT_EQ(images[2]->Dictionary.find("/BlackIs1"), std::string::npos) << "the unshown mask, written at the end";

  // The page shows the green pixel only.
  const auto result = test::RunCommand({"pdftoppm", "-r", "72", "-singlefile", path, dir.File("mask")});
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  const test::PnmImage render = test::ParsePnm(test::ReadFileBytes(dir.File("mask.ppm")));
  const int top = 5;
  EXPECT_EQ(render.At(5, top, 0), 255);
  EXPECT_EQ(render.At(5, top, 1), 255) << "transparent red: the page shows through";
  EXPECT_EQ(render.At(15, top, 0), 0);
  EXPECT_EQ(render.At(15, top, 1), 255) << "green painted";
  EXPECT_EQ(render.At(25, top, 1), 255);
  EXPECT_EQ(render.At(25, top, 2), 255);
}

TEST_F(ImageTest, ImagesAreWrittenOnceWithThePageOrAtTheEnd) {
  const auto draw = [](TPDFDocument& d, TPDFPage& page) {
    TBitmap bitmap;
    Paint(bitmap, {{0x0000FF}});
    const int shown = d.AddImage(bitmap, TImageEncoding::ieFlate, -1, false, -1);
    d.AddImage(bitmap, TImageEncoding::ieFlate, -1, false, -1);  // never shown
    page.ShowImage(shown, 0, 0, 10, 10, 0);
    page.ShowImage(shown, 20, 0, 10, 10, 0);
    d.Images().Items(0).Save(d);
    d.Images().Items(0).Save(d);
  };
  {
    const test::PdfInspector pdf = Write(draw);
    const auto images = Images(pdf);
    ASSERT_EQ(images.size(), 2u) << "each image once, the unshown one at the end";
    const std::string& bytes = pdf.Bytes();
    const auto resources = bytes.find("/ProcSet [/PDF /ImageC ]\r\n /XObject <<\r\n/Im0 " +
                                      std::to_string(images[0]->Number) + " 0 R\r\n>>\r\n>>");
    EXPECT_NE(resources, std::string::npos) << "one entry for the image shown twice";
    EXPECT_LT(images[0]->Offset, static_cast<std::int64_t>(resources));
    EXPECT_GT(images[1]->Offset, static_cast<std::int64_t>(resources));
    EXPECT_TRUE(doc.Images().Count() == 0) << "the collection is emptied with the document";
  }
  doc.SetOnePass(true);
  const test::PdfInspector pdf = Write(draw);
  EXPECT_EQ(Images(pdf).size(), 1u) << "in one pass an unshown image is never written";
}

TEST_F(ImageTest, ProtectedImagesKeepTheirLengthAndDecodeBack) {
  const Picture picture = {{0x0000FF, 0x00FF00}, {0xFF0000, 0x000000}};
  const auto draw = [&](TPDFDocument& d, TPDFPage& page) {
    TBitmap bitmap;
    Paint(bitmap, picture);
    page.ShowImage(d.AddImage(bitmap, TImageEncoding::ieFlate, -1, false, -1), 0, 0, 10, 10, 0);
    TBitmap oneBit;
    MakeOneBit(oneBit, {"B..B.", ".BB.B"}, kBlackPixel, kWhitePixel);
    page.ShowImage(d.AddImage(oneBit, TImageEncoding::ieG4, -1, false, -1), 20, 0, 10, 10, 0);
  };
  const test::PdfInspector plain = Write(draw);
  doc.SetProtectionEnabled(true);
  doc.SetOwnerPassword("owner");
  const test::PdfInspector protectedPdf = Write(draw);
  const auto a = Images(plain), b = Images(protectedPdf);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(a[k]->Length, b[k]->Length);
    EXPECT_NE(a[k]->RawStream, b[k]->RawStream) << "encrypted";
  }
  const auto extracted = Extract();
  ASSERT_EQ(extracted.size(), 2u);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(extracted[0].At(x, y, k), picture[y][x] >> (8 * k) & 0xFF);
  EXPECT_EQ(extracted[1].At(0, 0), 1) << "black";
  EXPECT_EQ(extracted[1].At(1, 0), 0) << "white";
}

}  // namespace
}  // namespace kelvo
