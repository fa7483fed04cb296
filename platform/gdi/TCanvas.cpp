#include "platform/gdi/TCanvas.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi/BitmapTransfer.h"
#include "platform/gdi/TBitmap.h"

namespace kelvo {

TCanvas::TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

TCanvas::~TCanvas() {
  if (dc_ != nullptr) DeleteDC(dc_);
  if (brush_) DeleteObject(brush_);
}

HDC TCanvas::Handle() {
  if (dc_ == nullptr) dc_ = CreateCompatibleDC(nullptr);
  if (!brush_) brush_ = CreateSolidBrush(brushColor_);
  SelectObject(dc_, bitmap_.Handle());
  SelectObject(dc_, brush_);
  return dc_;
}

void TCanvas::SetBrushColor(COLORREF color) {
  if (color == brushColor_ && brush_) return;
  brushColor_ = color;
  const HGDIOBJ old = brush_;
  brush_ = CreateSolidBrush(color);
  if (dc_ != nullptr) SelectObject(dc_, brush_);
  if (old) DeleteObject(old);
}

COLORREF TCanvas::Pixel(int x, int y) { return GetPixel(Handle(), x, y); }

void TCanvas::SetPixel(int x, int y, COLORREF color) { kelvo::SetPixel(Handle(), x, y, color); }

void TCanvas::FillRect(const RECTL& rect) {
  const std::int64_t width = static_cast<std::int64_t>(rect.right) - rect.left;
  const std::int64_t height = static_cast<std::int64_t>(rect.bottom) - rect.top;
  if (width <= 0 || height <= 0) return;
  StretchBlt(Handle(), rect.left, rect.top, static_cast<int>(std::min<std::int64_t>(width, INT32_MAX)),
             static_cast<int>(std::min<std::int64_t>(height, INT32_MAX)), nullptr, 0, 0, 1, 1, PATCOPY);
}

void TCanvas::Deselect() {
  if (dc_ != nullptr) SelectObject(dc_, DefaultBitmap());
}

}  // namespace kelvo
