#include "platform/gdi/BitmapTransfer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/gdi/RasterOperation.h"
#include "platform/gdi/TDibSource.h"

namespace kelvo {

namespace {

TBitmapPixels* TargetOf(HDC dc) {
  if (dc == nullptr || dc->IsScreen) return nullptr;
  TBitmapPixels* pixels = BitmapPixelsOf(dc->State.Bitmap.Get());
  return pixels != nullptr && !pixels->Empty() ? pixels : nullptr;
}

// The colour of the context's brush, the pattern of every transfer.
std::uint32_t PatternOf(HDC dc) {
  LOGBRUSH brush;
  if (GetObjectA(dc->State.Brush.Get(), sizeof brush, &brush) != sizeof brush) return kWhitePixel;
  return ColorRefToPixel(brush.lbColor & 0x00FFFFFF);
}

std::vector<PALETTEENTRY> PaletteOf(HDC dc) {
  std::vector<PALETTEENTRY> entries(GetPaletteEntries(dc->State.Palette.Get(), 0, 0, nullptr));
  GetPaletteEntries(dc->State.Palette.Get(), 0, static_cast<UINT>(entries.size()), entries.data());
  return entries;
}

// One axis of a transfer: the destination run of pixels, the source run it
// shows, and whether the source runs the other way.
struct TAxis {
  std::int64_t DestStart = 0;
  std::int64_t DestLength = 0;
  std::int64_t SourceStart = 0;
  std::int64_t SourceLength = 0;
  bool Mirror = false;
};

// A rectangle given by an origin and a signed extent covers
// [origin + extent, origin) when the extent is negative.
TAxis MakeAxis(std::int64_t destOrigin, std::int64_t destExtent, std::int64_t sourceOrigin, std::int64_t sourceExtent) {
  TAxis a;
  a.DestStart = destExtent < 0 ? destOrigin + destExtent : destOrigin;
  a.DestLength = destExtent < 0 ? -destExtent : destExtent;
  a.SourceStart = sourceExtent < 0 ? sourceOrigin + sourceExtent : sourceOrigin;
  a.SourceLength = sourceExtent < 0 ? -sourceExtent : sourceExtent;
  a.Mirror = (destExtent < 0) != (sourceExtent < 0);
  return a;
}

// The source pixels [First, Last) that destination pixel I (counted from the
// start of the destination run) stands for, cut to [0, Limit).
struct TSpan {
  std::int64_t First = 0;
  std::int64_t Last = 0;
};
TSpan SourceSpan(const TAxis& a, std::int64_t i, std::int64_t limit) {
  using Wide = __int128;
  std::int64_t lo = static_cast<std::int64_t>(Wide{i} * a.SourceLength / a.DestLength);
  std::int64_t hi = static_cast<std::int64_t>(Wide{i + 1} * a.SourceLength / a.DestLength);
  if (hi <= lo) hi = lo + 1;
  if (a.Mirror) {
    const std::int64_t first = a.SourceLength - hi;
    hi = a.SourceLength - lo;
    lo = first;
  }
  return {std::max<std::int64_t>(a.SourceStart + lo, 0), std::min(a.SourceStart + hi, limit)};
}

// How the source pixels of one destination pixel are combined.
enum class TCombine { And, Or, First, Mean };

TCombine CombineOf(HDC dc) {
  switch (dc->State.StretchBltMode) {
    case WHITEONBLACK: return TCombine::Or;
    case COLORONCOLOR: return TCombine::First;
    case HALFTONE: return TCombine::Mean;
    default: return TCombine::And;
  }
}

// The destination run of an axis cut to [0, Size).
TSpan Visible(const TAxis& a, std::int64_t size) {
  return {std::max<std::int64_t>(a.DestStart, 0), std::min(a.DestStart + a.DestLength, size)};
}

// What a transfer makes of a destination value D for one pattern and one
// source value: bit by bit a constant, D itself or D inverted, which is
// (D & Keep) ^ Flip. A destination pixel that the source does not reach
// keeps every bit.
struct TPixelOp {
  std::uint32_t Keep = ~0u;
  std::uint32_t Flip = 0;
};

TPixelOp OpOf(DWORD rop, std::uint32_t pattern, std::uint32_t source) {
  const std::uint32_t overZero = ApplyRop3(rop, pattern, source, 0);
  const std::uint32_t overOnes = ApplyRop3(rop, pattern, source, ~0u);
  return {overZero ^ overOnes, overZero};
}

// The operation on one destination pixel of source value S. A monochrome
// target combines its index bits: the pattern's (MonoPattern, in every
// bit) and that of the table colour nearer to S; SRCCOPY then stores that
// index, and a colour target stores S itself.
TPixelOp PixelOpOf(const TBitmapPixels& target, DWORD rop, std::uint32_t pattern, std::uint32_t monoPattern,
                   std::uint32_t s) {
  if (target.BitsPerPixel() == 1) {
    const std::uint32_t sb = target.NearestIndex(s) != 0 ? ~0u : 0u;
    return OpOf(rop, monoPattern, sb);
  }
  return OpOf(rop, pattern, s);
}

// One destination row, Ops[k] applied to pixel First + k. A monochrome row
// goes a byte at a time: Keep and Flip are gathered into bytes for the run
// (bits outside it keep their value).
class TRowApplier {
public:
  TRowApplier(const TBitmapPixels& target, std::int64_t first, std::size_t count)
      : bitsPerPixel_(target.BitsPerPixel()), first_(first), count_(count) {
    if (bitsPerPixel_ == 1) {
      firstByte_ = static_cast<std::size_t>(first >> 3);
      const std::size_t lastByte = static_cast<std::size_t>((first + static_cast<std::int64_t>(count) - 1) >> 3);
      keepBytes_.assign(lastByte - firstByte_ + 1, 0xFF);
      flipBytes_.assign(lastByte - firstByte_ + 1, 0);
    }
  }

  // Takes the operations of the run.
  void SetOps(const std::vector<TPixelOp>& ops) {
    if (bitsPerPixel_ != 1) return;
    std::fill(keepBytes_.begin(), keepBytes_.end(), 0xFF);
    std::fill(flipBytes_.begin(), flipBytes_.end(), 0);
    for (std::size_t k = 0; k < count_; ++k) {
      const std::int64_t x = first_ + static_cast<std::int64_t>(k);
      const std::size_t at = static_cast<std::size_t>(x >> 3) - firstByte_;
      const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
      if ((ops[k].Keep & 1) == 0) keepBytes_[at] = static_cast<std::uint8_t>(keepBytes_[at] & ~mask);
      if ((ops[k].Flip & 1) != 0) flipBytes_[at] = static_cast<std::uint8_t>(flipBytes_[at] | mask);
    }
  }

  void Apply(std::uint8_t* row, const std::vector<TPixelOp>& ops) const {
    switch (bitsPerPixel_) {
      case 1: {
        std::uint8_t* p = row + firstByte_;
        for (std::size_t b = 0; b < keepBytes_.size(); ++b)
          p[b] = static_cast<std::uint8_t>((p[b] & keepBytes_[b]) ^ flipBytes_[b]);
        break;
      }
      case 24: {
        std::uint8_t* p = row + static_cast<std::size_t>(first_) * 3;
        for (std::size_t k = 0; k < count_; ++k, p += 3) {
          const std::uint32_t d = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                  static_cast<std::uint32_t>(p[2]) << 16;
          const std::uint32_t r = (d & ops[k].Keep) ^ ops[k].Flip;
          p[0] = static_cast<std::uint8_t>(r);
          p[1] = static_cast<std::uint8_t>(r >> 8);
          p[2] = static_cast<std::uint8_t>(r >> 16);
        }
        break;
      }
      default: {
        std::uint8_t* p = row + static_cast<std::size_t>(first_) * 4;
        for (std::size_t k = 0; k < count_; ++k, p += 4) {
          const std::uint32_t d = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                  static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
          const std::uint32_t r = (d & ops[k].Keep) ^ ops[k].Flip;
          p[0] = static_cast<std::uint8_t>(r);
          p[1] = static_cast<std::uint8_t>(r >> 8);
          p[2] = static_cast<std::uint8_t>(r >> 16);
          p[3] = static_cast<std::uint8_t>(r >> 24);
        }
        break;
      }
    }
  }

private:
  unsigned bitsPerPixel_;
  std::int64_t first_;
  std::size_t count_;
  std::size_t firstByte_ = 0;
  std::vector<std::uint8_t> keepBytes_, flipBytes_;
};

// The source pixels of one destination pixel, combined; false when the
// source holds none of them.
template <class Fetch>
bool CombineSpan(const TSpan& rows, const TSpan& columns, TCombine combine, Fetch& fetch, std::uint32_t& s) {
  bool any = false;
  std::uint64_t sums[4] = {};
  std::uint64_t count = 0;
  for (std::int64_t sy = rows.First; sy < rows.Last; ++sy) {
    for (std::int64_t sx = columns.First; sx < columns.Last; ++sx) {
      std::uint32_t p = 0;
      if (!fetch(sx, sy, p)) continue;
      if (combine == TCombine::First) {
        s = p;
        return true;
      }
      if (!any) {
        s = p;
      } else if (combine == TCombine::And) {
        s &= p;
      } else if (combine == TCombine::Or) {
        s |= p;
      }
      any = true;
      if (combine == TCombine::Mean) {
        for (int k = 0; k < 4; ++k) sums[k] += p >> (8 * k) & 0xFF;
        ++count;
      }
    }
  }
  if (any && combine == TCombine::Mean) {
    s = 0;
    for (int k = 0; k < 4; ++k) s |= static_cast<std::uint32_t>((sums[k] + count / 2) / count) << (8 * k);
  }
  return any;
}

// The core of every raster-operation transfer. Fetch(x, y, pixel) reads a
// source pixel inside [0, SourceWidth) x [0, SourceHeight) and may refuse
// it (a pixel the source does not hold is left alone in the destination).
// Destination pixels that stand for the same source pixels share one
// combination, so that the work is bounded by the source and destination
// areas together, however the two are stretched.
template <class Fetch>
void Transfer(TBitmapPixels& target, const TAxis& ax, const TAxis& ay, TCombine combine, DWORD rop,
              std::uint32_t pattern, std::int64_t sourceWidth, std::int64_t sourceHeight, Fetch fetch) {
  const TSpan columns = Visible(ax, target.Width());
  const TSpan rows = Visible(ay, target.Height());
  if (columns.First >= columns.Last || rows.First >= rows.Last) return;
  const bool usesSource = RopUsesSource(rop);
  const std::uint32_t monoPattern = target.BitsPerPixel() == 1 && target.NearestIndex(pattern) != 0 ? ~0u : 0u;
  const std::size_t count = static_cast<std::size_t>(columns.Last - columns.First);
  // The operation on each destination pixel of the row: the same for every
  // row that stands for the same source rows.
  std::vector<TPixelOp> ops(count);
  TRowApplier applier(target, columns.First, count);
  std::vector<TSpan> sourceColumns;
  // The combined source values of the current source rows, per column.
  std::vector<std::uint32_t> values;
  std::vector<bool> held;
  if (usesSource) {
    sourceColumns.reserve(count);
    for (std::int64_t x = columns.First; x < columns.Last; ++x)
      sourceColumns.push_back(SourceSpan(ax, x - ax.DestStart, sourceWidth));
    values.resize(count);
    held.resize(count);
  } else {
    std::fill(ops.begin(), ops.end(), PixelOpOf(target, rop, pattern, monoPattern, 0));
    applier.SetOps(ops);
  }
  TSpan valuesRows{-1, -1};
  for (std::int64_t y = rows.First; y < rows.Last; ++y) {
    if (usesSource) {
      const TSpan sourceRows = SourceSpan(ay, y - ay.DestStart, sourceHeight);
      if (sourceRows.First != valuesRows.First || sourceRows.Last != valuesRows.Last) {
        valuesRows = sourceRows;
        for (std::size_t k = 0; k < count; ++k) {
          const TSpan& sc = sourceColumns[k];
          if (k > 0 && sc.First == sourceColumns[k - 1].First && sc.Last == sourceColumns[k - 1].Last) {
            values[k] = values[k - 1];
            held[k] = held[k - 1];
            ops[k] = ops[k - 1];
          } else {
            held[k] = CombineSpan(sourceRows, sc, combine, fetch, values[k]);
            ops[k] = held[k] ? PixelOpOf(target, rop, pattern, monoPattern, values[k]) : TPixelOp{};
          }
        }
        applier.SetOps(ops);
      }
    }
    applier.Apply(target.Row(static_cast<int>(y)), ops);
  }
}

// A DIB drawn with the given axes (rows from the top of the picture).
void DrawDib(HDC dc, TBitmapPixels& target, TDibSource& dib, const TAxis& ax, const TAxis& ay, TCombine combine,
             DWORD rop) {
  Transfer(target, ax, ay, combine, rop, PatternOf(dc), dib.Width(), dib.Height(),
           [&dib](std::int64_t x, std::int64_t y, std::uint32_t& p) { return dib.Fetch(x, y, p); });
}

TPixelRect SourceWindow(const TAxis& ax, const TAxis& ay) {
  return {ax.SourceStart, ay.SourceStart, ax.SourceStart + ax.SourceLength, ay.SourceStart + ay.SourceLength};
}

}  // namespace

HGDIOBJ CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (planes != 1 || bits != nullptr || width < 0 || height < 0 || bitCount == 0 || bitCount > 32) return nullptr;
  if (width == 0 || height == 0) return CreateBitmapObject(TBitmapPixels(1, 1, 1, true));
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxBitmapPixels) return nullptr;
  return CreateBitmapObject(TBitmapPixels(width, height, bitCount == 1 ? 1 : 32, true));
}

COLORREF GetPixel(HDC dc, int x, int y) {
  const TBitmapPixels* target = TargetOf(dc);
  if (target == nullptr || !target->Contains(x, y)) return CLR_INVALID;
  return PixelToColorRef(target->Get(x, y) & 0x00FFFFFF);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  TBitmapPixels* target = TargetOf(dc);
  if (target == nullptr || !target->Contains(x, y)) return CLR_INVALID;
  target->Set(x, y, ColorRefToPixel(color & 0x00FFFFFF));
  return PixelToColorRef(target->Get(x, y) & 0x00FFFFFF);
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, std::span<const std::uint8_t> bits, std::span<const std::uint8_t> info, UINT usage,
                  DWORD rop) {
  TBitmapPixels* target = TargetOf(dc);
  if (target == nullptr || destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0) return 0;
  TDibSource dib(info, bits, usage, PaletteOf(dc));
  if (!dib.Valid()) return 0;
  const TAxis ax = MakeAxis(xDest, destWidth, xSrc, srcWidth);
  TAxis ay = MakeAxis(yDest, destHeight, ySrc, srcHeight);
  // A bottom-up DIB counts YSrc from its bottom row: the rectangle's top row
  // lies that far plus its height above the bottom.
  if (!dib.Format().TopDown) ay.SourceStart = dib.Height() - ay.SourceStart - ay.SourceLength;
  if (!dib.Prepare(SourceWindow(ax, ay))) return 0;
  DrawDib(dc, *target, dib, ax, ay, CombineOf(dc), rop);
  return static_cast<int>(ay.DestLength);
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, std::span<const std::uint8_t> bits, std::span<const std::uint8_t> info,
                      UINT usage) {
  TBitmapPixels* target = TargetOf(dc);
  if (target == nullptr || width == 0 || height == 0) return 0;
  TDibSource dib(info, bits, usage, PaletteOf(dc), startScan, scanLines);
  if (!dib.Valid() || dib.ScanCount() == 0) return 0;
  const std::int64_t w = width;
  const std::int64_t h = height;
  // The rectangle's bottom row is scan line YSrc.
  const TAxis ax = MakeAxis(xDest, w, xSrc, w);
  const TAxis ay = MakeAxis(yDest, h, dib.Height() - (static_cast<std::int64_t>(ySrc) + h), h);
  if (!dib.Prepare(SourceWindow(ax, ay))) return 0;
  DrawDib(dc, *target, dib, ax, ay, TCombine::First, SRCCOPY);
  return static_cast<int>(dib.ScanCount());
}

bool StretchBlt(HDC dest, int xDest, int yDest, int destWidth, int destHeight, HDC source, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop) {
  TBitmapPixels* target = TargetOf(dest);
  if (target == nullptr || destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0) return false;
  const TAxis ax = MakeAxis(xDest, destWidth, xSrc, srcWidth);
  const TAxis ay = MakeAxis(yDest, destHeight, ySrc, srcHeight);
  if (!RopUsesSource(rop)) {
    Transfer(*target, ax, ay, TCombine::First, rop, PatternOf(dest), 0, 0,
             [](std::int64_t, std::int64_t, std::uint32_t&) { return false; });
    return true;
  }
  const TBitmapPixels* pixels = TargetOf(source);
  if (pixels == nullptr) return false;
  // A bitmap drawn onto itself is read as it was before the call.
  std::optional<TBitmapPixels> copy;
  if (pixels == target) pixels = &copy.emplace(*target);
  const bool monoSource = pixels->BitsPerPixel() == 1;
  const bool monoTarget = target->BitsPerPixel() == 1;
  const std::uint32_t fore = ColorRefToPixel(dest->State.TextColor & 0x00FFFFFF);
  const std::uint32_t back = ColorRefToPixel(dest->State.BkColor & 0x00FFFFFF);
  const std::uint32_t sourceBack = ColorRefToPixel(source->State.BkColor & 0x00FFFFFF);
  const TCombine combine = CombineOf(dest);
  const std::uint32_t pattern = PatternOf(dest);
  // One transfer per kind of source and target, so that the per-pixel
  // fetch decides nothing.
  if (monoSource && !monoTarget) {
    Transfer(*target, ax, ay, combine, rop, pattern, pixels->Width(), pixels->Height(),
             [&](std::int64_t x, std::int64_t y, std::uint32_t& p) {
               p = pixels->GetBit(static_cast<int>(x), static_cast<int>(y)) != 0 ? back : fore;
               return true;
             });
  } else if (!monoSource && monoTarget) {
    Transfer(*target, ax, ay, combine, rop, pattern, pixels->Width(), pixels->Height(),
             [&](std::int64_t x, std::int64_t y, std::uint32_t& p) {
               p = (pixels->Get(static_cast<int>(x), static_cast<int>(y)) & 0x00FFFFFF) == sourceBack ? kWhitePixel
                                                                                                      : kBlackPixel;
               return true;
             });
  } else {
    Transfer(*target, ax, ay, combine, rop, pattern, pixels->Width(), pixels->Height(),
             [&](std::int64_t x, std::int64_t y, std::uint32_t& p) {
               p = pixels->Get(static_cast<int>(x), static_cast<int>(y));
               return true;
             });
  }
  return true;
}

bool BitBlt(HDC dest, int xDest, int yDest, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop) {
  return StretchBlt(dest, xDest, yDest, width, height, source, xSrc, ySrc, width, height, rop);
}

BLENDFUNCTION BlendFunctionFromBytes(DWORD packed) {
  BLENDFUNCTION blend;
  blend.BlendOp = static_cast<BYTE>(packed);
  blend.BlendFlags = static_cast<BYTE>(packed >> 8);
  blend.SourceConstantAlpha = static_cast<BYTE>(packed >> 16);
  blend.AlphaFormat = static_cast<BYTE>(packed >> 24);
  return blend;
}

namespace {

std::uint32_t Scale255(std::uint32_t value, std::uint32_t factor) { return (value * factor + 127) / 255; }

std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d, const BLENDFUNCTION& blend) {
  const std::uint32_t sca = blend.SourceConstantAlpha;
  std::uint32_t out = 0;
  if (blend.AlphaFormat != AC_SRC_ALPHA) {
    for (int k = 0; k < 4; ++k) {
      const std::uint32_t sc = s >> (8 * k) & 0xFF;
      const std::uint32_t dc = d >> (8 * k) & 0xFF;
      out |= ((sc * sca + dc * (255 - sca) + 127) / 255) << (8 * k);
    }
    return out;
  }
  const std::uint32_t alpha = Scale255(s >> 24, sca);
  for (int k = 0; k < 4; ++k) {
    const std::uint32_t sc = Scale255(s >> (8 * k) & 0xFF, sca);
    const std::uint32_t dc = d >> (8 * k) & 0xFF;
    out |= std::min<std::uint32_t>(255, sc + Scale255(dc, 255 - alpha)) << (8 * k);
  }
  return out;
}

}  // namespace

bool AlphaBlend(HDC dest, int xDest, int yDest, int destWidth, int destHeight, HDC source, int xSrc, int ySrc,
                int srcWidth, int srcHeight, BLENDFUNCTION blend) {
  TBitmapPixels* target = TargetOf(dest);
  const TBitmapPixels* pixels = TargetOf(source);
  if (target == nullptr || pixels == nullptr) return false;
  if (blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0 ||
      (blend.AlphaFormat != 0 && blend.AlphaFormat != AC_SRC_ALPHA))
    return false;
  if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0 || xSrc < 0 || ySrc < 0 ||
      static_cast<std::int64_t>(xSrc) + srcWidth > pixels->Width() ||
      static_cast<std::int64_t>(ySrc) + srcHeight > pixels->Height())
    return false;
  if (blend.AlphaFormat == AC_SRC_ALPHA && pixels->BitsPerPixel() != 32) return false;
  std::optional<TBitmapPixels> copy;
  if (pixels == target) pixels = &copy.emplace(*target);
  const TAxis ax = MakeAxis(xDest, destWidth, xSrc, srcWidth);
  const TAxis ay = MakeAxis(yDest, destHeight, ySrc, srcHeight);
  const TSpan columns = Visible(ax, target->Width());
  const TSpan rows = Visible(ay, target->Height());
  // Stretching picks the source pixel under each destination pixel's centre.
  auto nearest = [](const TAxis& a, std::int64_t i) {
    return a.SourceStart + static_cast<std::int64_t>((__int128{2 * i + 1} * a.SourceLength) / (2 * a.DestLength));
  };
  for (std::int64_t y = rows.First; y < rows.Last; ++y) {
    const int sy = static_cast<int>(nearest(ay, y - ay.DestStart));
    for (std::int64_t x = columns.First; x < columns.Last; ++x) {
      const int sx = static_cast<int>(nearest(ax, x - ax.DestStart));
      const int tx = static_cast<int>(x);
      const int ty = static_cast<int>(y);
      target->Set(tx, ty, BlendPixel(pixels->Get(sx, sy), target->Get(tx, ty), blend));
    }
  }
  return true;
}

}  // namespace kelvo
