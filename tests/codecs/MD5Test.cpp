#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codecs/MD5.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"

namespace kelvo {
namespace {

std::string HexOfUpdates(const std::string& message, const std::vector<std::size_t>& pieces) {
  TMD5Context context;
  MD5Init(context);
  std::size_t at = 0;
  for (const std::size_t n : pieces) {
    MD5Update(context, message.data() + at, static_cast<std::uint32_t>(n));
    at += n;
  }
  MD5Update(context, message.data() + at, static_cast<std::uint32_t>(message.size() - at));
  TMD5Digest digest;
  MD5Final(digest, context);
  return MD5DigestToHex(digest);
}

std::string Bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t k = 0; k < n; ++k) s[k] = static_cast<char>((k * 131 + 7) & 0xFF);
  return s;
}

struct DigestCase {
  std::string message;
  const char* hex;
};

// The test suite of RFC 1321, then messages of 'a' around the 56- and
// 64-byte boundaries where the padding needs one final block or two.
const DigestCase kDigestCases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
    {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
    {std::string(57, 'a'), "652b906d60af96844ebd21b674f35e93"},
    {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
    {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
    {std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
    {std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
    {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
};

TEST(MD5, KnownDigestsThroughEveryEntryPoint) {
  for (const DigestCase& c : kDigestCases) {
    SCOPED_TRACE(c.message.size() > 80 ? std::to_string(c.message.size()) + " bytes" : c.message);
    EXPECT_EQ(MD5HexDigest(c.message), c.hex);

    TMD5Digest digest;
    MD5Digest(c.message.data(), static_cast<std::int32_t>(c.message.size()), digest);
    EXPECT_EQ(MD5DigestToHex(digest), c.hex);
    EXPECT_EQ(MD5DigestToHex(MD5Digest(c.message)), c.hex);
    EXPECT_EQ(HexOfUpdates(c.message, {}), c.hex);
  }
}

TEST(MD5, DigestBytesAreTheStateWordsLeastSignificantByteFirst) {
  TMD5Digest digest;
  MD5Digest("abc", 3, digest);
  const TMD5Digest expected = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                               0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  EXPECT_EQ(digest, expected);
  EXPECT_EQ(MD5DigestToHex(TMD5Digest{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98,
                                      0x76, 0x54, 0x32, 0x10}),
            "0123456789abcdeffedcba9876543210");
}

TEST(MD5, PiecesGiveTheDigestOfOneCall) {
  const std::string message = Bytes(200);
  const std::string whole = HexOfUpdates(message, {});
  EXPECT_EQ(HexOfUpdates(message, std::vector<std::size_t>(message.size(), 1)), whole);
  EXPECT_EQ(HexOfUpdates(message.substr(0, 64), {63}), HexOfUpdates(message.substr(0, 64), {}));
  EXPECT_EQ(HexOfUpdates(message.substr(0, 129), {64, 64}), HexOfUpdates(message.substr(0, 129), {}));
  EXPECT_EQ(HexOfUpdates(message, {3, 61, 1, 63, 64}), whole);
  for (std::size_t cut = 0; cut <= message.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(HexOfUpdates(message, {cut}), whole);
  }
}

TEST(MD5, FinalLeavesTheContextAllZero) {
  for (const std::size_t n : {0u, 10u, 56u, 64u, 100u}) {
    SCOPED_TRACE(n);
    const std::string message = Bytes(n);
    TMD5Context context;
    std::memset(&context, 0xA5, sizeof context);
    MD5Init(context);
    MD5Update(context, message.data(), static_cast<std::uint32_t>(n));
    TMD5Digest digest;
    MD5Final(digest, context);
    const TMD5Context zero{};
    EXPECT_EQ(std::memcmp(&context, &zero, sizeof context), 0);
    EXPECT_EQ(MD5DigestToHex(digest), MD5HexDigest(message));
  }
}

TEST(MD5, UpdateOfNoBytesChangesNothing) {
  for (const std::size_t pending : {0u, 5u, 63u}) {
    SCOPED_TRACE(pending);
    const std::string message = Bytes(64 + pending);
    TMD5Context context;
    MD5Init(context);
    MD5Update(context, message.data(), static_cast<std::uint32_t>(message.size()));
    const TMD5Context before = context;
    MD5Update(context, message.data(), 0);
    MD5Update(context, nullptr, 0);
    EXPECT_EQ(std::memcmp(&context, &before, sizeof context), 0);
  }
}

TEST(MD5, BitCountCarriesIntoTheHighWord) {
  TMD5Context context;
  MD5Init(context);
  context.Count[0] = 0xFFFFFFF8u;
  MD5Update(context, "x", 1);
  EXPECT_EQ(context.Count[0], 0u);
  EXPECT_EQ(context.Count[1], 1u);
}

TEST(MD5, NegativeLengthDigestsTheEmptyMessage) {
  TMD5Digest digest;
  MD5Digest("abc", -1, digest);
  EXPECT_EQ(MD5DigestToHex(digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5Stream, DigestsWhatPassesThroughUnchanged) {
  const std::string message = Bytes(1000);
  TMemoryStream sink;
  TMD5Stream md5(&sink);
  md5.WriteBuffer(message.data(), 1);
  md5.WriteBuffer(message.data() + 1, 700);
  md5.WriteText(std::string_view(message).substr(701));
  EXPECT_EQ(md5.Position(), 1000);
  EXPECT_EQ(MD5DigestToHex(md5.Finish()), MD5HexDigest(message));
  EXPECT_EQ(MD5DigestToHex(md5.Finish()), MD5HexDigest(message));
  ASSERT_EQ(sink.Size(), 1000);
  EXPECT_EQ(std::memcmp(sink.Memory(), message.data(), message.size()), 0);

  EXPECT_THROW(md5.WriteText("more"), EStreamError);
  char c;
  EXPECT_THROW(md5.Read(&c, 1), EStreamError);
}

}  // namespace
}  // namespace kelvo
