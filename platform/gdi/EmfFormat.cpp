#include "platform/gdi/EmfFormat.h"

#include "platform/gdi/EmfLayout.h"

namespace kelvo {

namespace {

using L = TEmrHeader;

RECTL ReadRect(const std::uint8_t* p) { return {ReadI32(p), ReadI32(p + 4), ReadI32(p + 8), ReadI32(p + 12)}; }
SIZEL ReadSize(const std::uint8_t* p) { return {ReadI32(p), ReadI32(p + 4)}; }

}  // namespace

ENHMETAHEADER DecodeEnhMetaHeader(const std::uint8_t* p) {
  ENHMETAHEADER h;
  h.iType = ReadU32(p + TEmr::iType);
  h.nSize = ReadU32(p + TEmr::nSize);
  h.rclBounds = ReadRect(p + L::rclBounds);
  h.rclFrame = ReadRect(p + L::rclFrame);
  h.dSignature = ReadU32(p + L::dSignature);
  h.nVersion = ReadU32(p + L::nVersion);
  h.nBytes = ReadU32(p + L::nBytes);
  h.nRecords = ReadU32(p + L::nRecords);
  h.nHandles = ReadU16(p + L::nHandles);
  h.sReserved = ReadU16(p + L::sReserved);
  h.nDescription = ReadU32(p + L::nDescription);
  h.offDescription = ReadU32(p + L::offDescription);
  h.nPalEntries = ReadU32(p + L::nPalEntries);
  h.szlDevice = ReadSize(p + L::szlDevice);
  h.szlMillimeters = ReadSize(p + L::szlMillimeters);
  return h;
}

ENHMETAHEADER DecodeEnhMetaHeader(const std::uint8_t* p, std::size_t size) {
  ENHMETAHEADER h = DecodeEnhMetaHeader(p);
  const std::size_t limit = h.nSize < size ? h.nSize : size;
  if (limit >= kEmrHeaderOpenGLSize) {
    h.cbPixelFormat = ReadU32(p + L::cbPixelFormat);
    h.offPixelFormat = ReadU32(p + L::offPixelFormat);
    h.bOpenGL = ReadU32(p + L::bOpenGL);
  }
  if (limit >= kEmrHeaderFullSize) h.szlMicrometers = ReadSize(p + L::szlMicrometers);
  return h;
}

}  // namespace kelvo
