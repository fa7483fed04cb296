#include "core/TPDFImage.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "codecs/TCCITTCompression.h"
#include "core/PdfSyntax.h"
#include "core/TPDFDocument.h"
#include "core/TPDFException.h"
#include "core/TPDFStreamObject.h"
#include "platform/base/Exception.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/TBitmap.h"
#include "platform/gdi/TBitmapPixels.h"
#include "platform/io/TCompressionStream.h"
#include "platform/jpeg/TJPEGImage.h"

namespace kelvo {

namespace {

bool IsFax(TImageEncoding encoding) {
  return encoding == TImageEncoding::ieG3OneDim || encoding == TImageEncoding::ieG3TwoDim ||
         encoding == TImageEncoding::ieG4;
}

TCCITTCoding FaxCoding(TImageEncoding encoding) {
  switch (encoding) {
    case TImageEncoding::ieG3OneDim: return TCCITTCoding::ccG3OneDim;
    case TImageEncoding::ieG3TwoDim: return TCCITTCoding::ccG3TwoDim;
    default: return TCCITTCoding::ccG4;
  }
}

// Whether the fax data of a one-bit bitmap must be read with 1 as black:
// the palette index of pixel (0, 0) against the colour shown there.
bool PaletteHasBlackAtOne(TBitmap& bitmap) {
  if (bitmap.Width() == 0 || bitmap.Height() == 0) return false;
  const unsigned index = bitmap.ScanLine(0)[0] >> 7;
  const unsigned shown = bitmap.Canvas().Pixel(0, 0) > 0 ? 1 : 0;
  return index != shown;
}

}  // namespace

TPDFImage::TPDFImage(TGraphic& graphic, TImageEncoding encoding, TPDFDocument& document, int maskIndex,
                     bool isMask, int transparentColor)
    : document_(document), encoding_(encoding) {
  auto* bitmap = dynamic_cast<TBitmap*>(&graphic);
  // A mask is coded from its own black-and-white copy, whatever the palette
  // of the bitmap it was made from.
  if (bitmap != nullptr && !isMask && bitmap->PixelFormat() == TPixelFormat::pf1bit &&
      encoding != TImageEncoding::ieJPEG)
    blackIs1_ = PaletteHasBlackAtOne(*bitmap);

  if (maskIndex >= 0) {
    if (isMask) throw TPDFException(SMaskHasMask);
    if (static_cast<std::size_t>(maskIndex) >= document.Images().Count()) throw TPDFException(SMaskOutOfBound);
    if (!document.Images().Items(static_cast<std::size_t>(maskIndex)).IsMask()) throw TPDFException(SNotMaskImage);
  } else {
    maskIndex = -1;
  }
  if (isMask && bitmap == nullptr) throw TPDFException(SMaskNeedsBitmap);

  maskIndex_ = maskIndex;
  isMask_ = isMask;
  width_ = graphic.Width();
  height_ = graphic.Height();
  if (bitmap == nullptr && dynamic_cast<TJPEGImage*>(&graphic) == nullptr) throw TPDFException(SNotValidImage);

  if (isMask) {
    EncodeMask(graphic, transparentColor);
  } else if (encoding == TImageEncoding::ieJPEG) {
    EncodeJpeg(graphic, document.JPEGQuality());
  } else if (encoding == TImageEncoding::ieFlate) {
    EncodeFlate(graphic);
  } else {
    EncodeFax(graphic);
  }
  data_.Seek(0, TSeekOrigin::soBeginning);
  dataSize_ = static_cast<std::size_t>(data_.Size());
}

void TPDFImage::EncodeMask(TGraphic& graphic, int transparentColor) {
  TBitmap copy;
  copy.Assign(graphic);
  copy.SetPixelFormat(TPixelFormat::pf24bit);
  const COLORREF transparent =
      transparentColor == -1 ? copy.TransparentColor() : static_cast<COLORREF>(transparentColor);
  copy.Mask(transparent);
  gray_ = true;
  encoding_ = TImageEncoding::ieG4;
  bitsPerComponent_ = 1;
  copy.SetMonochrome(true);
  copy.SetPixelFormat(TPixelFormat::pf1bit);
  CompressBitmapToCCITT(copy, &data_, TCCITTCoding::ccG4);
}

void TPDFImage::EncodeJpeg(TGraphic& graphic, int quality) {
  TJPEGImage jpeg;
  jpeg.Assign(graphic);
  jpeg.SetProgressiveEncoding(false);
  // The quality travels as a byte.
  jpeg.SetCompressionQuality(static_cast<std::uint8_t>(quality));
  jpeg.SaveToStream(data_);
  gray_ = jpeg.Grayscale();
  bitsPerComponent_ = 8;
}

namespace {

// Row Y of the pixels without padding, in red-green-blue order.
void RgbRow(const TBitmapPixels& pixels, int y, std::uint8_t* out) {
  if (pixels.BitsPerPixel() != 1) {
    // Blue, green, red (and a fourth byte) as stored.
    const std::size_t step = pixels.BitsPerPixel() / 8;
    const std::uint8_t* in = pixels.Row(y);
    for (int x = 0; x < pixels.Width(); ++x, out += 3, in += step) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
    return;
  }
  for (int x = 0; x < pixels.Width(); ++x, out += 3) {
    const std::uint32_t pixel = pixels.Get(x, y);
    out[0] = static_cast<std::uint8_t>(pixel >> 16);
    out[1] = static_cast<std::uint8_t>(pixel >> 8);
    out[2] = static_cast<std::uint8_t>(pixel);
  }
}

// The size and up to 16 rows spread over the picture, hashed (64-bit
// FNV-1a): equal pictures have equal fingerprints, and most pictures that
// differ, differ in them. Never 0.
std::uint64_t RowsFingerprint(const TBitmapPixels& pixels, std::vector<std::uint8_t>& row) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  auto mix = [&hash](const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  };
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(pixels.Width()), static_cast<std::uint32_t>(pixels.Height())};
  mix(reinterpret_cast<const std::uint8_t*>(size), sizeof size);
  const int height = pixels.Height();
  const int samples = std::min(height, 16);
  for (int k = 0; k < samples; ++k) {
    const int y = samples == 1 ? 0 : static_cast<int>(static_cast<std::int64_t>(k) * (height - 1) / (samples - 1));
    RgbRow(pixels, y, row.data());
    mix(row.data(), row.size());
  }
  return hash != 0 ? hash : 1;
}

}  // namespace

// A bitmap's rows are read where they are, one at a time, in whatever
// format it holds: a scratch bitmap can be as large as a bitmap may be, and
// a second copy of it would double that. A picture that the document
// already holds deflated, pixel for pixel, takes those bytes again: they
// are what deflating it would give.
void TPDFImage::EncodeFlate(TGraphic& graphic) {
  TBitmap copy;
  const TBitmap* bitmap = dynamic_cast<const TBitmap*>(&graphic);
  if (bitmap == nullptr) {
    copy.Assign(graphic);
    bitmap = &copy;
  }
  const TBitmapPixels& pixels = *BitmapPixelsOf(bitmap->Handle());
  bitsPerComponent_ = 8;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(pixels.Width()) * 3);
  if (!row.empty() && pixels.Height() > 0) {
    fingerprint_ = RowsFingerprint(pixels, row);
    const TPDFImage* same = document_.Images().Deflated(fingerprint_);
    if (same != nullptr && same->width_ == width_ && same->height_ == height_ && same->Holds(pixels)) {
      data_.WriteBuffer(same->data_.Memory(), same->dataSize_);
      return;
    }
  }
  TCompressionStream deflater(TDeflateLevel::dlDefault, data_);
  for (int y = 0; y < pixels.Height(); ++y) {
    RgbRow(pixels, y, row.data());
    deflater.WriteBuffer(row.data(), row.size());
  }
  deflater.Finish();
}

bool TPDFImage::Holds(const TBitmapPixels& pixels) const {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(data_.Memory());
  z.avail_in = static_cast<uInt>(dataSize_);
  const std::size_t length = static_cast<std::size_t>(pixels.Width()) * 3;
  std::vector<std::uint8_t> expected(length), got(length);
  bool same = dataSize_ == static_cast<std::size_t>(static_cast<uInt>(dataSize_));
  int status = Z_OK;
  for (int y = 0; y < pixels.Height() && same; ++y) {
    z.next_out = got.data();
    z.avail_out = static_cast<uInt>(length);
    while (z.avail_out > 0 && status == Z_OK) status = inflate(&z, Z_NO_FLUSH);
    if (z.avail_out > 0 || (status != Z_OK && status != Z_STREAM_END)) {
      same = false;
      break;
    }
    RgbRow(pixels, y, expected.data());
    same = expected == got;
  }
  if (same && status == Z_OK) {
    // Nothing may follow the last row.
    std::uint8_t extra = 0;
    z.next_out = &extra;
    z.avail_out = 1;
    status = inflate(&z, Z_FINISH);
    same = status == Z_STREAM_END && z.avail_out == 1;
  }
  same = same && status == Z_STREAM_END;
  inflateEnd(&z);
  return same;
}

void TPDFImage::EncodeFax(TGraphic& graphic) {
  auto* bitmap = dynamic_cast<TBitmap*>(&graphic);
  if (bitmap == nullptr) throw TPDFException(SCCITTNeedsBitmap);
  if (bitmap->PixelFormat() != TPixelFormat::pf1bit) throw Exception("Not b/w image.");
  bitsPerComponent_ = 1;
  CompressBitmapToCCITT(*bitmap, &data_, FaxCoding(encoding_));
}

void TPDFImage::Save(TPDFDocument& document) {
  if (written_) return;
  TPDFImage* mask = nullptr;
  if (maskIndex_ != -1) {
    mask = &document_.Images().Items(static_cast<std::size_t>(maskIndex_));
    mask->Save(document);
  }

  TStreamDictionary dictionary;
  dictionary.Before = {
      "/Type /XObject",
      "/Subtype /Image",
      bitsPerComponent_ == 1 || gray_ ? "/ColorSpace /DeviceGray" : "/ColorSpace /DeviceRGB",
      "/BitsPerComponent " + IntToStr(bitsPerComponent_),
      "/Width " + IntToStr(width_),
      "/Height " + IntToStr(height_),
  };
  if (isMask_) dictionary.Before.push_back("/ImageMask true");
  if (mask != nullptr) dictionary.Before.push_back("/Mask " + IntToStr(mask->ObjectNumber()) + " 0 R");
  dictionary.Keys = TStreamKeys::skFilterThenLength;
  dictionary.LineEndAfterData = false;

  std::string filter;
  switch (encoding_) {
    case TImageEncoding::ieFlate: filter = "/FlateDecode"; break;
    case TImageEncoding::ieJPEG: filter = "/DCTDecode"; break;
    default: filter = "[/CCITTFaxDecode]"; break;
  }
  if (IsFax(encoding_)) {
    const char* k = encoding_ == TImageEncoding::ieG3OneDim   ? "0"
                    : encoding_ == TImageEncoding::ieG3TwoDim ? "1"
                                                              : "-1";
    dictionary.After.push_back(std::string("/DecodeParms [<</K ") + k + " /Columns " + IntToStr(width_) +
                               " /Rows " + IntToStr(height_) + (blackIs1_ ? "/BlackIs1 true" : "") + ">>]");
  }

  TPDFStreamObject::Write(document.Writer(), objectNumber_, TStreamEncoding::Encoded(filter), dictionary,
                          std::as_const(data_).Memory(), dataSize_);
  data_.Clear();
  dataSize_ = 0;
  written_ = true;
}

}  // namespace kelvo
