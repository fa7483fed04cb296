#include "platform/gdi/TMetafile.h"

#include <cmath>
#include <cstring>

#include "platform/base/Arith.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfWriter.h"
#include "platform/base/Exception.h"
#include "platform/io/TFileStream.h"
#include "platform/io/TStream.h"
#include "platform/gdi/WmfConverter.h"
#include "platform/gdi/WmfFormat.h"

namespace kelvo {

namespace {

// Sizes beyond this many pixels are not a picture but a broken header.
constexpr long double kMaxPixels = 16777216.0L;  // 2^24

void Store32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Round half away from zero, as MulDiv does.
int RoundHalfAway(long double v) { return static_cast<int>(v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L)); }

struct TPixelSize {
  int Width = 0;
  int Height = 0;
};

// The frame in device pixels, or not usable: empty or inverted, or a size
// that is not finite or beyond 2^24 pixels.
bool FrameInPixels(const ENHMETAHEADER& h, TSourceRect& out) {
  const RECTL& f = h.rclFrame;
  if (f.right <= f.left || f.bottom <= f.top) return false;
  if (h.szlDevice.cx <= 0 || h.szlDevice.cy <= 0 || h.szlMillimeters.cx <= 0 || h.szlMillimeters.cy <= 0) {
    return false;
  }
  const long double kx = static_cast<long double>(h.szlDevice.cx) / (h.szlMillimeters.cx * 100.0L);
  const long double ky = static_cast<long double>(h.szlDevice.cy) / (h.szlMillimeters.cy * 100.0L);
  out = {f.left * kx, f.top * ky, f.right * kx, f.bottom * ky, true};
  const long double w = out.Right - out.Left;
  const long double hgt = out.Bottom - out.Top;
  return std::isfinite(w) && std::isfinite(hgt) && w > 0 && hgt > 0 && w <= kMaxPixels && hgt <= kMaxPixels;
}

// The bounds (inclusive pixels), usable when they span more than one pixel
// on each axis and no more than 2^24.
bool BoundsInPixels(const ENHMETAHEADER& h, TSourceRect& out) {
  const RECTL& b = h.rclBounds;
  const long double w = static_cast<long double>(b.right) - b.left;
  const long double hgt = static_cast<long double>(b.bottom) - b.top;
  if (w <= 0 || hgt <= 0 || w > kMaxPixels || hgt > kMaxPixels) return false;
  out = {static_cast<long double>(b.left), static_cast<long double>(b.top), static_cast<long double>(b.right),
         static_cast<long double>(b.bottom), true};
  return true;
}

// The class library's size of an enhanced metafile: the frame (0.01 mm)
// times the device's pixels over its millimetres.
TPixelSize EnhancedSize(const ENHMETAHEADER& h) {
  TSourceRect r;
  if (FrameInPixels(h, r)) {
    const long double fw = static_cast<long double>(h.rclFrame.right) - h.rclFrame.left;
    const long double fh = static_cast<long double>(h.rclFrame.bottom) - h.rclFrame.top;
    // The picture's physical size on the screen. Taken in pixels of the
    // device it was made for, a picture made for a 600 or 1200 dpi printer
    // would come out six to twelve times too large and mostly off the page.
    constexpr long double kPixelsPerHundredthMm = kScreenPixelsPerInch / 2540.0L;
    return {RoundHalfAway(fw * kPixelsPerHundredthMm), RoundHalfAway(fh * kPixelsPerHundredthMm)};
  }
  if (BoundsInPixels(h, r)) {
    return {static_cast<int>(r.Right - r.Left) + 1, static_cast<int>(r.Bottom - r.Top) + 1};
  }
  return {};
}

std::vector<std::uint8_t> ReadRest(TStream& stream, std::size_t count, const std::uint8_t* head, std::size_t got) {
  std::vector<std::uint8_t> bytes(count);
  std::memcpy(bytes.data(), head, got);
  if (count > got) stream.ReadBuffer(bytes.data() + got, count - got);
  return bytes;
}

}  // namespace

TSourceRect PlacementSource(const ENHMETAHEADER& header) {
  TSourceRect r;
  if (FrameInPixels(header, r) || BoundsInPixels(header, r)) return r;
  return {};
}

std::vector<std::uint8_t> SanitizeEnhMetafile(std::span<const std::uint8_t> data) {
  if (data.size() < kEmrHeaderMinSize) throw EInvalidGraphic(kMetafileNotValid);
  const ENHMETAHEADER h = DecodeEnhMetaHeader(data.data());
  if (h.iType != EMR_HEADER || h.dSignature != ENHMETA_SIGNATURE || h.nSize < kEmrHeaderMinSize ||
      h.nSize % 4 != 0 || h.nBytes > data.size() || h.nBytes < h.nSize) {
    throw EInvalidGraphic(kMetafileNotValid);
  }
  const std::size_t end = h.nBytes;
  std::size_t off = h.nSize;
  std::size_t records = 1;
  bool sawEof = false;
  while (off + 8 <= end) {
    const std::size_t size = ReadU32(data.data() + off + 4);
    if (size < 8 || size % 4 != 0 || size > end - off) break;
    const DWORD type = ReadU32(data.data() + off);
    off += size;
    ++records;
    if (type == EMR_EOF) {
      sawEof = true;
      break;
    }
  }
  std::vector<std::uint8_t> out(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(off));
  if (!sawEof) {
    const std::uint32_t eof[] = {EMR_EOF, static_cast<std::uint32_t>(kEmrEofSize), 0, 16,
                                 static_cast<std::uint32_t>(kEmrEofSize)};
    for (std::uint32_t v : eof) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    ++records;
  }
  Store32(out.data() + 48, static_cast<std::uint32_t>(out.size()));
  Store32(out.data() + 52, static_cast<std::uint32_t>(records));
  return out;
}

void TMetafile::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, TFileMode::fmOpenRead);
  LoadFromStream(file);
}

void TMetafile::LoadFromStream(TStream& stream) {
  const std::int64_t position = stream.Position();
  const std::int64_t size = stream.Size();
  const std::size_t available = size > position ? static_cast<std::size_t>(size - position) : 0;
  // Enough to tell the two formats apart and to read an enhanced header.
  std::uint8_t head[kEmrHeaderMinSize] = {};
  const std::size_t want = available < sizeof head ? available : sizeof head;
  const std::size_t got = want != 0 ? stream.Read(head, want) : 0;

  if (got >= 4 && ReadU32(head) == kPlaceableKey) {
    if (available < kPlaceableHeaderSize + kWmfHeaderSize) throw EReadError("Stream read error");
    // The whole rest of the stream: placeable files often say a wrong size
    // in their metafile header.
    const std::vector<std::uint8_t> wmf = ReadRest(stream, available, head, got);
    const TPlaceableHeader ph = TWmfConverter::ReadHeader(wmf);
    std::vector<std::uint8_t> emf = SanitizeEnhMetafile(TWmfConverter::Convert(wmf));
    const int width = MulDiv(ph.Right - ph.Left, kScreenPixelsPerInch, ph.Inch);
    const int height = MulDiv(ph.Bottom - ph.Top, kScreenPixelsPerInch, ph.Inch);
    data_ = std::move(emf);
    width_ = width;
    height_ = height;
    enhanced_ = false;
    return;
  }
  if (got >= 44 && ReadU32(head) == EMR_HEADER && ReadU32(head + 40) == ENHMETA_SIGNATURE) {
    if (got < kEmrHeaderMinSize) throw EReadError("Stream read error");
    const std::size_t nBytes = ReadU32(head + 48);
    if (nBytes < kEmrHeaderMinSize) throw EInvalidGraphic(kMetafileNotValid);
    if (nBytes > available) throw EReadError("Stream read error");
    std::vector<std::uint8_t> emf = SanitizeEnhMetafile(ReadRest(stream, nBytes, head, got));
    const TPixelSize pixels = EnhancedSize(DecodeEnhMetaHeader(emf.data(), emf.size()));
    data_ = std::move(emf);
    width_ = pixels.Width;
    height_ = pixels.Height;
    enhanced_ = true;
    return;
  }
  throw EInvalidGraphic(kMetafileNotValid);
}

ENHMETAHEADER TMetafile::Header() const {
  if (data_.size() < kEnhMetaHeaderSize) {
    ENHMETAHEADER empty;
    empty.rclBounds = {0, 0, -1, -1};
    return empty;
  }
  return DecodeEnhMetaHeader(data_.data(), data_.size());
}

void TMetafile::SetData(std::vector<std::uint8_t> data) { data_ = SanitizeEnhMetafile(data); }

bool TMetafile::EnumRecords(const std::function<bool(const TEmfRecord&)>& visit) const {
  const std::span<const std::uint8_t> bytes(data_);
  std::size_t off = 0;
  // The bytes were sanitized when they arrived; the sizes are checked again
  // all the same, as it costs nothing.
  while (off + 8 <= bytes.size()) {
    const std::size_t size = ReadU32(bytes.data() + off + 4);
    if (size < 8 || size > bytes.size() - off) break;
    const TEmfRecord record(bytes.subspan(off, size));
    if (!visit(record)) return false;
    off += size;
  }
  return true;
}

bool EnumEnhMetaFile(const TMetafile& metafile, const std::function<bool(const TEmfRecord&)>& visit) {
  return metafile.EnumRecords(visit);
}

}  // namespace kelvo
