#include "codecs/RC4.h"

#include <cstring>
#include <utility>

#include "platform/base/Exception.h"

namespace kelvo {

namespace {

// The keystream generator over counters that the caller keeps.
void Crypt(std::uint8_t (&s)[256], std::uint8_t& i, std::uint8_t& j, const std::uint8_t* source,
           std::uint8_t* dest, std::size_t len) {
  for (std::size_t k = 0; k < len; ++k) {
    i = std::uint8_t(i + 1);
    j = std::uint8_t(j + s[i]);
    std::swap(s[i], s[j]);
    dest[k] = std::uint8_t(source[k] ^ s[std::uint8_t(s[i] + s[j])]);
  }
}

}  // namespace

void RC4Init(TRC4State& state, const void* key, std::int32_t keyLen) {
  if (keyLen < 1 || keyLen > 256) throw Exception("RC4: Invalid key length");
  const auto* k = static_cast<const std::uint8_t*>(key);
  const auto n = static_cast<unsigned>(keyLen);
  for (unsigned i = 0; i < 256; ++i) state.S[i] = std::uint8_t(i);
  std::uint8_t j = 0;
  for (unsigned i = 0; i < 256; ++i) {
    j = std::uint8_t(j + state.S[i] + k[i % n]);
    std::swap(state.S[i], state.S[j]);
  }
  std::memcpy(state.InitialS, state.S, sizeof state.S);
}

void RC4Crypt(TRC4State& state, const void* source, void* dest, std::int32_t len) {
  if (len <= 0) return;
  std::uint8_t i = 0, j = 0;
  Crypt(state.S, i, j, static_cast<const std::uint8_t*>(source), static_cast<std::uint8_t*>(dest),
        static_cast<std::size_t>(len));
}

TRC4Stream::TRC4Stream(const void* key, std::int32_t keyLen, TStream& destination) : destination_(destination) {
  RC4Init(state_, key, keyLen);
}

std::size_t TRC4Stream::Write(const void* buffer, std::size_t count) {
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  for (std::size_t done = 0; done < count;) {
    const std::size_t chunk = count - done < out_.size() ? count - done : out_.size();
    Crypt(state_.S, i_, j_, in + done, out_.data(), chunk);
    destination_.WriteBuffer(out_.data(), chunk);
    done += chunk;
    written_ += static_cast<std::int64_t>(chunk);
  }
  return count;
}

std::size_t TRC4Stream::Read(void*, std::size_t) { throw EStreamError("Invalid stream operation"); }

std::int64_t TRC4Stream::Seek(std::int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == TSeekOrigin::soCurrent) return written_;
  throw EStreamError("Invalid stream operation");
}

}  // namespace kelvo
