#pragma once
// A write-only stage that counts the bytes written through it and passes
// them on unchanged to a next stream, when it has one: the last stage of a
// chain that must know its output's length, or a file's offsets.
#include <cstdint>

#include "platform/io/TStream.h"

namespace kelvo {

class TCountingStream : public TStream {
public:
  explicit TCountingStream(TStream* next = nullptr) : next_(next) {}

  // Passes the bytes on first, so that a failed write is not counted.
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  // Only the position query (0, soCurrent) is allowed: the count.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

  std::int64_t Count() const { return count_; }

private:
  TStream* next_;
  std::int64_t count_ = 0;
};

}  // namespace kelvo
