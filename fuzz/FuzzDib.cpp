// libFuzzer entry: any bytes taken as a DIB (header, colour table and bits,
// with the parameters of the transfer calls) must draw or be refused, with
// every raster operation, into colour and monochrome bitmaps, never reading
// outside the bytes, crashing or running away with time or memory. The
// monochrome result is then fax coded in each coding.
// Build with clang and -DKELVO_FUZZ=ON; see fuzz/CMakeLists.txt.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/TCCITTCompression.h"
#include "platform/base/Exception.h"
#include "platform/gdi/BitmapTransfer.h"
#include "platform/gdi/TBitmap.h"
#include "platform/io/TMemoryStream.h"

namespace {

struct TReader {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Pos = 0;
  std::uint8_t U8() { return Pos < Size ? Data[Pos++] : 0; }
  std::int16_t I16() { return static_cast<std::int16_t>(U8() | U8() << 8); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo;
  TReader in{data, size};
  const std::uint8_t flags = in.U8();
  const int width = 1 + in.U8() % 16;
  const int height = 1 + in.U8() % 16;
  const int xSrc = in.I16();
  const int ySrc = in.I16();
  // Source extents of up to 64 either way, so that a run of inputs stays
  // quick; the decoder's own limits are for the sizes beyond.
  const int srcWidth = static_cast<std::int8_t>(in.U8()) / 2;
  const int srcHeight = static_cast<std::int8_t>(in.U8()) / 2;
  const UINT startScan = in.U8();
  const UINT scanLines = in.U8();
  const DWORD blend = static_cast<DWORD>(in.U8()) | static_cast<DWORD>(in.U8()) << 8 |
                      static_cast<DWORD>(in.U8()) << 16 | static_cast<DWORD>(in.U8()) << 24;
  const std::size_t infoSize = static_cast<std::uint16_t>(in.I16());
  const std::size_t rest = size - in.Pos;
  // Separate copies of exactly the given lengths, so that a read past
  // either one is caught.
  const std::size_t infoLength = infoSize < rest ? infoSize : rest;
  const std::vector<std::uint8_t> info(data + in.Pos, data + in.Pos + infoLength);
  const std::vector<std::uint8_t> bits(data + in.Pos + infoLength, data + size);
  const UINT usage = flags & 3;

  try {
    TBitmap colour;
    colour.SetSize(width, height);
    SetStretchBltMode(colour.Canvas().Handle(), 1 + (flags >> 2 & 3));
    for (DWORD index = 0; index < 256; ++index)
      StretchDIBits(colour.Canvas().Handle(), 0, 0, width, height, xSrc, ySrc, srcWidth, srcHeight, bits, info, usage,
                    index << 16);
    SetDIBitsToDevice(colour.Canvas().Handle(), 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), xSrc,
                      ySrc, startScan, scanLines, bits, info, usage);

    const HGDIOBJ mono = CreateBitmap(width, height, 1, 1, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(memory, mono);
    StretchDIBits(memory, 0, 0, width, height, xSrc, ySrc, srcWidth, srcHeight, bits, info, usage,
                  static_cast<DWORD>(flags) << 16);
    StretchBlt(memory, 0, 0, width, height, colour.Canvas().Handle(), 0, 0, width, height,
               static_cast<DWORD>(flags ^ 0xCC) << 16);
    TBitmap blended;
    blended.SetSize(width, height);
    AlphaBlend(blended.Canvas().Handle(), 0, 0, width, height, colour.Canvas().Handle(), 0, 0, width, height,
               BlendFunctionFromBytes(blend));

    TBitmap picture;
    picture.SetHandle(mono);
    for (TCCITTCoding coding : {TCCITTCoding::ccG3OneDim, TCCITTCoding::ccG3TwoDim, TCCITTCoding::ccG4}) {
      TMemoryStream out;
      CompressBitmapToCCITT(picture, &out, coding);
    }
    picture.ReleaseHandle();
    SelectObject(memory, old);
    DeleteObject(mono);
    DeleteDC(memory);
  } catch (const Exception&) {
  }
  return 0;
}
