#pragma once
// The canvas of a bitmap: a memory device context with the bitmap and the
// canvas brush (solid, white on a fresh canvas) selected, made when the
// handle is first asked for and kept while the canvas lives.
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"

namespace kelvo {

class TBitmap;

class TCanvas {
public:
  explicit TCanvas(TBitmap& bitmap);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // The context, with the bitmap's current picture and the brush selected;
  // valid until the canvas goes (drawing into it draws into the bitmap).
  HDC Handle();

  COLORREF BrushColor() const { return brushColor_; }
  void SetBrushColor(COLORREF color);

  // Pixels[X, Y]: the colour of a pixel, CLR_INVALID outside the bitmap.
  COLORREF Pixel(int x, int y);
  void SetPixel(int x, int y, COLORREF color);
  // Fills Left <= x < Right, Top <= y < Bottom with the brush colour.
  void FillRect(const RECTL& rect);

  // Lets go of the bitmap's picture (the bitmap is about to hand it on).
  void Deselect();

private:
  TBitmap& bitmap_;
  HDC dc_ = nullptr;
  HGDIOBJ brush_;
  COLORREF brushColor_ = 0x00FFFFFF;
};

}  // namespace kelvo
