#include "core/Encryption.h"

#include <utility>
#include <vector>

#include "codecs/MD5.h"
#include "codecs/RC4.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"

namespace kelvo {

namespace {

void Crypt(const TPDFFileKey& key, TPDFKeyLength keyLength, int objectNumber, std::uint8_t* data, std::size_t size) {
  const auto objectKey = ObjectKey(key, keyLength, objectNumber);
  TRC4State state;
  RC4Init(state, objectKey.data(), static_cast<std::int32_t>(objectKey.size()));
  RC4Crypt(state, data, data, static_cast<std::int32_t>(size));
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// MD5 of the file key, the object number's three low bytes and a zero
// generation, cut to 10 bytes for 40-bit keys.
std::vector<std::uint8_t> ObjectKey(const TPDFFileKey& key, TPDFKeyLength keyLength, int objectNumber) {
  const std::size_t n = keyLength == TPDFKeyLength::kl128 ? 16 : 5;
  std::uint8_t bytes[21];
  for (std::size_t i = 0; i < n; ++i) bytes[i] = key[i];
  const auto number = static_cast<std::uint32_t>(objectNumber);
  bytes[n] = static_cast<std::uint8_t>(number);
  bytes[n + 1] = static_cast<std::uint8_t>(number >> 8);
  bytes[n + 2] = static_cast<std::uint8_t>(number >> 16);
  bytes[n + 3] = 0;
  bytes[n + 4] = 0;
  TMD5Digest digest;
  MD5Digest(bytes, static_cast<std::int32_t>(n + 5), digest);
  const std::size_t used = keyLength == TPDFKeyLength::kl128 ? 16 : 10;
  return std::vector<std::uint8_t>(digest.begin(), digest.begin() + static_cast<std::ptrdiff_t>(used));
}

std::string EncryptString(bool enabled, const TPDFFileKey& key, TPDFKeyLength keyLength, int objectNumber,
                          std::string_view data) {
  std::string out(data);
  if (!enabled || out.empty()) return out;
  Crypt(key, keyLength, objectNumber, reinterpret_cast<std::uint8_t*>(out.data()), out.size());
  return out;
}

std::string EncryptHexString(bool enabled, const TPDFFileKey& key, TPDFKeyLength keyLength, int objectNumber,
                             std::string_view data) {
  if (!enabled || data.empty()) return std::string(data);
  std::string bytes;
  bytes.reserve(data.size() / 2);
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    const int hi = HexValue(data[i]);
    const int lo = HexValue(data[i + 1]);
    if (hi < 0 || lo < 0)
      throw EConvertError("'" + std::string(data.substr(i, 2)) + "' is not a valid hexadecimal value");
    bytes += static_cast<char>(hi * 16 + lo);
  }
  bytes = EncryptString(true, key, keyLength, objectNumber, bytes);
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

void EncryptStream(bool enabled, const TPDFFileKey& key, TPDFKeyLength keyLength, int objectNumber,
                   TMemoryStream& stream) {
  if (!enabled || stream.Size() == 0) return;
  const auto size = static_cast<std::size_t>(stream.Size());
  if (stream.IsReadOnly()) {
    // A caller's block cannot be changed, and leaving it as it is would put
    // clear data into a protected file: the stream takes its own copy, and
    // the caller's bytes stay as they were.
    const std::int64_t position = stream.Position();
    const std::uint8_t* block = std::as_const(stream).Memory();
    const std::vector<std::uint8_t> copy(block, block + size);
    stream.Clear();
    stream.WriteBuffer(copy.data(), copy.size());
    stream.SetPosition(position);
  }
  Crypt(key, keyLength, objectNumber, stream.Memory(), size);
}

}  // namespace kelvo
