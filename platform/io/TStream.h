#pragma once
// The class library's abstract byte stream.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvo {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
  virtual ~TStream() = default;

  // Reads up to Count bytes; returns how many were read.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Writes up to Count bytes; returns how many were accepted.
  virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
  // Moves the position; returns the new position.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

  virtual std::int64_t Size();
  std::int64_t Position();
  void SetPosition(std::int64_t position);

  // Reads exactly Count bytes or raises "Stream read error".
  void ReadBuffer(void* buffer, std::size_t count);
  // Writes exactly Count bytes or raises "Stream write error".
  void WriteBuffer(const void* buffer, std::size_t count);
  void WriteText(std::string_view text) { WriteBuffer(text.data(), text.size()); }

  // Copies Count bytes from Source's position; Count 0 copies all of Source
  // from its first byte. Returns the number of bytes copied.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);

  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
};

}  // namespace kelvo
