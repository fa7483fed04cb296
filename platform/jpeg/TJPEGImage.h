#pragma once
// The class library's JPEG image over libjpeg: a picture held as JPEG data,
// either loaded as such or compressed from a bitmap when it is saved.
// Compression is baseline unless progressive encoding is asked for, at the
// given quality, from the bitmap's blue-green-red rows.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/gdi/TBitmap.h"
#include "platform/gdi/TGraphic.h"
#include "platform/io/TStream.h"

namespace kelvo {

// What libjpeg reports, with its own message text.
class EJPEG : public Exception {
public:
  using Exception::Exception;
};

class TJPEGImage : public TGraphic {
public:
  TJPEGImage();
  ~TJPEGImage() override;
  TJPEGImage(const TJPEGImage&) = delete;
  TJPEGImage& operator=(const TJPEGImage&) = delete;

  const char* ClassName() const override { return "TJPEGImage"; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  // Of a bitmap, a 24-bit copy of it, compressed when the image is saved;
  // of another JPEG image, its data and settings. Any other kind of picture
  // raises EConvertError "Cannot assign a <class> to a TJPEGImage".
  void Assign(const TGraphic& source);
  // The decoded picture, as a pf24bit bitmap. Raises EJPEG for data that
  // libjpeg cannot decode, EOutOfResources for a picture too large.
  void AssignTo(TBitmap& bitmap) const override;

  bool ProgressiveEncoding() const { return progressive_; }
  void SetProgressiveEncoding(bool progressive);
  // 1 to 100 (libjpeg takes anything beyond as the nearer end).
  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int quality);
  // Compression of a bitmap writes one grey channel when set; loaded data
  // sets it when it has a single component.
  bool Grayscale() const { return grayscale_; }
  void SetGrayscale(bool grayscale);

  // Takes the JPEG data from the stream's position to its end. Raises EJPEG,
  // keeping the image as it was, when it is not JPEG data.
  void LoadFromStream(TStream& stream);
  // Writes the JPEG data: loaded data as it came, a bitmap compressed now
  // with the current settings (and kept until a setting changes). Raises
  // EJPEG when libjpeg refuses, as for an empty picture.
  void SaveToStream(TStream& stream) const;

private:
  void SettingChanged();

  mutable std::vector<std::uint8_t> data_;
  std::unique_ptr<TBitmap> bitmap_;  // the picture to compress, if any
  int width_ = 0;
  int height_ = 0;
  bool progressive_ = false;
  int quality_ = 90;
  bool grayscale_ = false;
};

}  // namespace kelvo
