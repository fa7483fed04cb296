#pragma once
// The MD5 message digest (RFC 1321). The security handler derives its file
// identifier, O and U values and every RC4 key from these digests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io/TStream.h"

namespace kelvo {

struct TMD5Context {
  std::uint32_t State[4];  // chaining values A, B, C, D
  std::uint32_t Count[2];  // message length in bits, low word first
  std::uint8_t Buffer[64]; // input not yet transformed
  std::int32_t BufLen;     // bytes held in Buffer, 0..63 between calls
};

// A, B, C, D, each least significant byte first. Also the type of the
// security handler's 16-byte file key.
using TMD5Digest = std::array<std::uint8_t, 16>;

void MD5Init(TMD5Context& context);
void MD5Update(TMD5Context& context, const void* buffer, std::uint32_t len);
// Leaves every byte of the context 0; MD5Init it again before reuse.
void MD5Final(TMD5Digest& digest, TMD5Context& context);

// A negative Len digests the empty message.
void MD5Digest(const void* buffer, std::int32_t len, TMD5Digest& digest);
TMD5Digest MD5Digest(std::string_view data);

// 32 lower-case hex digits, first byte first.
std::string MD5DigestToHex(const TMD5Digest& digest);
std::string MD5HexDigest(std::string_view s);

// A write-only stream that digests what is written to it and, when given a
// next stream, passes the same bytes on unchanged, so a digest can be taken
// of data on its way somewhere without holding it.
class TMD5Stream : public TStream {
public:
  explicit TMD5Stream(TStream* next = nullptr);

  std::size_t Write(const void* buffer, std::size_t count) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  // Only the position query (0, soCurrent) is allowed: the bytes written.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

  // Ends the message; later calls give the same digest, later writes raise.
  const TMD5Digest& Finish();

private:
  TMD5Context context_;
  TMD5Digest digest_{};
  TStream* next_;
  std::int64_t written_ = 0;
  bool finished_ = false;
};

}  // namespace kelvo
