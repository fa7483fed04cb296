#include "core/TPDFWriter.h"

#include <limits>

#include "core/PdfSyntax.h"
#include "core/TPDFException.h"
#include "platform/io/TCountingStream.h"
#include "platform/io/TFileStream.h"

namespace kelvo {

TPDFWriter::TPDFWriter() = default;
TPDFWriter::~TPDFWriter() = default;

void TPDFWriter::Open(std::unique_ptr<TStream> output, const TPDFProtection& protection) {
  Clear();
  output_ = std::move(output);
  counter_ = std::make_unique<TCountingStream>(output_.get());
  protection_ = protection;
}

void TPDFWriter::Clear() {
  objectCount_ = 0;
  offsets_.clear();
  counter_.reset();
  output_.reset();
}

void TPDFWriter::Flush() {
  if (auto* file = dynamic_cast<TFileStream*>(output_.get())) file->Flush();
}

int TPDFWriter::GetNextID() {
  ++objectCount_;
  offsets_.push_back(0);
  return objectCount_;
}

std::int64_t TPDFWriter::Position() const { return counter_ ? counter_->Count() : 0; }

std::int32_t TPDFWriter::Offset() const {
  // Cross-reference offsets are ten digits of a 32-bit value: a larger file
  // could only be written with a corrupt table.
  const std::int64_t position = Position();
  if (position > std::numeric_limits<std::int32_t>::max()) throw TPDFException(SOutOfRange);
  return static_cast<std::int32_t>(position);
}

void TPDFWriter::StartObj(int& id) {
  if (id <= 0) id = GetNextID();
  if (id > objectCount_) throw TPDFException(SOutOfRange);
  offsets_[static_cast<std::size_t>(id - 1)] = Offset();
  Write(IntToStr(id) + " 0 obj");
  Write("<<", false);
}

void TPDFWriter::Write(std::string_view text, bool crlf) {
  if (!counter_) throw TPDFException(SGenerationNotActivated);
  counter_->WriteBuffer(text.data(), text.size());
  if (crlf) counter_->WriteBuffer("\r\n", 2);
}

void TPDFWriter::WriteBytes(const void* data, std::size_t size) {
  if (!counter_) throw TPDFException(SGenerationNotActivated);
  counter_->WriteBuffer(data, size);
}

std::int32_t TPDFWriter::WriteXRef() {
  const std::int32_t offset = Offset();
  Write("xref");
  Write("0 " + IntToStr(objectCount_ + 1));
  Write("0000000000 65535 f");
  for (int n = 1; n <= objectCount_; ++n) Write(ZeroPad(offsets_[static_cast<std::size_t>(n - 1)], 10) + " 00000 n");
  return offset;
}

}  // namespace kelvo
