#pragma once
// A write-only stream that deflates what is written to it (zlib format) into
// a destination stream.
#include <zlib.h>

#include <memory>
#include <vector>

#include "platform/io/TStream.h"

namespace kelvo {

// A zlib deflate stream that TCompressionStream uses and hands on.
struct TZlibDeflater;

enum class TDeflateLevel { dlNoCompression, dlBestSpeed, dlDefault, dlBestCompression };

class TCompressionStream : public TStream {
public:
  TCompressionStream(TDeflateLevel level, TStream& destination);
  // Finishes the zlib stream when Finish was not called; errors are then lost,
  // so writers call Finish themselves.
  ~TCompressionStream() override;

  std::size_t Write(const void* buffer, std::size_t count) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

  // Flushes the rest and writes the Adler-32 trailer; raises "Compression error".
  void Finish();

private:
  void Pump(int flush);

  // The zlib stream, taken from those this thread has finished with at the
  // same level (reset, so that its output is that of a new one) or made
  // anew, and given back when this stream is done.
  std::unique_ptr<TZlibDeflater> deflater_;
  z_stream& z_;
  TStream& destination_;
  std::vector<unsigned char> out_;
  std::int64_t written_ = 0;
  bool finished_ = false;
};

// Deflates a whole buffer at once (zlib format).
std::vector<unsigned char> Deflate(const void* data, std::size_t size, TDeflateLevel level);

}  // namespace kelvo
