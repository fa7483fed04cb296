#include "tests/support/DibBuilder.h"

namespace kelvo::test {

namespace {
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutHeader(std::vector<std::uint8_t>& out, int width, int height, int bpp, std::uint32_t imageSize,
               std::uint32_t colours) {
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put32(out, 1u | (static_cast<std::uint32_t>(bpp) << 16));
  Put32(out, 0);  // BI_RGB
  Put32(out, imageSize);
  Put32(out, 3780);  // 96 dpi in pixels per metre
  Put32(out, 3780);
  Put32(out, colours);
  Put32(out, 0);
}
}  // namespace

std::vector<std::uint8_t> MakeDib24(int width, int height, COLORREF color) {
  const std::size_t stride = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
  std::vector<std::uint8_t> out;
  PutHeader(out, width, height, 24, static_cast<std::uint32_t>(stride * height), 0);
  for (int y = 0; y < height; ++y) {
    std::size_t written = 0;
    for (int x = 0; x < width; ++x) {
      out.push_back(static_cast<std::uint8_t>(color >> 16));
      out.push_back(static_cast<std::uint8_t>(color >> 8));
      out.push_back(static_cast<std::uint8_t>(color));
      written += 3;
    }
    out.insert(out.end(), stride - written, 0);
  }
  return out;
}

std::vector<std::uint8_t> MakeDib1(int width, int height, const std::vector<std::uint32_t>& rows) {
  std::vector<std::uint8_t> out;
  PutHeader(out, width, height, 1, static_cast<std::uint32_t>(4 * height), 2);
  Put32(out, 0x00000000);
  Put32(out, 0x00FFFFFF);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t row = y < static_cast<int>(rows.size()) ? rows[y] : 0;
    // The leftmost pixel is the most significant bit of the first byte.
    out.push_back(static_cast<std::uint8_t>(row >> 24));
    out.push_back(static_cast<std::uint8_t>(row >> 16));
    out.push_back(static_cast<std::uint8_t>(row >> 8));
    out.push_back(static_cast<std::uint8_t>(row));
  }
  return out;
}

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::vector<std::uint8_t> InfoOf(const DibShape& shape, std::size_t bitsSize) {
  std::vector<std::uint8_t> out;
  const bool withMasks = shape.Compression == 3 || shape.Compression == 6;
  if (shape.Kind == DibShape::Header::Core) {
    Put32(out, 12);
    Put16(out, static_cast<std::uint32_t>(shape.Width));
    Put16(out, static_cast<std::uint32_t>(shape.Height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(shape.BitCount));
  } else {
    const std::uint32_t size = shape.Kind == DibShape::Header::Info ? 40 : shape.Kind == DibShape::Header::V4 ? 108 : 124;
    Put32(out, size);
    Put32(out, static_cast<std::uint32_t>(shape.Width));
    Put32(out, static_cast<std::uint32_t>(shape.TopDown ? -shape.Height : shape.Height));
    Put32(out, 1u | (static_cast<std::uint32_t>(shape.BitCount) << 16));
    Put32(out, shape.Compression);
    Put32(out, static_cast<std::uint32_t>(bitsSize));
    Put32(out, 3780);
    Put32(out, 3780);
    Put32(out, shape.ClrUsed);
    Put32(out, 0);
    if (shape.Kind == DibShape::Header::Info) {
      if (withMasks) {
        for (int k = 0; k < (shape.Compression == 6 ? 4 : 3); ++k) Put32(out, shape.Masks[static_cast<std::size_t>(k)]);
      }
    } else {
      for (std::uint32_t mask : shape.Masks) Put32(out, mask);
      Put32(out, 0x73524742);  // 'sRGB'
      out.resize(size, 0);     // endpoints, gamma and the V5 fields
    }
  }
  for (std::uint32_t entry : shape.Table) {
    if (shape.PalIndices) {
      Put16(out, entry);
    } else {
      out.push_back(static_cast<std::uint8_t>(entry >> 16));  // blue
      out.push_back(static_cast<std::uint8_t>(entry >> 8));   // green
      out.push_back(static_cast<std::uint8_t>(entry));        // red
      if (shape.Kind != DibShape::Header::Core) out.push_back(0);
    }
  }
  return out;
}

// A colour 0x00RRGGBB through one mask: the channel's top bits.
std::uint32_t ThroughMask(std::uint32_t channel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = __builtin_ctz(mask);
  const int width = 32 - __builtin_clz(mask >> shift);
  const std::uint32_t value = width >= 8 ? channel << (width - 8) : channel >> (8 - width);
  return (value << shift) & mask;
}

}  // namespace

std::vector<std::uint8_t> Dib::Packed() const {
  std::vector<std::uint8_t> out = Info;
  out.insert(out.end(), Bits.begin(), Bits.end());
  return out;
}

Dib BuildDib(const DibShape& shape, const std::vector<std::vector<std::uint32_t>>& pixels) {
  const std::size_t stride = ((static_cast<std::size_t>(shape.Width) * static_cast<std::size_t>(shape.BitCount) + 31) / 32) * 4;
  std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(shape.Height), 0);
  const bool masked = shape.Compression == 3 || shape.Compression == 6;
  for (int y = 0; y < shape.Height; ++y) {
    const int stored = shape.TopDown ? y : shape.Height - 1 - y;
    std::uint8_t* row = bits.data() + static_cast<std::size_t>(stored) * stride;
    for (int x = 0; x < shape.Width; ++x) {
      const std::uint32_t v = pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const std::uint32_t r = v >> 16 & 0xFF;
      const std::uint32_t g = v >> 8 & 0xFF;
      const std::uint32_t b = v & 0xFF;
      const std::uint32_t a = v >> 24 & 0xFF;
      std::uint32_t packed = 0;
      switch (shape.BitCount) {
        case 1: row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | (v & 15) << (x % 2 == 0 ? 4 : 0)); break;
        case 8: row[x] = static_cast<std::uint8_t>(v); break;
        case 16:
          packed = masked ? ThroughMask(r, shape.Masks[0]) | ThroughMask(g, shape.Masks[1]) | ThroughMask(b, shape.Masks[2])
                          : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
          row[2 * x] = static_cast<std::uint8_t>(packed);
          row[2 * x + 1] = static_cast<std::uint8_t>(packed >> 8);
          break;
        case 24:
          row[3 * x] = static_cast<std::uint8_t>(b);
          row[3 * x + 1] = static_cast<std::uint8_t>(g);
          row[3 * x + 2] = static_cast<std::uint8_t>(r);
          break;
        default:
          packed = masked ? ThroughMask(r, shape.Masks[0]) | ThroughMask(g, shape.Masks[1]) |
                                ThroughMask(b, shape.Masks[2]) | ThroughMask(a, shape.Masks[3])
                          : v;
          for (int k = 0; k < 4; ++k) row[4 * x + k] = static_cast<std::uint8_t>(packed >> (8 * k));
          break;
      }
    }
  }
  return BuildDibWithBits(shape, std::move(bits));
}

Dib BuildDibWithBits(const DibShape& shape, std::vector<std::uint8_t> bits) {
  Dib dib;
  dib.Info = InfoOf(shape, bits.size());
  dib.Bits = std::move(bits);
  return dib;
}

}  // namespace kelvo::test
