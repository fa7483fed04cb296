#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/io/TCompressionStream.h"
#include "platform/io/TCountingStream.h"
#include "platform/io/TFileStream.h"
#include "platform/io/TMemoryStream.h"
#include "platform/io/TStringList.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

TEST(TStringListTest, TextEndsEveryLineWithCrLf) {
  TStringList list;
  EXPECT_EQ(list.Text(), "");
  list.Add("q");
  list.Add("");
  list.Add("Q");
  EXPECT_EQ(list.Text(), "q\r\n\r\nQ\r\n");
  EXPECT_EQ(list.TextLength(), list.Text().size());
}

TEST(TStringListTest, SetTextSplitsAtCrLfOrCrLf) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"L1\r\nL2\r\n\rq\r\n", {"L1", "L2", "", "q"}},
      {"\n\n", {"", ""}},
      {std::string("a\0b", 3), {std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(list.Lines(), c.lines) << "text of " << c.text.size() << " bytes";
  }
}

TEST(TMemoryStreamTest, GrowsReadsAndSeeks) {
  TMemoryStream s;
  s.WriteText("hello");
  s.WriteText(" world");
  EXPECT_EQ(s.Size(), 11);
  s.SetPosition(6);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 5u);
  EXPECT_EQ(std::string(buf, 5), "world");
  EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);
}

TEST(TMemoryStreamTest, CallersBlockIsReadOnlyAndNotCopied) {
  const char block[] = "abcdef";
  TMemoryStream s;
  s.SetPointer(block, 6);
  EXPECT_EQ(static_cast<const TMemoryStream&>(s).Memory(), reinterpret_cast<const std::uint8_t*>(block));
  EXPECT_EQ(s.Memory(), nullptr);
  EXPECT_THROW(s.WriteText("x"), EWriteError);
  char buf[6];
  s.ReadBuffer(buf, 6);
  EXPECT_EQ(std::string(buf, 6), "abcdef");
  try {
    s.ReadBuffer(buf, 1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
}

TEST(TFileStreamTest, CreateReplacesAndReportsFailures) {
  test::TempDir dir;
  const std::string path = dir.File("a.bin");
  test::WriteFileBytes(path, "old content that is longer");
  {
    TFileStream f(path, TFileMode::fmCreate);
    f.WriteText("new");
    EXPECT_EQ(f.Position(), 3);
  }
  EXPECT_EQ(test::ReadFileBytes(path), "new");

  const std::string missing = dir.File("no/such/folder/x.pdf");
  try {
    TFileStream f(missing, TFileMode::fmCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + missing + "\". No such file or directory");
  }
  try {
    TFileStream f(dir.File("none.emf"), TFileMode::fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + dir.File("none.emf") + "\". No such file or directory");
  }
}

TEST(TFileStreamTest, LargeAndSmallWritesKeepOrder) {
  test::TempDir dir;
  const std::string path = dir.File("b.bin");
  std::string expected;
  {
    TFileStream f(path, TFileMode::fmCreate);
    for (int i = 0; i < 2000; ++i) {
      const std::string piece = i % 100 == 0 ? std::string(70000, static_cast<char>('a' + i % 26)) : std::to_string(i);
      f.WriteText(piece);
      expected += piece;
      ASSERT_EQ(f.Position(), static_cast<std::int64_t>(expected.size()));
    }
  }
  EXPECT_EQ(test::ReadFileBytes(path), expected);
}

TEST(TCompressionStreamTest, LevelsGiveZlibDataThatInflatesBack) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "0 0 m 100 " + std::to_string(i) + " l S\r\n";
  for (auto level : {TDeflateLevel::dlNoCompression, TDeflateLevel::dlBestSpeed, TDeflateLevel::dlDefault,
                     TDeflateLevel::dlBestCompression}) {
    const auto packed = Deflate(text.data(), text.size(), level);
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x78);  // zlib header, 32K window
    EXPECT_EQ(test::Inflate(std::string(packed.begin(), packed.end())), text);
  }
  EXPECT_EQ(test::Inflate(std::string(reinterpret_cast<const char*>(Deflate("", 0, TDeflateLevel::dlDefault).data()), 8)), "");
}

// Streams reuse the zlib state of earlier ones: whatever those left in it,
// the bytes must be those of a zlib stream set up anew, at every level that
// compresses (stored blocks are cut by the size of the output buffer).
TEST(TCompressionStreamTest, AStreamAfterOthersDeflatesAsANewOne) {
  std::mt19937 random(3);
  auto data = [&](std::size_t size, int alphabet) {
    std::vector<unsigned char> bytes(size);
    for (auto& b : bytes) b = static_cast<unsigned char>('a' + random() % alphabet);
    return bytes;
  };
  const std::pair<TDeflateLevel, int> levels[] = {{TDeflateLevel::dlBestSpeed, 1},
                                                  {TDeflateLevel::dlDefault, Z_DEFAULT_COMPRESSION},
                                                  {TDeflateLevel::dlBestCompression, 9}};
  for (int round = 0; round < 30; ++round) {
    for (const auto& [level, zlibLevel] : levels) {
      const std::vector<unsigned char> input = data(1 + random() % 200000, 1 + static_cast<int>(random() % 6));
      std::vector<unsigned char> expected(compressBound(static_cast<uLong>(input.size())));
      uLongf length = static_cast<uLongf>(expected.size());
      ASSERT_EQ(compress2(expected.data(), &length, input.data(), static_cast<uLong>(input.size()), zlibLevel), Z_OK);
      expected.resize(length);
      EXPECT_EQ(Deflate(input.data(), input.size(), level), expected) << "round " << round;
    }
  }
}

TEST(TCountingStreamTest, CountsWhatItPassesOn) {
  TMemoryStream sink;
  TCountingStream counter(&sink);
  counter.WriteText("abc");
  counter.WriteText("");
  counter.WriteText("de");
  EXPECT_EQ(counter.Count(), 5);
  EXPECT_EQ(counter.Position(), 5);
  EXPECT_EQ(sink.Size(), 5);
  EXPECT_THROW(counter.SetPosition(0), EStreamError);
  char byte;
  EXPECT_THROW(counter.Read(&byte, 1), EStreamError);

  // A write the next stream refuses is not counted.
  TMemoryStream readOnly;
  readOnly.SetPointer("x", 1);
  TCountingStream refused(&readOnly);
  EXPECT_THROW(refused.WriteText("abc"), EWriteError);
  EXPECT_EQ(refused.Count(), 0);

  TCountingStream alone;
  alone.WriteText("1234");
  EXPECT_EQ(alone.Count(), 4);
}

}  // namespace
}  // namespace kelvo
