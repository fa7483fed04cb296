#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "core/Encryption.h"
#include "core/TPDFStreamObject.h"
#include "core/TPDFWriter.h"
#include "platform/io/TCompressionStream.h"
#include "platform/io/TMemoryStream.h"
#include "tests/core/DocumentFixture.h"

namespace kelvo {
namespace {

// A writer over memory; Bytes() is everything written so far.
class StreamObjectTest : public ::testing::Test {
protected:
  void Open(const TPDFProtection& protection = {}) {
    auto output = std::make_unique<TMemoryStream>();
    memory_ = output.get();
    writer.Open(std::move(output), protection);
  }
  void SetUp() override { Open(); }
  std::string Bytes() { return test::Contents(*memory_); }

  TPDFWriter writer;

private:
  TMemoryStream* memory_ = nullptr;
};

std::string Deflated(const std::string& data, TDeflateLevel level) {
  const auto bytes = Deflate(data.data(), data.size(), level);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(StreamObjectTest, DictionaryLayouts) {
  const std::string data = "0 0 m 10 10 l S\r\n";
  const std::string flate = Deflated(data, TDeflateLevel::dlBestCompression);
  const std::string n = std::to_string(flate.size());
  struct Case {
    const char* name;
    TStreamEncoding encoding;
    TStreamDictionary dictionary;
    std::string expected;
  };
  const Case cases[] = {
      {"plain page content",
       TStreamEncoding::Plain(),
       {},
       "1 0 obj\r\n<</Length 17\r\n>>\r\nstream\r\n" + data + "\r\nendstream\r\nendobj\r\n"},
      {"deflated page content",
       TStreamEncoding::Deflate(TDeflateLevel::dlBestCompression),
       {},
       "1 0 obj\r\n<</Length " + n + "\r\n/Filter /FlateDecode\r\n>>\r\nstream\r\n" + flate +
           "\r\nendstream\r\nendobj\r\n"},
      {"font program on one line",
       TStreamEncoding::Deflate(TDeflateLevel::dlBestCompression),
       {{}, TStreamKeys::skOneLine, " /Length1 17", {}, true},
       "1 0 obj\r\n<</Filter /FlateDecode /Length " + n + " /Length1 17\r\n>>\r\nstream\r\n" + flate +
           "\r\nendstream\r\nendobj\r\n"},
      {"picture encoded already, endstream right after the data",
       TStreamEncoding::Encoded("[/CCITTFaxDecode]"),
       {{"/Type /XObject", "/Subtype /Image"},
        TStreamKeys::skFilterThenLength,
        {},
        {"/DecodeParms [<</K -1 /Columns 100 /Rows 50>>]"},
        false},
       "1 0 obj\r\n<</Type /XObject\r\n/Subtype /Image\r\n/Filter [/CCITTFaxDecode]\r\n/Length 17\r\n"
       "/DecodeParms [<</K -1 /Columns 100 /Rows 50>>]\r\n>>\r\nstream\r\n" +
           data + "endstream\r\nendobj\r\n"},
      {"one line without a filter",
       TStreamEncoding::Plain(),
       {{}, TStreamKeys::skOneLine, {}, {}, true},
       "1 0 obj\r\n<</Length 17\r\n>>\r\nstream\r\n" + data + "\r\nendstream\r\nendobj\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    int id = 0;
    TPDFStreamObject::Write(writer, id, c.encoding, c.dictionary, data.data(), data.size());
    EXPECT_EQ(id, 1);
    EXPECT_EQ(Bytes(), c.expected);
  }
}

TEST_F(StreamObjectTest, TakesItsNumberWhenMadeAndItsOffsetWhenWritten) {
  int first = 0;
  TPDFStreamObject stream(writer, first, TStreamEncoding::Plain());
  EXPECT_EQ(first, 1) << "the cipher needs the number before any data";
  int second = writer.GetNextID();
  writer.StartObj(second);
  writer.EndDict();
  writer.EndObj();
  const std::int64_t offset = writer.Position();
  stream.Data().WriteText("x");
  stream.Finish({});
  stream.Finish({});  // once only
  ASSERT_EQ(writer.Offsets().size(), 2u);
  EXPECT_EQ(writer.Offsets()[0], offset);
  EXPECT_EQ(Bytes().substr(static_cast<std::size_t>(offset)),
            "1 0 obj\r\n<</Length 1\r\n>>\r\nstream\r\nx\r\nendstream\r\nendobj\r\n");
}

TEST_F(StreamObjectTest, ProtectedDataIsEncryptedAfterDeflatingAndKeepsItsLength) {
  const std::string data(3000, 'a');
  for (TPDFKeyLength keyLength : {TPDFKeyLength::kl40, TPDFKeyLength::kl128}) {
    TPDFProtection protection{true, {}, keyLength};
    for (std::size_t i = 0; i < protection.Key.size(); ++i) protection.Key[i] = static_cast<std::uint8_t>(7 * i + 1);
    for (bool deflate : {false, true}) {
      SCOPED_TRACE(deflate ? "deflated" : "plain");
      Open(protection);
      writer.GetNextID();
      int id = 0;
      TPDFStreamObject stream(writer, id,
                              deflate ? TStreamEncoding::Deflate(TDeflateLevel::dlDefault) : TStreamEncoding::Plain());
      // Written in pieces: the keystream runs on across writes.
      for (std::size_t at = 0; at < data.size(); at += 700)
        stream.Data().WriteText(std::string_view(data).substr(at, 700));
      stream.Finish({});
      const std::string encoded = deflate ? Deflated(data, TDeflateLevel::dlDefault) : data;
      const std::string cipher = EncryptString(true, protection.Key, keyLength, 2, encoded);
      const std::string expected = "2 0 obj\r\n<</Length " + std::to_string(encoded.size()) +
                                   (deflate ? "\r\n/Filter /FlateDecode" : "") + "\r\n>>\r\nstream\r\n" + cipher +
                                   "\r\nendstream\r\nendobj\r\n";
      EXPECT_EQ(Bytes(), expected);
    }
  }
}

}  // namespace
}  // namespace kelvo
