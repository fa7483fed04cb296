#include "codecs/MD5.h"

#include <cstring>

#include "platform/base/Exception.h"

namespace kelvo {

static_assert(sizeof(TMD5Context) == 92, "TMD5Context must have no padding: MD5Final clears it bytewise");

namespace {

// Per step: the additive constant floor(2^32 * |sin(i)|), i = 1..64.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Rotation amounts, four per round, repeating within the round.
constexpr unsigned kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr std::uint32_t kInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

constexpr std::uint32_t Rotl(std::uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

std::uint32_t LoadLE(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void StoreLE(std::uint32_t v, std::uint8_t* p) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

void Transform(std::uint32_t (&state)[4], const std::uint8_t* block) {
  std::uint32_t x[16];
  for (int k = 0; k < 16; ++k) x[k] = LoadLE(block + 4 * k);

  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (unsigned i = 0; i < 64; ++i) {
    const unsigned round = i / 16;
    std::uint32_t f;
    unsigned word;
    switch (round) {
      case 0: f = (b & c) | (~b & d); word = i; break;
      case 1: f = (b & d) | (c & ~d); word = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d; word = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d); word = (7 * i) % 16; break;
    }
    const std::uint32_t t = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + kSine[i] + x[word], kShift[round][i % 4]);
    a = t;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void MD5Init(TMD5Context& context) {
  std::memcpy(context.State, kInitialState, sizeof context.State);
  context.Count[0] = 0;
  context.Count[1] = 0;
  context.BufLen = 0;
}

void MD5Update(TMD5Context& context, const void* buffer, std::uint32_t len) {
  if (len == 0) return;
  const auto* in = static_cast<const std::uint8_t*>(buffer);

  const std::uint32_t bits = len << 3;
  context.Count[0] += bits;
  if (context.Count[0] < bits) ++context.Count[1];
  context.Count[1] += len >> 29;

  if (context.BufLen > 0) {
    const std::uint32_t room = 64 - static_cast<std::uint32_t>(context.BufLen);
    const std::uint32_t n = len < room ? len : room;
    std::memcpy(context.Buffer + context.BufLen, in, n);
    context.BufLen += static_cast<std::int32_t>(n);
    if (context.BufLen < 64) return;
    Transform(context.State, context.Buffer);
    context.BufLen = 0;
    in += n;
    len -= n;
  }
  for (; len >= 64; in += 64, len -= 64) Transform(context.State, in);
  if (len > 0) std::memcpy(context.Buffer, in, len);
  context.BufLen = static_cast<std::int32_t>(len);
}

void MD5Final(TMD5Digest& digest, TMD5Context& context) {
  std::uint32_t words[4];
  std::memcpy(words, context.State, sizeof words);

  std::uint8_t block[64] = {};
  const auto pending = static_cast<std::size_t>(context.BufLen);
  std::memcpy(block, context.Buffer, pending);
  block[pending] = 0x80;
  if (pending + 1 > 56) {
    Transform(words, block);
    std::memset(block, 0, sizeof block);
  }
  StoreLE(context.Count[0], block + 56);
  StoreLE(context.Count[1], block + 60);
  Transform(words, block);

  for (int k = 0; k < 4; ++k) StoreLE(words[k], digest.data() + 4 * k);
  std::memset(&context, 0, sizeof context);
}

void MD5Digest(const void* buffer, std::int32_t len, TMD5Digest& digest) {
  TMD5Context context;
  MD5Init(context);
  if (len > 0) MD5Update(context, buffer, static_cast<std::uint32_t>(len));
  MD5Final(digest, context);
}

TMD5Digest MD5Digest(std::string_view data) {
  TMD5Stream md5;
  md5.WriteText(data);
  return md5.Finish();
}

std::string MD5DigestToHex(const TMD5Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest.size());
  for (const std::uint8_t byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

std::string MD5HexDigest(std::string_view s) { return MD5DigestToHex(MD5Digest(s)); }

TMD5Stream::TMD5Stream(TStream* next) : next_(next) { MD5Init(context_); }

std::size_t TMD5Stream::Write(const void* buffer, std::size_t count) {
  if (finished_) throw EStreamError("Invalid stream operation");
  // Passed on first, so that a failed write leaves nothing digested.
  if (next_ != nullptr) next_->WriteBuffer(buffer, count);
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  // MD5Update takes a 32-bit length.
  for (std::size_t done = 0; done < count;) {
    const std::size_t chunk = count - done < (1u << 30) ? count - done : (1u << 30);
    MD5Update(context_, bytes + done, static_cast<std::uint32_t>(chunk));
    done += chunk;
  }
  written_ += static_cast<std::int64_t>(count);
  return count;
}

std::size_t TMD5Stream::Read(void*, std::size_t) { throw EStreamError("Invalid stream operation"); }

std::int64_t TMD5Stream::Seek(std::int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == TSeekOrigin::soCurrent) return written_;
  throw EStreamError("Invalid stream operation");
}

const TMD5Digest& TMD5Stream::Finish() {
  if (!finished_) {
    MD5Final(digest_, context_);
    finished_ = true;
  }
  return digest_;
}

}  // namespace kelvo
