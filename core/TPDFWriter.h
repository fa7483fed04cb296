#pragma once
// The primitives the file is written with: the output stream, object
// numbers with the offsets of their header lines for the cross-reference
// table, the lines that frame an object, and the protection that stream
// objects (TPDFStreamObject) are encrypted with. Every line ends with CR LF.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/Encryption.h"

namespace kelvo {

class TStream;
class TCountingStream;

class TPDFWriter {
public:
  TPDFWriter();
  ~TPDFWriter();
  TPDFWriter(const TPDFWriter&) = delete;
  TPDFWriter& operator=(const TPDFWriter&) = delete;

  // Starts a file on Output, which the writer owns from now on; the file's
  // bytes are counted from here, so Output starts empty.
  void Open(std::unique_ptr<TStream> output, const TPDFProtection& protection);
  // Frees the output (which closes a file) and forgets every number.
  void Clear();
  bool IsOpen() const { return output_ != nullptr; }
  // The output, for copying a finished file elsewhere; the writer must be open.
  TStream& Output() { return *output_; }
  // Writes out what a file output holds buffered, so that a failed write
  // fails here rather than vanish when the file is closed.
  void Flush();

  // A new object number: 1, 2, 3 ... in order of request.
  int GetNextID();
  // Begins object ID (0 or less: the next number, given back in ID): records
  // its offset, writes its header line and "<<" with no line end.
  void StartObj(int& id);
  void Write(std::string_view text, bool crlf = true);
  void WriteBytes(const void* data, std::size_t size);
  void EndDict() { Write(">>"); }
  void EndObj() { Write("endobj"); }
  void StartStream() { Write("stream"); }
  void EndStream() { Write("endstream"); }
  // The bytes written since Open.
  std::int64_t Position() const;

  // The cross-reference table of every number handed out; returns its offset.
  std::int32_t WriteXRef();

  int ObjectCount() const { return objectCount_; }
  const std::vector<std::int32_t>& Offsets() const { return offsets_; }
  const TPDFProtection& Protection() const { return protection_; }

private:
  // The offset of the next byte, as the cross-reference table holds it.
  std::int32_t Offset() const;

  std::unique_ptr<TStream> output_;
  std::unique_ptr<TCountingStream> counter_;
  TPDFProtection protection_;
  std::vector<std::int32_t> offsets_;
  int objectCount_ = 0;
};

}  // namespace kelvo
