#include "metafile/BitmapRecords.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "metafile/TEMWParser.h"
#include "platform/gdi/BitmapTransfer.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EOutOfResources.h"
#include "platform/gdi/EmfLayout.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/ModuleLookup.h"
#include "platform/gdi/RasterOperation.h"
#include "platform/gdi/TBitmap.h"
#include "platform/gdi/TBitmapPixels.h"
#include "platform/gdi/TDibSource.h"

namespace kelvo {

namespace {

// The raster operations that EMR_BITBLT draws; it ignores a record with
// any other.
constexpr std::array<DWORD, 15> kBitBltOperations = {
    SRCCOPY,  BLACKNESS, DSTINVERT, MERGECOPY, MERGEPAINT, NOTSRCCOPY, NOTSRCERASE, PATCOPY,
    PATINVERT, PATPAINT, SRCAND,    SRCERASE,  SRCINVERT,  SRCPAINT,   WHITENESS,
};

bool IsBitBltOperation(DWORD rop) {
  for (DWORD known : kBitBltOperations)
    if (known == rop) return true;
  return false;
}

// Where a record's DIB lies: the header with its colour table, and the bits.
struct TDibFields {
  std::size_t OffBmi, CbBmi, OffBits, CbBits, Usage;
};

// A record's DIB, its header and its bits both inside the record.
struct TRecordDib {
  std::span<const std::uint8_t> Info;
  std::span<const std::uint8_t> Bits;
  DWORD Usage = 0;
  TDibFormat Format;
};

// Reads the DIB of a record. False when its header or its bits lie outside
// the record, or the header does not describe a picture whose bits hold
// the scan lines it needs (ScanCount from FirstScan; -1: all of them):
// such a picture is not drawn at all.
bool ReadRecordDib(const TEmfRecord& record, const TDibFields& f, TRecordDib& dib, std::int64_t firstScan = 0,
                   std::int64_t scanCount = -1) {
  const std::size_t cbBmi = record.U32(f.CbBmi);
  const std::size_t cbBits = record.U32(f.CbBits);
  const std::size_t offBmi = record.U32(f.OffBmi);
  const std::size_t offBits = record.U32(f.OffBits);
  if (cbBmi == 0 || !record.Fits(offBmi, cbBmi) || !record.Fits(offBits, cbBits)) return false;
  dib.Info = record.Slice(offBmi, cbBmi);
  dib.Bits = cbBits == 0 ? std::span<const std::uint8_t>() : record.Slice(offBits, cbBits);
  dib.Usage = record.U32(f.Usage);
  const TDibSource source(dib.Info, dib.Bits, dib.Usage, {}, firstScan, scanCount);
  if (!source.Valid()) return false;
  dib.Format = source.Format();
  return true;
}

// The blits name the top row of their source rectangle counting from the
// top of the source bitmap; StretchDIBits counts the rows of a bottom-up
// DIB from its bottom row.
int DibSourceY(const TDibFormat& format, std::int64_t ySrc, std::int64_t height) {
  const std::int64_t y = format.TopDown ? ySrc : format.Height - ySrc - height;
  return static_cast<int>(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX));
}

// A scratch bitmap of Width x Height in the screen's format, white, with
// its canvas's white brush. Raises EOutOfResources for one too large.
void SizeScratch(TBitmap& bitmap, int width, int height) {
  bitmap.SetWidth(width);
  bitmap.SetHeight(height);
}

// A picture needs pixels: a scratch bitmap with no width or height would
// make an image that readers refuse.
bool Drawable(std::int64_t width, std::int64_t height) { return width > 0 && height > 0; }

TImageEncoding PictureEncoding(const TEMWParser& parser) {
  return parser.Page().Owner().EMFImageAsJpeg() ? TImageEncoding::ieJPEG : TImageEncoding::ieFlate;
}

int Register(TEMWParser& parser, TGraphic& picture, TImageEncoding encoding, int maskIndex = -1) {
  return parser.Page().Owner().AddImage(picture, encoding, maskIndex, false, -1);
}

// Paints the whole of a scratch bitmap by an operation that reads no
// source (BLACKNESS, WHITENESS).
void PaintWhole(HDC dc, int width, int height, DWORD rop) {
  StretchBlt(dc, 0, 0, width, height, nullptr, 0, 0, 1, 1, rop);
}

const TBitmapPixels& PixelsOf(const HGDIOBJ& bitmap) { return *BitmapPixelsOf(bitmap); }

// A pixel as the transfers combine it: the index bit of a monochrome
// bitmap, the colour of any other.
std::uint32_t CombinedValue(const TBitmapPixels& pixels, int x, int y) {
  return pixels.BitsPerPixel() == 1 ? pixels.GetBit(x, y) : pixels.Get(x, y) & 0x00FFFFFF;
}

// Registers the picture of a transfer whose result depends on what lies
// beneath: the transfer drawn over an all-white and over an all-black
// destination, of which Shown is the one that stands for the picture.
// Where both give the destination back, a stencil masks the picture out,
// so that what the page holds there shows through; where the transfer
// combines with the destination in another way, Shown's pixels stay. -1,
// registering nothing, when it gives the destination back everywhere.
int RegisterOverDestination(TEMWParser& parser, TBitmap& shown, const TBitmapPixels& overWhite,
                            const TBitmapPixels& overBlack, TImageEncoding encoding) {
  const int width = overWhite.Width(), height = overWhite.Height();
  const std::uint32_t white = overWhite.BitsPerPixel() == 1 ? 1 : kWhitePixel;
  TBitmap stencil;
  {
    const HGDIOBJ bits = CreateBitmap(width, height, 1, 1, nullptr);
    if (!bits)
      throw EOutOfResources("Bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels is too large");
    stencil.SetHandle(bits);
  }
  // White (1) marks the pixels masked out.
  TBitmapPixels& mask = *BitmapPixelsOf(stencil.Handle());
  std::uint64_t transparent = 0;
  const unsigned depth = overWhite.BitsPerPixel();
  if (depth == overBlack.BitsPerPixel() && depth != 1) {
    // Colour pixels, a row at a time: a pixel gives the destination back
    // where it is white over white and black over black.
    const std::size_t step = depth / 8;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* w = overWhite.Row(y);
      const std::uint8_t* b = overBlack.Row(y);
      std::uint8_t* m = mask.Row(y);
      for (int x = 0; x < width; ++x, w += step, b += step)
        if ((w[0] & w[1] & w[2]) == 0xFF && (b[0] | b[1] | b[2]) == 0) {
          m[x >> 3] = static_cast<std::uint8_t>(m[x >> 3] | (0x80 >> (x & 7)));
          ++transparent;
        }
    }
  } else {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (ClassifyRopPixel(CombinedValue(overWhite, x, y), CombinedValue(overBlack, x, y), white) ==
            TRopPixelKind::rkTransparent) {
          mask.SetBit(x, y, 1);
          ++transparent;
        }
  }
  if (transparent == 0) return Register(parser, shown, encoding);
  if (transparent == static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)) return -1;
  const int maskIndex = parser.Page().Owner().AddImage(stencil, TImageEncoding::ieG4, -1, true, 0x00FFFFFF);
  return Register(parser, shown, encoding, maskIndex);
}

// A transfer of more pixels than this, and than its DIB has, is drawn into
// a picture of that many, of its proportions, which the page scales over
// the same place: otherwise a record of a few bytes (a tiny DIB stretched
// or blitted over a huge rectangle) would have the conversion fill and
// compress gigabytes of scratch pixels, three bitmaps of the transfer's
// size for an operation that combines with the destination. A DIB's own
// pixels are never drawn with fewer.
constexpr std::int64_t kMaxStretchedPixels = std::int64_t{1} << 24;

std::pair<int, int> StretchedSize(std::int64_t width, std::int64_t height, const TDibFormat& dib) {
  const std::int64_t limit = std::max(kMaxStretchedPixels, (dib.Width < 0 ? -dib.Width : dib.Width) * dib.Height);
  if (width * height <= limit) return {static_cast<int>(width), static_cast<int>(height)};
  const long double shrink = std::sqrt(static_cast<long double>(limit) / (width * height));
  const std::int64_t w = std::clamp<std::int64_t>(static_cast<std::int64_t>(width * shrink), 1, limit);
  const std::int64_t h = std::clamp<std::int64_t>(static_cast<std::int64_t>(height * shrink), 1, limit / w);
  return {static_cast<int>(w), static_cast<int>(h)};
}

// Draws a transfer into the context of a scratch bitmap.
using TTransfer = std::function<void(HDC)>;

// Registers the picture of a transfer into a scratch bitmap of Width x
// Height. One whose result does not depend on the destination is drawn as
// it always was, over white with the white brush; one that does is drawn
// with the selected brush as its pattern and shows what lies beneath
// where it leaves the destination as it is. -1 when nothing shows.
int RegisterTransfer(TEMWParser& parser, int width, int height, DWORD rop, const TTransfer& draw) {
  if (!RopUsesDestination(rop)) {
    TBitmap scratch;
    SizeScratch(scratch, width, height);
    draw(scratch.Canvas().Handle());
    return Register(parser, scratch, PictureEncoding(parser));
  }
  const COLORREF pattern = parser.PatternColor();
  TBitmap overWhite, overBlack;
  SizeScratch(overWhite, width, height);
  SizeScratch(overBlack, width, height);
  PaintWhole(overBlack.Canvas().Handle(), width, height, BLACKNESS);
  for (TBitmap* scratch : {&overWhite, &overBlack}) {
    scratch->Canvas().SetBrushColor(pattern);
    draw(scratch->Canvas().Handle());
  }
  return RegisterOverDestination(parser, overWhite, PixelsOf(overWhite.Handle()), PixelsOf(overBlack.Handle()),
                                 PictureEncoding(parser));
}

bool HasArea(const RECTL& r) {
  return static_cast<std::int64_t>(r.right) - r.left >= 1 && static_cast<std::int64_t>(r.bottom) - r.top >= 1;
}

// A size in logical units to page device units: the map-mode scale, the
// device factor and the world transform's scale.
long double SizeX(const TEMWParser& parser, long double cx) {
  return parser.ScaleFactorX() * parser.FactorX() * parser.World().ScaleX * cx;
}
long double SizeY(const TEMWParser& parser, long double cy) {
  return parser.ScaleFactorY() * parser.FactorY() * parser.World().ScaleY * cy;
}

// Places an image unrotated over the record's bounds (reference-device
// pixels).
void ShowOverBounds(TEMWParser& parser, int index, const RECTL& bounds) {
  const long double left = bounds.left, top = bounds.top;
  parser.Page().ShowImage(index, parser.MapX(false, left), parser.MapY(false, top),
                          parser.MapX(false, static_cast<long double>(bounds.right) - left),
                          parser.MapY(false, static_cast<long double>(bounds.bottom) - top), 0);
}

// Under a world transform that turns the axes, the bounds only hold the
// turned picture: it is drawn over its destination (X, Y, CX x CY in
// logical units) turned with it. False, drawing nothing, when the
// transform also shears or mirrors the destination, which a picture turned
// about a corner cannot follow: it then stands upright over the bounds.
bool ShowTurned(TEMWParser& parser, int index, LONG x, LONG y, LONG cx, LONG cy) {
  const long double right = static_cast<long double>(x) + cx, bottom = static_cast<long double>(y) + cy;
  const TRealPoint topLeft = parser.MapPoint(x, y);
  const TRealPoint topRight = parser.MapPoint(right, y);
  const TRealPoint bottomLeft = parser.MapPoint(x, bottom);
  // Along the top edge and down the left edge, with y up as on the page.
  const long double ux = topRight.x - topLeft.x, uy = topLeft.y - topRight.y;
  const long double vx = bottomLeft.x - topLeft.x, vy = topLeft.y - bottomLeft.y;
  const long double width = std::hypot(ux, uy), height = std::hypot(vx, vy);
  if (width == 0 || height == 0) return false;
  const bool square = std::fabs(ux * vx + uy * vy) <= 1e-6L * width * height;
  const bool downIsClockwise = ux * vy - uy * vx < 0;
  if (!square || !downIsClockwise) return false;
  const long double angle = std::atan2(uy, ux) * 180 / std::numbers::pi_v<long double>;
  // ShowImage turns the picture about its bottom-left corner.
  parser.Page().ShowImage(index, bottomLeft.x, bottomLeft.y - height, width, height, angle);
  return true;
}

// Writers that leave the bounds empty still give the destination: the
// picture then stands at the mapped (X, Y), sized by the destination size
// CX x CY in logical units.
void ShowAtBounds(TEMWParser& parser, int index, const RECTL& bounds, LONG x, LONG y, LONG cx, LONG cy) {
  if (!parser.World().AxisAligned() && ShowTurned(parser, index, x, y, cx, cy)) return;
  if (HasArea(bounds)) {
    ShowOverBounds(parser, index, bounds);
    return;
  }
  parser.Page().ShowImage(index, parser.MapX(true, x), parser.MapY(true, y), SizeX(parser, cx), SizeY(parser, cy), 0);
}

// The blits place their picture by their destination fields, which stand
// at the same places in each of them.
void ShowAtBlitBounds(TEMWParser& parser, int index, const TEmfRecord& record) {
  ShowAtBounds(parser, index, record.Rect(TEmrBitBlt::rclBounds), record.I32(TEmrBitBlt::xDest),
               record.I32(TEmrBitBlt::yDest), record.I32(TEmrBitBlt::cxDest), record.I32(TEmrBitBlt::cyDest));
}

// The destination of a blit without a picture, filled with the fill colour
// in force; a destination of no width or height only ends the path.
void FillDestination(TEMWParser& parser, const TEmfRecord& record) {
  const long double x = record.I32(TEmrBitBlt::xDest), y = record.I32(TEmrBitBlt::yDest);
  const long double cx = record.I32(TEmrBitBlt::cxDest), cy = record.I32(TEmrBitBlt::cyDest);
  TPDFPage& page = parser.Page();
  if (cx == 0 || cy == 0) {
    page.NewPath();
    return;
  }
  page.Rectangle(parser.MapX(true, x), parser.MapY(true, y), parser.MapX(true, x + cx), parser.MapY(true, y + cy));
  page.Fill();
}

constexpr TDibFields kBitBltDib{TEmrBitBlt::offBmiSrc, TEmrBitBlt::cbBmiSrc, TEmrBitBlt::offBitsSrc,
                                TEmrBitBlt::cbBitsSrc, TEmrBitBlt::iUsageSrc};
constexpr TDibFields kSetDIBitsDib{TEmrSetDIBitsToDevice::offBmiSrc, TEmrSetDIBitsToDevice::cbBmiSrc,
                                   TEmrSetDIBitsToDevice::offBitsSrc, TEmrSetDIBitsToDevice::cbBitsSrc,
                                   TEmrSetDIBitsToDevice::iUsageSrc};
constexpr TDibFields kStretchDIBitsDib{TEmrStretchDIBits::offBmiSrc, TEmrStretchDIBits::cbBmiSrc,
                                       TEmrStretchDIBits::offBitsSrc, TEmrStretchDIBits::cbBitsSrc,
                                       TEmrStretchDIBits::iUsageSrc};

// The one-bit bitmap of the monochrome path with a memory context of the
// screen's that holds it, released whatever happens.
class TMonochromeTarget {
public:
  TMonochromeTarget(int width, int height) : bitmap_(CreateBitmap(width, height, 1, 1, nullptr)) {
    if (!bitmap_)
      throw EOutOfResources("Bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels is too large");
    screen_ = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen_);
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~TMonochromeTarget() {
    SelectObject(dc_, previous_);
    if (brush_) {
      SelectObject(dc_, previousBrush_);
      DeleteObject(brush_);
    }
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    ReleaseDC(nullptr, screen_);
  }
  TMonochromeTarget(const TMonochromeTarget&) = delete;
  TMonochromeTarget& operator=(const TMonochromeTarget&) = delete;

  HDC DC() const { return dc_; }
  const HGDIOBJ& Bitmap() const { return bitmap_; }
  // A solid brush of the colour as the pattern of the transfers (once).
  void SelectPattern(COLORREF color) {
    brush_ = CreateSolidBrush(color);
    previousBrush_ = SelectObject(dc_, brush_);
  }

private:
  HGDIOBJ bitmap_;
  HDC screen_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ previous_;
  HGDIOBJ brush_;
  HGDIOBJ previousBrush_;
};

// A bitmap that holds another's bitmap object for a while and gives it
// back rather than delete it.
class TBorrowedBitmap {
public:
  explicit TBorrowedBitmap(const HGDIOBJ& object) { bitmap_.SetHandle(object); }
  ~TBorrowedBitmap() { bitmap_.ReleaseHandle(); }
  TBorrowedBitmap(const TBorrowedBitmap&) = delete;
  TBorrowedBitmap& operator=(const TBorrowedBitmap&) = delete;
  TBitmap& Bitmap() { return bitmap_; }

private:
  TBitmap bitmap_;
};

void StretchDIBitsMonochrome(TEMWParser& parser, const TEmfRecord& record, const TRecordDib& dib) {
  // A top-down DIB sizes the bitmap by its number of rows.
  const int width = static_cast<int>(dib.Format.Width);
  const int height = static_cast<int>(dib.Format.Height);
  const DWORD rop = record.U32(TEmrStretchDIBits::dwRop);
  const auto draw = [&](HDC dc) {
    StretchDIBits(dc, 0, 0, width, height, record.I32(TEmrStretchDIBits::xSrc), record.I32(TEmrStretchDIBits::ySrc),
                  record.I32(TEmrStretchDIBits::cxSrc), record.I32(TEmrStretchDIBits::cySrc), dib.Bits, dib.Info,
                  dib.Usage, rop);
  };
  int index = 0;
  {
    // The new bitmap is black: the picture is drawn over black. A result
    // that depends on the destination is drawn over white too, with the
    // selected brush, to tell where the destination shows through.
    TMonochromeTarget target(width, height);
    std::optional<TMonochromeTarget> overWhite;
    if (RopUsesDestination(rop)) {
      target.SelectPattern(parser.PatternColor());
      overWhite.emplace(width, height);
      overWhite->SelectPattern(parser.PatternColor());
      PaintWhole(overWhite->DC(), width, height, WHITENESS);
      draw(overWhite->DC());
    }
    draw(target.DC());
    TBorrowedBitmap picture(target.Bitmap());
    index = overWhite ? RegisterOverDestination(parser, picture.Bitmap(), PixelsOf(overWhite->Bitmap()),
                                                PixelsOf(target.Bitmap()), TImageEncoding::ieG4)
                      : Register(parser, picture.Bitmap(), TImageEncoding::ieG4);
  }
  if (index < 0) return;
  const LONG x = record.I32(TEmrStretchDIBits::xDest), y = record.I32(TEmrStretchDIBits::yDest);
  const LONG cx = record.I32(TEmrStretchDIBits::cxDest), cy = record.I32(TEmrStretchDIBits::cyDest);
  if (!parser.World().AxisAligned() && ShowTurned(parser, index, x, y, cx, cy)) return;
  const RECTL bounds = record.Rect(TEmrStretchDIBits::rclBounds);
  if (HasArea(bounds)) {
    ShowOverBounds(parser, index, bounds);
    return;
  }
  // Sized by the device factor alone.
  parser.Page().ShowImage(index, parser.MapX(true, x), parser.MapY(true, y), parser.MapX(false, cx),
                          parser.MapY(false, cy), 0);
}

}  // namespace

// The dispatcher keeps text mode for this record; it leaves it here, for
// the record only.
void HandleBitBlt(TEMWParser& parser, const TEmfRecord& record) {
  const DWORD rop = record.U32(TEmrBitBlt::dwRop);
  if (!IsBitBltOperation(rop)) return;
  const bool hasPicture = record.U32(TEmrBitBlt::cbBmiSrc) != 0 && record.U32(TEmrBitBlt::cbBitsSrc) != 0;
  const int cx = record.I32(TEmrBitBlt::cxDest), cy = record.I32(TEmrBitBlt::cyDest);
  TRecordDib dib;
  if (hasPicture && (!ReadRecordDib(record, kBitBltDib, dib) || !Drawable(cx, cy))) return;

  const bool wasTextMode = parser.TextMode();
  if (wasTextMode) parser.SetTextMode(false);
  if (!hasPicture) {
    // Every one of the operations paints the brush here.
    if (cx != 0 && cy != 0) parser.ApplyBrushColor(!parser.StateDirty());
    FillDestination(parser, record);
  } else {
    const std::pair<int, int> size = StretchedSize(cx, cy, dib.Format);
    const int sw = size.first, sh = size.second;
    const int index = RegisterTransfer(parser, sw, sh, rop, [&](HDC dc) {
      StretchDIBits(dc, 0, 0, sw, sh, record.I32(TEmrBitBlt::xSrc),
                    DibSourceY(dib.Format, record.I32(TEmrBitBlt::ySrc), cy), cx, cy, dib.Bits, dib.Info, dib.Usage,
                    rop);
    });
    if (index >= 0) ShowAtBlitBounds(parser, index, record);
  }
  if (wasTextMode) parser.SetTextMode(true);
}

// The whole DIB is stretched to the destination size (within
// kMaxStretchedPixels): the record's source rectangle is not read, and
// negative destination sizes do not mirror.
void HandleStretchBlt(TEMWParser& parser, const TEmfRecord& record) {
  if (record.U32(TEmrStretchBlt::offBmiSrc) == 0 || record.U32(TEmrStretchBlt::offBitsSrc) == 0) {
    FillDestination(parser, record);
    return;
  }
  TRecordDib dib;
  if (!ReadRecordDib(record, kBitBltDib, dib)) return;
  const std::int64_t cx = record.I32(TEmrStretchBlt::cxDest), cy = record.I32(TEmrStretchBlt::cyDest);
  const std::int64_t width = cx < 0 ? -cx : cx, height = cy < 0 ? -cy : cy;
  if (!Drawable(width, height)) return;

  int index = 0;
  {
    // A top-down DIB sizes the bitmap by its number of rows.
    TBitmap whole;
    const int w = static_cast<int>(dib.Format.Width), h = static_cast<int>(dib.Format.Height);
    SizeScratch(whole, w, h);
    StretchDIBits(whole.Canvas().Handle(), 0, 0, w, h, 0, 0, w, h, dib.Bits, dib.Info, dib.Usage, SRCCOPY);
    const std::pair<int, int> size = StretchedSize(width, height, dib.Format);
    const int sw = size.first, sh = size.second;
    index = RegisterTransfer(parser, sw, sh, record.U32(TEmrStretchBlt::dwRop), [&](HDC dc) {
      StretchBlt(dc, 0, 0, sw, sh, whole.Canvas().Handle(), 0, 0, w, h, record.U32(TEmrStretchBlt::dwRop));
    });
  }
  if (index >= 0) ShowAtBlitBounds(parser, index, record);
}

// Placed at the top-left corner of the bounds and sized from the DIB's
// pixels.
void HandleSetDIBitsToDevice(TEMWParser& parser, const TEmfRecord& record) {
  const int cx = record.I32(TEmrSetDIBitsToDevice::cxSrc), cy = record.I32(TEmrSetDIBitsToDevice::cySrc);
  const DWORD startScan = record.U32(TEmrSetDIBitsToDevice::iStartScan);
  const DWORD scans = record.U32(TEmrSetDIBitsToDevice::cScans);
  TRecordDib dib;
  if (!ReadRecordDib(record, kSetDIBitsDib, dib, startScan, scans) || !Drawable(cx, cy)) return;

  int index = 0;
  {
    TBitmap scratch;
    SizeScratch(scratch, cx, cy);
    SetDIBitsToDevice(scratch.Canvas().Handle(), 0, 0, static_cast<DWORD>(cx), static_cast<DWORD>(cy),
                      record.I32(TEmrSetDIBitsToDevice::xSrc), record.I32(TEmrSetDIBitsToDevice::ySrc), startScan,
                      scans, dib.Bits, dib.Info, dib.Usage);
    index = Register(parser, scratch, PictureEncoding(parser));
  }
  // At the top-left corner of the bounds, or of the destination when a
  // writer left the bounds empty.
  const LONG xDest = record.I32(TEmrSetDIBitsToDevice::xDest), yDest = record.I32(TEmrSetDIBitsToDevice::yDest);
  if (!parser.World().AxisAligned() && ShowTurned(parser, index, xDest, yDest, cx, cy)) return;
  const RECTL bounds = record.Rect(TEmrSetDIBitsToDevice::rclBounds);
  const bool hasBounds = HasArea(bounds);
  const long double x = hasBounds ? parser.MapX(false, bounds.left) : parser.MapX(true, xDest);
  const long double y = hasBounds ? parser.MapY(false, bounds.top) : parser.MapY(true, yDest);
  parser.Page().ShowImage(index, x, y, SizeX(parser, cx), SizeY(parser, cy), 0);
}

void HandleStretchDIBits(TEMWParser& parser, const TEmfRecord& record) {
  TRecordDib dib;
  if (!ReadRecordDib(record, kStretchDIBitsDib, dib)) return;
  if (dib.Format.BitCount == 1) {
    StretchDIBitsMonochrome(parser, record, dib);
    return;
  }
  const int cx = record.I32(TEmrStretchDIBits::cxSrc), cy = record.I32(TEmrStretchDIBits::cySrc);
  if (!Drawable(cx, cy)) return;
  const DWORD rop = record.U32(TEmrStretchDIBits::dwRop);
  const std::pair<int, int> size = StretchedSize(cx, cy, dib.Format);
  const int sw = size.first, sh = size.second;
  const int index = RegisterTransfer(parser, sw, sh, rop, [&](HDC dc) {
    StretchDIBits(dc, 0, 0, sw, sh, record.I32(TEmrStretchDIBits::xSrc), record.I32(TEmrStretchDIBits::ySrc), cx, cy,
                  dib.Bits, dib.Info, dib.Usage, rop);
  });
  if (index < 0) return;
  ShowAtBounds(parser, index, record.Rect(TEmrStretchDIBits::rclBounds), record.I32(TEmrStretchDIBits::xDest),
               record.I32(TEmrStretchDIBits::yDest), record.I32(TEmrStretchDIBits::cxDest),
               record.I32(TEmrStretchDIBits::cyDest));
}

// The picture is blended over white when msimg32's AlphaBlend can be had,
// and used as it is otherwise.
void HandleAlphaBlend(TEMWParser& parser, const TEmfRecord& record) {
  const int cx = record.I32(TEmrAlphaBlend::cxSrc), cy = record.I32(TEmrAlphaBlend::cySrc);
  if (cx <= 0 || cy <= 0) {
    FillDestination(parser, record);
    return;
  }
  TRecordDib dib;
  if (!ReadRecordDib(record, kBitBltDib, dib)) return;

  int index = 0;
  {
    TBitmap source;
    SizeScratch(source, cx, cy);
    StretchDIBits(source.Canvas().Handle(), 0, 0, cx, cy, record.I32(TEmrAlphaBlend::xSrc),
                  DibSourceY(dib.Format, record.I32(TEmrAlphaBlend::ySrc), cy), cx, cy, dib.Bits, dib.Info,
                  dib.Usage, SRCCOPY);
    FARPROC entry = nullptr;
    if (HMODULE msimg32 = LoadLibraryA("msimg32.dll")) entry = GetProcAddress(msimg32, "AlphaBlend");
    if (entry != nullptr) {
      const auto alphaBlend = reinterpret_cast<TAlphaBlendFunc>(entry);
      TBitmap blended;
      SizeScratch(blended, cx, cy);
      alphaBlend(blended.Canvas().Handle(), 0, 0, cx, cy, source.Canvas().Handle(), 0, 0, cx, cy,
                 BlendFunctionFromBytes(record.U32(TEmrAlphaBlend::Blend)));
      index = Register(parser, blended, PictureEncoding(parser));
    } else {
      index = Register(parser, source, PictureEncoding(parser));
    }
  }
  ShowAtBlitBounds(parser, index, record);
}

}  // namespace kelvo
