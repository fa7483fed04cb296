// The standard security handler's values: file identifier, permissions,
// owner and user values and the file key (revisions 2 and 3).
#include <cstring>

#include "codecs/MD5.h"
#include "codecs/RC4.h"
#include "core/TPDFDocument.h"
#include "platform/base/Clock.h"

namespace kelvo {

namespace {

// The padding string of the standard security handler.
constexpr std::uint8_t kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                       0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                       0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::array<std::uint8_t, 32> PadPassword(const std::string& password) {
  std::array<std::uint8_t, 32> out{};
  const std::size_t n = password.size() < 32 ? password.size() : 32;
  std::memcpy(out.data(), password.data(), n);
  std::memcpy(out.data() + n, kPadding, 32 - n);
  return out;
}

std::array<std::uint8_t, 16> IdentifierBytes(const std::string& fileID) {
  std::array<std::uint8_t, 16> out{};
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
  };
  for (std::size_t i = 0; i < 16 && 2 * i + 1 < fileID.size(); ++i)
    out[i] = static_cast<std::uint8_t>(hex(fileID[2 * i]) * 16 + hex(fileID[2 * i + 1]));
  return out;
}

void Rc4(const std::uint8_t* key, std::size_t keyLength, std::uint8_t* data, std::size_t size) {
  TRC4State state;
  RC4Init(state, key, static_cast<std::int32_t>(keyLength));
  RC4Crypt(state, data, data, static_cast<std::int32_t>(size));
}

}  // namespace

void TPDFDocument::CalcFileID() {
  const std::string text = fileName_ + FormatDateTime("ddd dd-mm-yyyy hh:nn:ss.zzz", LocalNow());
  fileID_ = MD5HexDigest(text);
}

void TPDFDocument::CalcPermissions() {
  using O = TPDFCriptoOption;
  const bool strong = keyLength_ == TPDFKeyLength::kl128;
  std::uint32_t p = strong ? 0xFFFFF0C0u : 0xFFFFFFC0u;
  if (protectionOptions_.Contains(O::coPrint)) p += 4;
  if (protectionOptions_.Contains(O::coModifyStructure)) p += 8;
  if (protectionOptions_.Contains(O::coCopyInformation)) p += 16;
  if (protectionOptions_.Contains(O::coModifyAnnotation)) p += 32;
  if (strong) {
    if (protectionOptions_.Contains(O::coPrintHi)) p += 0x800;
    if (protectionOptions_.Contains(O::coFillAnnotation)) p += 0x100;
    if (protectionOptions_.Contains(O::coExtractInfo)) p += 0x200;
    if (protectionOptions_.Contains(O::coAssemble)) p += 0x400;
  }
  permissions_ = static_cast<std::int32_t>(p);
}

void TPDFDocument::CalcOwnerValue() {
  const bool strong = keyLength_ == TPDFKeyLength::kl128;
  const auto ownerPad = PadPassword(ownerPassword_.empty() ? userPassword_ : ownerPassword_);
  TMD5Digest h;
  MD5Digest(ownerPad.data(), 32, h);
  if (strong)
    for (int i = 0; i < 50; ++i) MD5Digest(h.data(), 16, h);
  const std::size_t keyLength = strong ? 16 : 5;
  auto o = PadPassword(userPassword_);
  Rc4(h.data(), keyLength, o.data(), o.size());
  if (strong) {
    for (int i = 1; i <= 19; ++i) {
      std::uint8_t key[16];
      for (int k = 0; k < 16; ++k) key[k] = static_cast<std::uint8_t>(h[static_cast<std::size_t>(k)] ^ i);
      Rc4(key, 16, o.data(), o.size());
    }
  }
  ownerValue_.assign(reinterpret_cast<const char*>(o.data()), o.size());
}

void TPDFDocument::CalcFileKey() {
  CalcOwnerValue();
  const bool strong = keyLength_ == TPDFKeyLength::kl128;
  const auto userPad = PadPassword(userPassword_);
  const auto id = IdentifierBytes(fileID_);
  const auto p = static_cast<std::uint32_t>(permissions_);
  const std::uint8_t pBytes[4] = {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                  static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 24)};
  TMD5Context context;
  MD5Init(context);
  MD5Update(context, userPad.data(), 32);
  MD5Update(context, ownerValue_.data(), 32);
  MD5Update(context, pBytes, 4);
  MD5Update(context, id.data(), 16);
  TMD5Digest k;
  MD5Final(k, context);
  if (strong) {
    for (int i = 0; i < 50; ++i) MD5Digest(k.data(), 16, k);
    std::memcpy(fileKey_.data(), k.data(), 16);
  } else {
    std::memcpy(fileKey_.data(), k.data(), 5);
  }
}

std::string TPDFDocument::CalcUserValue() {
  if (keyLength_ == TPDFKeyLength::kl40) {
    std::uint8_t u[32];
    std::memcpy(u, kPadding, 32);
    Rc4(fileKey_.data(), 5, u, 32);
    return std::string(reinterpret_cast<const char*>(u), 32);
  }
  const auto id = IdentifierBytes(fileID_);
  TMD5Context context;
  MD5Init(context);
  MD5Update(context, kPadding, 32);
  MD5Update(context, id.data(), 16);
  TMD5Digest d;
  MD5Final(d, context);
  for (int i = 0; i <= 19; ++i) {
    std::uint8_t key[16];
    for (int k = 0; k < 16; ++k) key[k] = static_cast<std::uint8_t>(fileKey_[static_cast<std::size_t>(k)] ^ i);
    Rc4(key, 16, d.data(), 16);
  }
  std::string u(reinterpret_cast<const char*>(d.data()), 16);
  Randomize();
  for (int i = 0; i < 16; ++i) u += static_cast<char>(32 + Random(200));
  return u;
}

}  // namespace kelvo
