#include "platform/io/TCompressionStream.h"

#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"

namespace kelvo {

namespace {
int ZlibLevel(TDeflateLevel level) {
  switch (level) {
    case TDeflateLevel::dlNoCompression: return 0;
    case TDeflateLevel::dlBestSpeed: return 1;
    case TDeflateLevel::dlDefault: return Z_DEFAULT_COMPRESSION;
    case TDeflateLevel::dlBestCompression: return 9;
  }
  return Z_DEFAULT_COMPRESSION;
}
}  // namespace

struct TZlibDeflater {
  explicit TZlibDeflater(int level) : Level(level) {
    if (deflateInit2(&Z, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw ECompressionError("Compression error");
  }
  ~TZlibDeflater() { deflateEnd(&Z); }
  TZlibDeflater(const TZlibDeflater&) = delete;
  TZlibDeflater& operator=(const TZlibDeflater&) = delete;

  int Level;
  z_stream Z{};
};

namespace {

// One finished stream per level and thread: setting up a zlib stream
// allocates and clears a quarter of a megabyte, resetting one only clears.
std::vector<std::unique_ptr<TZlibDeflater>>& IdleDeflaters() {
  thread_local std::vector<std::unique_ptr<TZlibDeflater>> idle;
  return idle;
}

std::unique_ptr<TZlibDeflater> TakeDeflater(int level) {
  auto& idle = IdleDeflaters();
  for (auto& d : idle) {
    if (d && d->Level == level) {
      std::unique_ptr<TZlibDeflater> taken = std::move(d);
      if (deflateReset(&taken->Z) == Z_OK) return taken;
    }
  }
  return std::make_unique<TZlibDeflater>(level);
}

void GiveBack(std::unique_ptr<TZlibDeflater> deflater) {
  if (deflateReset(&deflater->Z) != Z_OK) return;
  auto& idle = IdleDeflaters();
  for (auto& d : idle) {
    if (!d) {
      d = std::move(deflater);
      return;
    }
    if (d->Level == deflater->Level) return;  // one kept per level is enough
  }
  idle.push_back(std::move(deflater));
}

}  // namespace

TCompressionStream::TCompressionStream(TDeflateLevel level, TStream& destination)
    : deflater_(TakeDeflater(ZlibLevel(level))), z_(deflater_->Z), destination_(destination), out_(1 << 15) {}

TCompressionStream::~TCompressionStream() {
  if (!finished_) {
    try {
      Finish();
    } catch (...) {
    }
  }
  GiveBack(std::move(deflater_));
}

void TCompressionStream::Pump(int flush) {
  for (;;) {
    z_.next_out = out_.data();
    z_.avail_out = static_cast<uInt>(out_.size());
    const int rc = deflate(&z_, flush);
    if (rc == Z_STREAM_ERROR) throw ECompressionError("Compression error");
    const std::size_t produced = out_.size() - z_.avail_out;
    if (produced != 0) destination_.WriteBuffer(out_.data(), produced);
    if (flush == Z_FINISH) {
      if (rc == Z_STREAM_END) return;
      if (rc != Z_OK && rc != Z_BUF_ERROR) throw ECompressionError("Compression error");
    } else if (z_.avail_in == 0 && z_.avail_out != 0) {
      return;
    }
  }
}

std::size_t TCompressionStream::Write(const void* buffer, std::size_t count) {
  if (finished_) throw ECompressionError("Compression error");
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  std::size_t left = count;
  while (left > 0) {
    const uInt chunk = left > (1u << 30) ? (1u << 30) : static_cast<uInt>(left);
    z_.next_in = const_cast<unsigned char*>(bytes);
    z_.avail_in = chunk;
    Pump(Z_NO_FLUSH);
    bytes += chunk;
    left -= chunk;
  }
  written_ += static_cast<std::int64_t>(count);
  return count;
}

std::size_t TCompressionStream::Read(void*, std::size_t) { throw ECompressionError("Invalid stream operation"); }

std::int64_t TCompressionStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == TSeekOrigin::soCurrent) return written_;
  throw ECompressionError("Invalid stream operation");
}

void TCompressionStream::Finish() {
  if (finished_) return;
  finished_ = true;
  z_.next_in = nullptr;
  z_.avail_in = 0;
  Pump(Z_FINISH);
}

std::vector<unsigned char> Deflate(const void* data, std::size_t size, TDeflateLevel level) {
  TMemoryStream out;
  {
    TCompressionStream z(level, out);
    z.WriteBuffer(data, size);
    z.Finish();
  }
  const auto* p = static_cast<const TMemoryStream&>(out).Memory();
  return std::vector<unsigned char>(p, p + out.Size());
}

}  // namespace kelvo
