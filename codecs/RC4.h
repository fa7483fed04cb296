#pragma once
// The RC4 stream cipher, with which the security handler encrypts strings and
// streams per object and computes its O and U values.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/io/TStream.h"

namespace kelvo {

struct TRC4State {
  std::uint8_t S[256];         // the permutation; every RC4Crypt changes it
  std::uint8_t InitialS[256];  // S as RC4Init left it
};

// Raises Exception "RC4: Invalid key length" for KeyLen outside 1..256,
// leaving State as it was.
void RC4Init(TRC4State& state, const void* key, std::int32_t keyLen);

// Dest[k] = Source[k] xor keystream byte k; Dest may be Source. Len <= 0 does
// nothing. The counters restart at 0 on every call while S keeps what the
// previous call did to it, so a message must go through in a single call
// after its RC4Init: two calls are not the keystream of one over both.
void RC4Crypt(TRC4State& state, const void* source, void* dest, std::int32_t len);

// A write-only stream that encrypts what is written to it into a destination
// stream. Unlike repeated RC4Crypt calls, the keystream runs on across writes:
// the output is that of one RC4Init and one RC4Crypt over everything written.
class TRC4Stream : public TStream {
public:
  TRC4Stream(const void* key, std::int32_t keyLen, TStream& destination);

  std::size_t Write(const void* buffer, std::size_t count) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  // Only the position query (0, soCurrent) is allowed: the bytes written.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

private:
  TRC4State state_;
  std::uint8_t i_ = 0;
  std::uint8_t j_ = 0;
  TStream& destination_;
  std::int64_t written_ = 0;
  std::array<std::uint8_t, 4096> out_;
};

}  // namespace kelvo
