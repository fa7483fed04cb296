#pragma once
// Writes enhanced-metafile records into a byte buffer: the recording, the
// placeable-WMF conversion and the test builders all produce records through
// it, so that sizes, padding and the header come out the same everywhere.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/EmfFormat.h"

namespace kelvo {

// The header record as written: 108 bytes, nSize 108, no description.
std::vector<std::uint8_t> EncodeEnhMetaHeader(const ENHMETAHEADER& header);

class TEmfWriter {
public:
  // Starts a record; the fields that follow are appended to it until
  // EndRecord, which pads it to a multiple of four and stores its size.
  void BeginRecord(DWORD type);
  void EndRecord();

  TEmfWriter& U8(std::uint8_t v);
  TEmfWriter& U16(std::uint16_t v);
  TEmfWriter& I16(std::int16_t v) { return U16(static_cast<std::uint16_t>(v)); }
  TEmfWriter& U32(std::uint32_t v);
  TEmfWriter& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
  TEmfWriter& F32(float v);
  TEmfWriter& Rect(const RECTL& r);
  TEmfWriter& Point(const POINTL& p);
  TEmfWriter& Size(const SIZEL& s);
  TEmfWriter& Xform(const XFORM& x);
  TEmfWriter& Bytes(std::span<const std::uint8_t> bytes);
  TEmfWriter& Zeros(std::size_t count);
  // Pads the open record with zeros to a multiple of four bytes.
  TEmfWriter& Align4();

  // Bytes of the open record so far (its type and size included).
  std::size_t RecordLength() const;
  // Overwrites a 32-bit field of the open record at Offset from its start.
  void PatchU32(std::size_t offset, std::uint32_t v);

  // Copies a whole record (type and size included) as it is.
  void AppendRecord(std::span<const std::uint8_t> record);
  // Short forms for records of 32-bit fields only.
  void Record(DWORD type, std::initializer_list<std::uint32_t> fields);

  std::size_t RecordCount() const { return count_; }
  std::size_t ByteSize() const { return body_.size(); }
  // Drops everything written since ByteSize() was Size (and Count records).
  void Rewind(std::size_t size, std::size_t count);

  // The whole metafile: Header (nBytes and nRecords filled in), the records
  // written (an open one is ended first), and an EMR_EOF.
  std::vector<std::uint8_t> Finish(ENHMETAHEADER header);

private:
  std::vector<std::uint8_t> body_;
  std::size_t count_ = 0;
  std::size_t open_ = 0;  // start of the open record
  bool inRecord_ = false;
};

}  // namespace kelvo
