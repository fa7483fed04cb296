#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codecs/RC4.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"

namespace kelvo {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2) out.push_back(std::uint8_t(std::stoi(std::string(hex.substr(k, 2)), nullptr, 16)));
  return out;
}

Bytes Message(std::size_t n) {
  Bytes b(n);
  for (std::size_t k = 0; k < n; ++k) b[k] = std::uint8_t(k * 37 + 11);
  return b;
}

Bytes Crypt(const Bytes& key, const Bytes& message) {
  TRC4State state;
  RC4Init(state, key.data(), static_cast<std::int32_t>(key.size()));
  Bytes out(message.size());
  RC4Crypt(state, message.data(), out.data(), static_cast<std::int32_t>(out.size()));
  return out;
}

struct KeystreamCase {
  const char* key;
  std::size_t offset;
  const char* keystream;
};

// RFC 6229, keys of 40 and 128 bits.
const KeystreamCase kRfc6229[] = {
    {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
    {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
    {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
    {"0102030405", 256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
    {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
    {"833222772a", 0, "80ad97bdc973df8a2e879e92a497efda"},
    {"833222772a", 16, "20f060c2f2e5126501d3d4fea10d5fc0"},
    {"833222772a", 240, "faa148e99046181fec6b2085f3b20ed9"},
    {"833222772a", 256, "f0daf5bab3d596839857846f73fbfe5a"},
    {"833222772a", 4096, "bf42c3018c2f7c66bfde524975768115"},
    {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
    {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
    {"0102030405060708090a0b0c0d0e0f10", 240, "065902e4b620f6cc36c8589f66432f2b"},
    {"0102030405060708090a0b0c0d0e0f10", 256, "d39d566bc6bce3010768151549f3873f"},
    {"0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
    {"ebb46227c6cc8b37641910833222772a", 0, "720c94b63edf44e131d950ca211a5a30"},
    {"ebb46227c6cc8b37641910833222772a", 16, "c366fdeacf9ca80436be7c358424d20b"},
    {"ebb46227c6cc8b37641910833222772a", 240, "b3394a40aabf75cba42282ef25a0059f"},
    {"ebb46227c6cc8b37641910833222772a", 256, "4847d81da4942dbc249defc48c922b9f"},
    {"ebb46227c6cc8b37641910833222772a", 4096, "5bbeb4787d59e5373fdbea6c6f75c29b"},
};

TEST(RC4, KeystreamsOfRfc6229) {
  for (const KeystreamCase& c : kRfc6229) {
    SCOPED_TRACE(std::string(c.key) + " @" + std::to_string(c.offset));
    const Bytes keystream = Crypt(FromHex(c.key), Bytes(c.offset + 16, 0));
    EXPECT_EQ(Bytes(keystream.begin() + c.offset, keystream.end()), FromHex(c.keystream));
  }
}

TEST(RC4, DecryptsWhatItEncryptedAndWorksInPlace) {
  const Bytes key = FromHex("0102030405060708090a");
  const Bytes plain = Message(1000);
  const Bytes cipher = Crypt(key, plain);
  EXPECT_NE(cipher, plain);
  EXPECT_EQ(Crypt(key, cipher), plain);

  Bytes inPlace = plain;
  TRC4State state;
  RC4Init(state, key.data(), static_cast<std::int32_t>(key.size()));
  RC4Crypt(state, inPlace.data(), inPlace.data(), static_cast<std::int32_t>(inPlace.size()));
  EXPECT_EQ(inPlace, cipher);
}

TEST(RC4, KeyScheduleRepeatsShortKeysAndUsesEveryByteOfLongOnes) {
  TRC4State one, repeated;
  RC4Init(one, "\x5a", 1);
  const Bytes all5a(256, 0x5a);
  RC4Init(repeated, all5a.data(), 256);
  EXPECT_EQ(std::memcmp(one.S, repeated.S, 256), 0);
  EXPECT_EQ(Crypt({0x5a}, Bytes(64, 0)), Crypt(all5a, Bytes(64, 0)));

  // The 256th byte of a 256-byte key still changes the permutation.
  Bytes changed = all5a;
  changed[255] = 0x5b;
  TRC4State last;
  RC4Init(last, changed.data(), 256);
  EXPECT_NE(std::memcmp(last.S, repeated.S, 256), 0);

  EXPECT_EQ(Crypt(FromHex("0102030405"), Bytes(32, 0)), Crypt(FromHex("01020304050102030405"), Bytes(32, 0)));
}

TEST(RC4, InvalidKeyLengthsRaiseAndLeaveTheStateAlone) {
  const Bytes key(300, 1);
  for (const std::int32_t len : {0, 257, -1, -256}) {
    SCOPED_TRACE(len);
    TRC4State state;
    std::memset(&state, 0xC3, sizeof state);
    const TRC4State before = state;
    try {
      RC4Init(state, key.data(), len);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "RC4: Invalid key length");
    }
    EXPECT_EQ(std::memcmp(&state, &before, sizeof state), 0);
  }
}

TEST(RC4, InitialSIsTheScheduledPermutationAndStaysSo) {
  const Bytes key = FromHex("0102030405");
  TRC4State state;
  RC4Init(state, key.data(), 5);
  EXPECT_EQ(std::memcmp(state.S, state.InitialS, 256), 0);
  Bytes data(16, 0);
  RC4Crypt(state, data.data(), data.data(), 16);
  EXPECT_NE(std::memcmp(state.S, state.InitialS, 256), 0);
  TRC4State fresh;
  RC4Init(fresh, key.data(), 5);
  EXPECT_EQ(std::memcmp(state.InitialS, fresh.S, 256), 0);
}

TEST(RC4, EachCallRestartsTheCountersOverThePermutedState) {
  const Bytes key = FromHex("0102030405");
  const Bytes oneCall = Crypt(key, Bytes(16, 0));

  TRC4State state;
  RC4Init(state, key.data(), 5);
  Bytes first(8, 0), second(8, 0);
  RC4Crypt(state, first.data(), first.data(), 8);
  TRC4State afterFirst = state;
  RC4Crypt(state, second.data(), second.data(), 8);

  EXPECT_EQ(first, Bytes(oneCall.begin(), oneCall.begin() + 8));
  EXPECT_NE(second, Bytes(oneCall.begin() + 8, oneCall.end()));
  // The second call is a fresh start (i = j = 0) over the S the first left.
  Bytes restarted(8, 0);
  RC4Crypt(afterFirst, restarted.data(), restarted.data(), 8);
  EXPECT_EQ(second, restarted);
}

TEST(RC4, NonPositiveLengthDoesNothing) {
  TRC4State state;
  RC4Init(state, "key", 3);
  const TRC4State before = state;
  std::uint8_t byte = 0x42;
  RC4Crypt(state, &byte, &byte, 0);
  RC4Crypt(state, &byte, &byte, -5);
  EXPECT_EQ(byte, 0x42);
  EXPECT_EQ(std::memcmp(&state, &before, sizeof state), 0);
}

TEST(RC4Stream, PiecesGiveTheCipherTextOfOneCall) {
  const Bytes key = FromHex("0102030405060708090a0b0c0d0e0f10");
  const Bytes plain = Message(10000);
  TMemoryStream sink;
  TRC4Stream rc4(key.data(), static_cast<std::int32_t>(key.size()), sink);
  std::size_t at = 0;
  for (const std::size_t n : {1u, 7u, 5000u, 0u, 4992u}) {
    rc4.WriteBuffer(plain.data() + at, n);
    at += n;
  }
  ASSERT_EQ(at, plain.size());
  EXPECT_EQ(rc4.Position(), 10000);
  ASSERT_EQ(sink.Size(), 10000);
  EXPECT_EQ(Bytes(sink.Memory(), sink.Memory() + sink.Size()), Crypt(key, plain));

  TMemoryStream unused;
  EXPECT_THROW(TRC4Stream(key.data(), 0, unused), Exception);
}

}  // namespace
}  // namespace kelvo
