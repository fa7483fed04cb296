#pragma once
// Fax coding of one-bit bitmaps for the "/CCITTFaxDecode" filter: Group 3
// one-dimensional (Modified Huffman), Group 3 two-dimensional (Modified
// READ) and Group 4 (Modified Modified READ). The encoder knows nothing of
// PDF; it appends a bit stream to a stream that the caller owns.
#include <cstdint>
#include <vector>

#include "codecs/CCITTCodes.h"
#include "platform/gdi/TBitmap.h"
#include "platform/io/TStream.h"

namespace kelvo {

enum class TCCITTCoding : std::uint8_t { ccG3OneDim, ccG3TwoDim, ccG4 };

class TCCITTCompression {
public:
  TCCITTCompression(TStream* stream, TCCITTCoding coding) : stream_(stream), coding_(coding) {}

  // Codes every row of the bitmap from the top one. A set bit of a scan line
  // is coded as a white pixel (the image object writes "/BlackIs1 true" when
  // the palette makes index 1 black); the padding bits after Width are
  // never coded. Group 3 rows follow each other without EOL (one-dimensional)
  // or each after an EOL and the tag bit 0 (two-dimensional, every row
  // coded against the one above it); Group 4 ends with two EOLs. The last
  // byte is padded with 0 bits. Raises Exception "Not set output stream."
  // without a stream and "Not b/w image." for a bitmap that is not pf1bit,
  // before anything is written; a bitmap with no pixels writes nothing.
  void Compress(const TBitmap& bitmap);

private:
  void EncodeRow1D(const std::uint8_t* row, int width);
  void EncodeRow2D(const std::uint8_t* row, const std::uint8_t* ref, int width);
  void WriteRun(int run, const ccitt::TRunCodes& codes);
  void WriteCode(ccitt::TFaxCode code);
  void FlushByte();

  std::uint8_t freeBits_ = 8;
  std::uint8_t bitBuffer_ = 0;
  TStream* stream_;
  TCCITTCoding coding_;
};

// Codes Bitmap into Stream (at its position) with the given coding.
void CompressBitmapToCCITT(const TBitmap& bitmap, TStream* stream, TCCITTCoding coding);

}  // namespace kelvo
