#include "core/TPDFImage.h"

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

// A bitmap's rows are read where they are, one at a time, in whatever
// format it holds: a scratch bitmap can be as large as a bitmap may be, and
// a second copy of it would double that.
void TPDFImage::EncodeFlate(TGraphic& graphic) {
  TBitmap copy;
  const TBitmap* bitmap = dynamic_cast<const TBitmap*>(&graphic);
  if (bitmap == nullptr) {
    copy.Assign(graphic);
    bitmap = &copy;
  }
  const TBitmapPixels& pixels = *BitmapPixelsOf(bitmap->Handle());
  TCompressionStream deflater(TDeflateLevel::dlDefault, data_);
  // Rows without padding, from the top one, in red-green-blue order.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(pixels.Width()) * 3);
  for (int y = 0; y < pixels.Height(); ++y) {
    std::uint8_t* out = row.data();
    for (int x = 0; x < pixels.Width(); ++x, out += 3) {
      const std::uint32_t pixel = pixels.Get(x, y);
      out[0] = static_cast<std::uint8_t>(pixel >> 16);
      out[1] = static_cast<std::uint8_t>(pixel >> 8);
      out[2] = static_cast<std::uint8_t>(pixel);
    }
    deflater.WriteBuffer(row.data(), row.size());
  }
  deflater.Finish();
  bitsPerComponent_ = 8;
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
