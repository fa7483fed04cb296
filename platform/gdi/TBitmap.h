#pragma once
// The class library's bitmap: a picture held by a GDI bitmap object, with a
// canvas to draw into it and scan lines to read and write its rows. A new
// bitmap is empty; given a width and a height it becomes a bitmap in the
// screen's colour format (pfDevice, 32 bits per pixel), filled white.
#include <cstdint>
#include <memory>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/TCanvas.h"
#include "platform/gdi/TGraphic.h"

namespace kelvo {

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TBitmap : public TGraphic {
public:
  TBitmap();
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  const char* ClassName() const override { return "TBitmap"; }
  int Width() const override;
  int Height() const override;

  // A new size keeps what fits of the picture at its top-left corner and
  // fills the rest white, in the same pixel format. Raises EOutOfResources,
  // changing nothing, for a negative size or one of more than
  // kMaxBitmapPixels pixels.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);

  // pf1bit for one bit per pixel, pf24bit, and pf32bit or pfDevice (a
  // device-dependent bitmap) for 32.
  TPixelFormat PixelFormat() const;
  // Converts the picture: to pf1bit each pixel becomes the nearer of black
  // (index 0) and white (index 1); from one bit, pixels take their colour
  // table's colours. The formats of 4, 8, 15 and 16 bits and pfCustom are
  // not kept here and raise EInvalidGraphicOperation.
  void SetPixelFormat(TPixelFormat format);

  // One bit per pixel.
  bool Monochrome() const;
  // True makes a monochrome device bitmap (black 0, white 1) in which the
  // white pixels stay white and every other one turns black; false makes a
  // pfDevice bitmap.
  void SetMonochrome(bool monochrome);

  // Row Row from the top: Width pixels of 1, 24 (blue, green, red) or 32
  // bits, padded to a 32-bit boundary. Raises EInvalidGraphicOperation
  // "Scan line index out of range" outside the bitmap.
  std::uint8_t* ScanLine(int row);
  const std::uint8_t* ScanLine(int row) const;

  TCanvas& Canvas();

  // A copy of another picture: of a bitmap its pixels and format (this one
  // keeps no tie to it); of any other kind what its AssignTo makes.
  void Assign(const TGraphic& source);
  void AssignTo(TBitmap& bitmap) const override;

  // The colour that counts as transparent: white for a monochrome bitmap,
  // else the colour of the bottom-left pixel (CLR_INVALID when empty).
  COLORREF TransparentColor() const;
  // Turns the picture into a monochrome mask of the same size: white where
  // it has the colour Transparent (its low 24 bits), black elsewhere.
  void Mask(COLORREF transparent);

  // The bitmap object. SetHandle takes another bitmap object over (a null
  // handle empties the bitmap; any other kind of object raises
  // EInvalidGraphic "Invalid bitmap handle"); ReleaseHandle hands the
  // object back to the caller and leaves the bitmap empty. A bitmap deletes
  // the object it holds when it goes.
  HGDIOBJ Handle() const { return handle_; }
  void SetHandle(HGDIOBJ bitmap);
  HGDIOBJ ReleaseHandle();

private:
  const TBitmapPixels& Pixels() const;
  // Replaces the picture, keeping the same bitmap object.
  void Replace(TBitmapPixels pixels);

  HGDIOBJ handle_;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace kelvo
