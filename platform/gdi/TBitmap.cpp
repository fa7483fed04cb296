#include "platform/gdi/TBitmap.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/BitmapTransfer.h"
#include "platform/gdi/EInvalidGraphic.h"

namespace kelvo {

namespace {

// The pixels of Source in a new picture of the given depth, every pixel
// converted through its colour.
TBitmapPixels Converted(const TBitmapPixels& source, unsigned bitsPerPixel, bool device) {
  TBitmapPixels out(source.Width(), source.Height(), bitsPerPixel, device);
  if (source.BitsPerPixel() == 1 && bitsPerPixel != 1) {
    // Each index bit becomes its table colour, a row at a time.
    const std::size_t step = bitsPerPixel / 8;
    const std::uint32_t colors[2] = {source.TableColor(0), source.TableColor(1)};
    for (int y = 0; y < source.Height(); ++y) {
      const std::uint8_t* in = source.Row(y);
      std::uint8_t* p = out.Row(y);
      for (int x = 0; x < source.Width(); ++x, p += step) {
        const std::uint32_t c = colors[in[x >> 3] >> (7 - (x & 7)) & 1];
        p[0] = static_cast<std::uint8_t>(c);
        p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c >> 16);
        if (step == 4) p[3] = static_cast<std::uint8_t>(c >> 24);
      }
    }
    return out;
  }
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) out.Set(x, y, source.Get(x, y));
  return out;
}

}  // namespace

TBitmap::TBitmap() : handle_(CreateBitmapObject(TBitmapPixels())) {}

TBitmap::~TBitmap() {
  canvas_.reset();
  DeleteObject(handle_);
}

const TBitmapPixels& TBitmap::Pixels() const { return *BitmapPixelsOf(handle_); }

void TBitmap::Replace(TBitmapPixels pixels) { *BitmapPixelsOf(handle_) = std::move(pixels); }

int TBitmap::Width() const { return Pixels().Width(); }

int TBitmap::Height() const { return Pixels().Height(); }

void TBitmap::SetWidth(int width) { SetSize(width, Height()); }

void TBitmap::SetHeight(int height) { SetSize(Width(), height); }

void TBitmap::SetSize(int width, int height) {
  const TBitmapPixels& old = Pixels();
  if (width == old.Width() && height == old.Height()) return;
  TBitmapPixels resized(width, height, old.BitsPerPixel(), old.Device());
  if (old.BitsPerPixel() == 1) resized.SetColorTable(old.TableColor(0), old.TableColor(1));
  resized.Fill(kWhitePixel);
  const int w = std::min(width, old.Width());
  const int h = std::min(height, old.Height());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) resized.Set(x, y, old.Get(x, y));
  Replace(std::move(resized));
}

TPixelFormat TBitmap::PixelFormat() const {
  const TBitmapPixels& p = Pixels();
  switch (p.BitsPerPixel()) {
    case 1: return TPixelFormat::pf1bit;
    case 24: return TPixelFormat::pf24bit;
    default: return p.Device() ? TPixelFormat::pfDevice : TPixelFormat::pf32bit;
  }
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == PixelFormat()) return;
  const TBitmapPixels& old = Pixels();
  switch (format) {
    case TPixelFormat::pfDevice: Replace(Converted(old, 32, true)); break;
    case TPixelFormat::pf32bit: Replace(Converted(old, 32, false)); break;
    case TPixelFormat::pf24bit: Replace(Converted(old, 24, false)); break;
    case TPixelFormat::pf1bit: Replace(Converted(old, 1, false)); break;
    default: throw EInvalidGraphicOperation("Pixel format not supported");
  }
}

bool TBitmap::Monochrome() const { return Pixels().BitsPerPixel() == 1; }

void TBitmap::SetMonochrome(bool monochrome) {
  if (monochrome == Monochrome()) return;
  if (!monochrome) {
    SetPixelFormat(TPixelFormat::pfDevice);
    return;
  }
  const TBitmapPixels& old = Pixels();
  TBitmapPixels mono(old.Width(), old.Height(), 1, true);
  for (int y = 0; y < old.Height(); ++y)
    for (int x = 0; x < old.Width(); ++x) mono.SetBit(x, y, (old.Get(x, y) & 0x00FFFFFF) == kWhitePixel ? 1 : 0);
  Replace(std::move(mono));
}

std::uint8_t* TBitmap::ScanLine(int row) {
  const TBitmapPixels& p = Pixels();
  if (row < 0 || row >= p.Height()) throw EInvalidGraphicOperation("Scan line index out of range");
  return BitmapPixelsOf(handle_)->Row(row);
}

const std::uint8_t* TBitmap::ScanLine(int row) const {
  const TBitmapPixels& p = Pixels();
  if (row < 0 || row >= p.Height()) throw EInvalidGraphicOperation("Scan line index out of range");
  return p.Row(row);
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
  return *canvas_;
}

void TBitmap::Assign(const TGraphic& source) {
  if (&source == this) return;
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&source)) {
    Replace(bitmap->Pixels());
    return;
  }
  source.AssignTo(*this);
}

void TBitmap::AssignTo(TBitmap& bitmap) const { bitmap.Assign(*this); }

COLORREF TBitmap::TransparentColor() const {
  const TBitmapPixels& p = Pixels();
  if (p.BitsPerPixel() == 1) return 0x00FFFFFF;
  if (p.Empty()) return CLR_INVALID;
  return PixelToColorRef(p.Get(0, p.Height() - 1) & 0x00FFFFFF);
}

void TBitmap::Mask(COLORREF transparent) {
  const TBitmapPixels& old = Pixels();
  const std::uint32_t key = ColorRefToPixel(transparent & 0x00FFFFFF);
  TBitmapPixels mask(old.Width(), old.Height(), 1, true);
  if (old.BitsPerPixel() != 1) {
    // Colour pixels read as stored, a row at a time.
    const std::size_t step = old.BitsPerPixel() / 8;
    const std::uint8_t k0 = static_cast<std::uint8_t>(key), k1 = static_cast<std::uint8_t>(key >> 8),
                       k2 = static_cast<std::uint8_t>(key >> 16);
    for (int y = 0; y < old.Height(); ++y) {
      const std::uint8_t* p = old.Row(y);
      std::uint8_t* m = mask.Row(y);
      for (int x = 0; x < old.Width(); ++x, p += step)
        if (p[0] == k0 && p[1] == k1 && p[2] == k2) m[x >> 3] = static_cast<std::uint8_t>(m[x >> 3] | (0x80 >> (x & 7)));
    }
  } else {
    for (int y = 0; y < old.Height(); ++y)
      for (int x = 0; x < old.Width(); ++x) mask.SetBit(x, y, (old.Get(x, y) & 0x00FFFFFF) == key ? 1 : 0);
  }
  Replace(std::move(mask));
}

void TBitmap::SetHandle(HGDIOBJ bitmap) {
  if (bitmap && BitmapPixelsOf(bitmap) == nullptr) throw EInvalidGraphic("Invalid bitmap handle");
  if (canvas_) canvas_->Deselect();
  DeleteObject(handle_);
  handle_ = bitmap ? std::move(bitmap) : CreateBitmapObject(TBitmapPixels());
}

HGDIOBJ TBitmap::ReleaseHandle() {
  if (canvas_) canvas_->Deselect();
  HGDIOBJ released = std::move(handle_);
  handle_ = CreateBitmapObject(TBitmapPixels());
  return released;
}

}  // namespace kelvo
