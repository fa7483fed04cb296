#pragma once
// Per-object encryption of strings and streams with the document's file key.
// Every function leaves its data unchanged when protection is off.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/TPDFTypes.h"

namespace kelvo {

class TMemoryStream;
using TPDFFileKey = std::array<std::uint8_t, 16>;

// What a file is protected with; one value for the whole file.
struct TPDFProtection {
  bool Enabled = false;
  TPDFFileKey Key{};
  TPDFKeyLength KeyLength = TPDFKeyLength::kl40;
};

// The RC4 key of one object: 10 bytes for 40-bit file keys, 16 for 128-bit.
std::vector<std::uint8_t> ObjectKey(const TPDFFileKey& key, TPDFKeyLength keyLength, int objectNumber);

// Data encrypted for an object; the same length as Data.
std::string EncryptString(bool enabled, const TPDFFileKey& key, TPDFKeyLength keyLength, int objectNumber,
                          std::string_view data);

// The bytes that the hex pairs stand for, encrypted, written again as
// upper-case hex pairs; an odd last digit is dropped.
std::string EncryptHexString(bool enabled, const TPDFFileKey& key, TPDFKeyLength keyLength, int objectNumber,
                             std::string_view data);

// Encrypts the stream's whole content in place; position and size unchanged.
void EncryptStream(bool enabled, const TPDFFileKey& key, TPDFKeyLength keyLength, int objectNumber,
                   TMemoryStream& stream);

}  // namespace kelvo
