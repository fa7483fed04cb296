#include "core/TPDFStreamObject.h"

#include <utility>

#include "codecs/RC4.h"
#include "core/Encryption.h"
#include "core/PdfSyntax.h"
#include "core/TPDFWriter.h"

namespace kelvo {

TPDFStreamObject::TPDFStreamObject(TPDFWriter& writer, int& objectNumber, const TStreamEncoding& encoding)
    : writer_(writer), filter_(encoding.Filter()), counter_(&encoded_), first_(&counter_) {
  if (objectNumber <= 0) objectNumber = writer_.GetNextID();
  objectNumber_ = objectNumber;
  const TPDFProtection& protection = writer_.Protection();
  if (protection.Enabled) {
    const std::vector<std::uint8_t> key = ObjectKey(protection.Key, protection.KeyLength, objectNumber_);
    cipher_ = std::make_unique<TRC4Stream>(key.data(), static_cast<std::int32_t>(key.size()), counter_);
    first_ = cipher_.get();
  }
  if (const auto& level = encoding.DeflateLevel()) {
    deflater_ = std::make_unique<TCompressionStream>(*level, *first_);
    first_ = deflater_.get();
  }
}

TPDFStreamObject::~TPDFStreamObject() = default;

namespace {

// The object around data of Length bytes: header, dictionary, "stream", the
// data, "endstream", "endobj".
void WriteStreamObject(TPDFWriter& writer, int objectNumber, const std::string& filterName, std::int64_t length,
                       const TStreamDictionary& dictionary, const void* data, std::size_t size) {
  const std::string lengthLine = "/Length " + IntToStr(length) + dictionary.AfterLength;
  const std::string filter = filterName.empty() ? std::string() : "/Filter " + filterName;

  writer.StartObj(objectNumber);
  for (const std::string& line : dictionary.Before) writer.Write(line);
  switch (dictionary.Keys) {
    case TStreamKeys::skLengthThenFilter:
      writer.Write(lengthLine);
      if (!filter.empty()) writer.Write(filter);
      break;
    case TStreamKeys::skFilterThenLength:
      if (!filter.empty()) writer.Write(filter);
      writer.Write(lengthLine);
      break;
    case TStreamKeys::skOneLine:
      writer.Write(filter.empty() ? lengthLine : filter + " " + lengthLine);
      break;
  }
  for (const std::string& line : dictionary.After) writer.Write(line);
  writer.EndDict();
  writer.StartStream();
  writer.WriteBytes(data, size);
  if (dictionary.LineEndAfterData) writer.Write("");
  writer.EndStream();
  writer.EndObj();
}

}  // namespace

void TPDFStreamObject::Finish(const TStreamDictionary& dictionary) {
  if (finished_) return;
  finished_ = true;
  if (deflater_) deflater_->Finish();
  // Encryption keeps the length: the count is that of the bytes written.
  WriteStreamObject(writer_, objectNumber_, filter_, counter_.Count(), dictionary, std::as_const(encoded_).Memory(),
                    static_cast<std::size_t>(encoded_.Size()));
}

void TPDFStreamObject::Write(TPDFWriter& writer, int& objectNumber, const TStreamEncoding& encoding,
                             const TStreamDictionary& dictionary, const void* data, std::size_t size) {
  if (!encoding.DeflateLevel() && !writer.Protection().Enabled) {
    // Nothing to encode: the data goes out from where it is.
    if (objectNumber <= 0) objectNumber = writer.GetNextID();
    WriteStreamObject(writer, objectNumber, encoding.Filter(), static_cast<std::int64_t>(size), dictionary, data, size);
    return;
  }
  TPDFStreamObject stream(writer, objectNumber, encoding);
  stream.Data().WriteBuffer(data, size);
  stream.Finish(dictionary);
}

}  // namespace kelvo
