#pragma once
// One image resource of the document: a picture encoded once, when it is
// registered, into the form its filter reads (deflated RGB rows, baseline
// JPEG or CCITT fax data), and written once as an image XObject. A stencil
// mask is made from a bitmap and its transparent colour; an image may name
// an earlier mask.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/TPDFTypes.h"
#include "platform/io/TMemoryStream.h"

namespace kelvo {

class TBitmapPixels;
class TGraphic;
class TPDFDocument;

class TPDFImage {
public:
  // Validates and encodes Graphic, which is not kept. Raises TPDFException
  // for a mask that names a mask, a MaskIndex that names no mask image of
  // Document, a mask made from anything but a bitmap, a graphic that is
  // neither a bitmap nor a JPEG image, and fax coding of a JPEG image;
  // Exception "Not b/w image." for fax coding of a bitmap that is not one
  // bit per pixel; and whatever the encoders raise. A negative MaskIndex
  // names no mask; a TransparentColor of -1 takes the bitmap's own.
  TPDFImage(TGraphic& graphic, TImageEncoding encoding, TPDFDocument& document, int maskIndex, bool isMask,
            int transparentColor);
  TPDFImage(const TPDFImage&) = delete;
  TPDFImage& operator=(const TPDFImage&) = delete;

  TImageEncoding Encoding() const { return encoding_; }
  // "Im" followed by the image's index in the collection.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // -1 until the image is written.
  int ObjectNumber() const { return objectNumber_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // 8 for RGB and JPEG samples, 1 for fax data and masks.
  int BitsPerComponent() const { return bitsPerComponent_; }
  // DeviceGray samples: a grayscale JPEG, or a mask.
  bool Gray() const { return gray_; }
  bool Written() const { return written_; }
  bool IsMask() const { return isMask_; }
  int MaskIndex() const { return maskIndex_; }
  // Fax data whose 1 bits are black.
  bool BlackIs1() const { return blackIs1_; }
  // The encoded samples; empty once written.
  std::span<const std::uint8_t> Data() const { return {data_.Memory(), dataSize_}; }
  // What tells a deflated picture apart cheaply from another (its size and
  // a few of its rows); 0 for any other image.
  std::uint64_t Fingerprint() const { return fingerprint_; }

  // Writes the image object (after its mask's, when the mask is not
  // written yet), taking the next object number; nothing the second time.
  void Save(TPDFDocument& document);

private:
  void EncodeMask(TGraphic& graphic, int transparentColor);
  void EncodeJpeg(TGraphic& graphic, int quality);
  void EncodeFlate(TGraphic& graphic);
  void EncodeFax(TGraphic& graphic);
  // Whether the deflated data holds exactly the rows of these pixels.
  bool Holds(const TBitmapPixels& pixels) const;

  TPDFDocument& document_;
  TImageEncoding encoding_;
  std::string name_;
  int objectNumber_ = -1;
  int height_ = 0;
  int width_ = 0;
  TMemoryStream data_;
  std::size_t dataSize_ = 0;
  int bitsPerComponent_ = 8;
  bool gray_ = false;
  bool written_ = false;
  bool isMask_ = false;
  int maskIndex_ = -1;
  bool blackIs1_ = false;
  std::uint64_t fingerprint_ = 0;
};

}  // namespace kelvo
