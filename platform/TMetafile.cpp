#include "platform/TMetafile.h"

#include "platform/Exception.h"
#include "platform/TFileStream.h"
#include "platform/TStream.h"

namespace kelvo {

ENHMETAHEADER DecodeEnhMetaHeader(const std::uint8_t* p) {
  ENHMETAHEADER h;
  h.iType = ReadU32(p + 0);
  h.nSize = ReadU32(p + 4);
  h.rclBounds = {ReadI32(p + 8), ReadI32(p + 12), ReadI32(p + 16), ReadI32(p + 20)};
  h.rclFrame = {ReadI32(p + 24), ReadI32(p + 28), ReadI32(p + 32), ReadI32(p + 36)};
  h.dSignature = ReadU32(p + 40);
  h.nVersion = ReadU32(p + 44);
  h.nBytes = ReadU32(p + 48);
  h.nRecords = ReadU32(p + 52);
  h.nHandles = ReadU16(p + 56);
  h.sReserved = ReadU16(p + 58);
  h.nDescription = ReadU32(p + 60);
  h.offDescription = ReadU32(p + 64);
  h.nPalEntries = ReadU32(p + 68);
  h.szlDevice = {ReadI32(p + 72), ReadI32(p + 76)};
  h.szlMillimeters = {ReadI32(p + 80), ReadI32(p + 84)};
  return h;
}

void TMetafile::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, TFileMode::fmOpenRead);
  LoadFromStream(file);
}

void TMetafile::LoadFromStream(TStream&) { throw Exception("Metafile is not valid"); }

ENHMETAHEADER TMetafile::Header() const {
  if (data_.size() < kEnhMetaHeaderSize) {
    ENHMETAHEADER empty;
    empty.rclBounds = {0, 0, -1, -1};
    return empty;
  }
  return DecodeEnhMetaHeader(data_.data());
}

void TMetafile::SetData(std::vector<std::uint8_t> data) { data_ = std::move(data); }

}  // namespace kelvo
