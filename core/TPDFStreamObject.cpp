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

void TPDFStreamObject::Finish(const TStreamDictionary& dictionary) {
  if (finished_) return;
  finished_ = true;
  if (deflater_) deflater_->Finish();
  // Encryption keeps the length: the count is that of the bytes written.
  const std::string length = "/Length " + IntToStr(counter_.Count()) + dictionary.AfterLength;
  const std::string filter = filter_.empty() ? std::string() : "/Filter " + filter_;

  writer_.StartObj(objectNumber_);
  for (const std::string& line : dictionary.Before) writer_.Write(line);
  switch (dictionary.Keys) {
    case TStreamKeys::skLengthThenFilter:
      writer_.Write(length);
      if (!filter.empty()) writer_.Write(filter);
      break;
    case TStreamKeys::skFilterThenLength:
      if (!filter.empty()) writer_.Write(filter);
      writer_.Write(length);
      break;
    case TStreamKeys::skOneLine:
      writer_.Write(filter.empty() ? length : filter + " " + length);
      break;
  }
  for (const std::string& line : dictionary.After) writer_.Write(line);
  writer_.EndDict();
  writer_.StartStream();
  writer_.WriteBytes(std::as_const(encoded_).Memory(), static_cast<std::size_t>(encoded_.Size()));
  if (dictionary.LineEndAfterData) writer_.Write("");
  writer_.EndStream();
  writer_.EndObj();
}

void TPDFStreamObject::Write(TPDFWriter& writer, int& objectNumber, const TStreamEncoding& encoding,
                             const TStreamDictionary& dictionary, const void* data, std::size_t size) {
  TPDFStreamObject stream(writer, objectNumber, encoding);
  stream.Data().WriteBuffer(data, size);
  stream.Finish(dictionary);
}

}  // namespace kelvo
