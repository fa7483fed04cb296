#pragma once
// A stream over bytes in memory: either its own growable buffer, or a
// caller's block that it only reads (SetPointer), never copies or frees.
#include <cstdint>
#include <vector>

#include "platform/io/TStream.h"

namespace kelvo {

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(size_); }

  // Resizes the stream's own buffer (not allowed over a caller's block).
  void SetSize(std::size_t size);
  void Clear();

  // Makes the caller's block the stream's memory without copying it; the
  // stream then only reads. The block must outlive the stream's use.
  void SetPointer(const void* data, std::size_t size);

  // In-place access to the bytes (writable only for the stream's own buffer).
  std::uint8_t* Memory();
  const std::uint8_t* Memory() const;
  bool IsReadOnly() const { return external_ != nullptr; }

private:
  std::vector<std::uint8_t> own_;
  const std::uint8_t* external_ = nullptr;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
};

}  // namespace kelvo
