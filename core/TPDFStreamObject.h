#pragma once
// One stream object of the file. Its data goes through a chain of stages
// into memory: deflate (when the encoding asks for it), then RC4 with the
// object's key (when the file is protected), then a count. Finish then
// writes the object: its header, the dictionary with the /Length that the
// count gives and the /Filter of the encoding, "stream", the data,
// "endstream" and "endobj".
//
//   TPDFStreamObject stream(writer, id, TStreamEncoding::Deflate(TDeflateLevel::dlDefault));
//   lines.SaveToStream(stream.Data());
//   stream.Finish({});
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/TCompressionStream.h"
#include "platform/io/TCountingStream.h"
#include "platform/io/TMemoryStream.h"

namespace kelvo {

class TPDFWriter;
class TRC4Stream;

// How a stream's data is encoded, and so its /Filter.
class TStreamEncoding {
public:
  // Written as given, with no filter.
  static TStreamEncoding Plain() { return TStreamEncoding({}, {}); }
  // Deflated on the way (zlib format) at Level: "/FlateDecode".
  static TStreamEncoding Deflate(TDeflateLevel level) { return TStreamEncoding(level, "/FlateDecode"); }
  // Encoded already (a JPEG, fax-coded or deflated picture): written as
  // given under Filter, for example "/DCTDecode" or "[/CCITTFaxDecode]".
  static TStreamEncoding Encoded(std::string filter) { return TStreamEncoding({}, std::move(filter)); }

  const std::optional<TDeflateLevel>& DeflateLevel() const { return deflate_; }
  // Empty: no /Filter entry.
  const std::string& Filter() const { return filter_; }

private:
  TStreamEncoding(std::optional<TDeflateLevel> deflate, std::string filter)
      : deflate_(deflate), filter_(std::move(filter)) {}

  std::optional<TDeflateLevel> deflate_;
  std::string filter_;
};

// Where /Filter and /Length stand among a stream dictionary's entries.
enum class TStreamKeys : std::uint8_t {
  // "/Length n", then "/Filter f", each on a line of its own (page contents).
  skLengthThenFilter,
  // "/Filter f", then "/Length n", each on a line of its own (pictures).
  skFilterThenLength,
  // "/Filter f /Length n" on one line (font programs, ToUnicode maps).
  skOneLine,
};

// A stream object's dictionary apart from /Filter and /Length.
struct TStreamDictionary {
  // Lines before /Filter and /Length, for example "/Type /XObject".
  std::vector<std::string> Before;
  TStreamKeys Keys = TStreamKeys::skLengthThenFilter;
  // Text that follows the length on its line, for example " /Length1 5120".
  std::string AfterLength;
  // Lines after /Filter and /Length, for example "/DecodeParms [...]".
  std::vector<std::string> After;
  // A line end between the data and "endstream"; pictures write
  // "endstream" right after their last byte.
  bool LineEndAfterData = true;
};

class TPDFStreamObject {
public:
  // An ObjectNumber of 0 or less takes the next number now, since the RC4
  // stage needs it, and the caller's variable receives it.
  TPDFStreamObject(TPDFWriter& writer, int& objectNumber, const TStreamEncoding& encoding);
  ~TPDFStreamObject();
  TPDFStreamObject(const TPDFStreamObject&) = delete;
  TPDFStreamObject& operator=(const TPDFStreamObject&) = delete;

  // The chain's first stage: the stream's data, unencoded, goes here.
  TStream& Data() { return *first_; }
  // Ends the chain and writes the object; once.
  void Finish(const TStreamDictionary& dictionary);

  // The whole object at once, from data in memory.
  static void Write(TPDFWriter& writer, int& objectNumber, const TStreamEncoding& encoding,
                    const TStreamDictionary& dictionary, const void* data, std::size_t size);

private:
  TPDFWriter& writer_;
  int objectNumber_;
  std::string filter_;
  // Declared in chain order, last stage first, so that each stage is freed
  // before the one it writes into.
  TMemoryStream encoded_;
  TCountingStream counter_;
  std::unique_ptr<TRC4Stream> cipher_;
  std::unique_ptr<TCompressionStream> deflater_;
  TStream* first_;
  bool finished_ = false;
};

}  // namespace kelvo
