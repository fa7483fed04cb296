#include "codecs/TCCITTCompression.h"

#include <algorithm>

#include "platform/base/Exception.h"

namespace kelvo {

namespace {

using ccitt::kLeadingOnes;
using ccitt::kLeadingZeros;

// The colour of pixel X in a coded row: true for black.
bool IsBlack(const std::uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7)) & 1) != 0; }

// The number of consecutive pixels of one colour from Start, at most
// End - Start. Leading counts the colour's bits in a byte; Same is a byte
// of that colour alone. Works a byte at a time: a whole byte of the colour
// adds 8, partial bytes are resolved through the table.
int Run(const std::uint8_t* row, int start, int end, const std::array<std::uint8_t, 256>& leading,
        std::uint8_t same) {
  int n = end - start;
  if (n <= 0) return 0;
  int index = start >> 3;
  int run = 0;
  const int shift = start & 7;
  if (shift != 0) {
    // The bits shifted in from below are 0: they end a black run, and the
    // cap at 8 - Shift ends a white one.
    const std::uint8_t byte = static_cast<std::uint8_t>(row[index] << shift);
    run = std::min({static_cast<int>(leading[byte]), 8 - shift, n});
    if (shift + run < 8) return run;
    n -= run;
    ++index;
  }
  while (n >= 8) {
    if (row[index] != same) return run + leading[row[index]];
    run += 8;
    n -= 8;
    ++index;
  }
  if (n > 0) run += std::min(n, static_cast<int>(leading[row[index]]));
  return run;
}

int WhiteRun(const std::uint8_t* row, int start, int end) { return Run(row, start, end, kLeadingZeros, 0x00); }
int BlackRun(const std::uint8_t* row, int start, int end) { return Run(row, start, end, kLeadingOnes, 0xFF); }

// Start plus the run of Colour from Start.
int NextChange(const std::uint8_t* row, int start, int end, bool black) {
  return start + (black ? BlackRun(row, start, end) : WhiteRun(row, start, end));
}

// NextChange, or End when Start is at or behind it.
int NextChangeBounded(const std::uint8_t* row, int start, int end) {
  return start >= end ? end : NextChange(row, start, end, IsBlack(row, start));
}

}  // namespace

void TCCITTCompression::Compress(const TBitmap& bitmap) {
  if (stream_ == nullptr) throw Exception("Not set output stream.");
  if (bitmap.PixelFormat() != TPixelFormat::pf1bit) throw Exception("Not b/w image.");
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (width == 0 || height == 0) return;
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
  std::vector<std::uint8_t> row(rowBytes);
  // An all-white row above the first.
  std::vector<std::uint8_t> ref;
  if (coding_ != TCCITTCoding::ccG3OneDim) ref.assign(rowBytes, 0);
  freeBits_ = 8;
  bitBuffer_ = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* scan = bitmap.ScanLine(y);
    std::transform(scan, scan + rowBytes, row.begin(), [](std::uint8_t b) { return static_cast<std::uint8_t>(~b); });
    switch (coding_) {
      case TCCITTCoding::ccG3OneDim: EncodeRow1D(row.data(), width); break;
      case TCCITTCoding::ccG3TwoDim:
        WriteCode(ccitt::kEndOfLine);
        WriteCode({0, 1});  // tag: a two-dimensional row follows
        EncodeRow2D(row.data(), ref.data(), width);
        ref = row;
        break;
      case TCCITTCoding::ccG4:
        EncodeRow2D(row.data(), ref.data(), width);
        ref = row;
        break;
    }
  }
  if (coding_ == TCCITTCoding::ccG4) {
    // End of facsimile block.
    WriteCode(ccitt::kEndOfLine);
    WriteCode(ccitt::kEndOfLine);
  }
  if (freeBits_ != 8) FlushByte();
}

void TCCITTCompression::EncodeRow1D(const std::uint8_t* row, int width) {
  int p = 0;
  for (;;) {
    const int white = WhiteRun(row, p, width);
    WriteRun(white, ccitt::kWhiteCodes);
    if (p + white >= width) return;
    const int black = BlackRun(row, p + white, width);
    WriteRun(black, ccitt::kBlackCodes);
    p += white + black;
    if (p >= width) return;
  }
}

void TCCITTCompression::EncodeRow2D(const std::uint8_t* row, const std::uint8_t* ref, int width) {
  int a0 = 0;
  int a1 = IsBlack(row, 0) ? 0 : NextChange(row, 0, width, false);
  int b1 = IsBlack(ref, 0) ? 0 : NextChange(ref, 0, width, false);
  for (;;) {
    const int b2 = NextChangeBounded(ref, b1, width);
    if (b2 < a1) {
      WriteCode(ccitt::kPass);
      a0 = b2;
    } else if (const int d = b1 - a1; d >= -3 && d <= 3) {
      WriteCode(ccitt::kVertical[static_cast<std::size_t>(d + 3)]);
      a0 = a1;
    } else {
      const int a2 = NextChangeBounded(row, a1, width);
      WriteCode(ccitt::kHorizontal);
      if (a0 + a1 == 0 || !IsBlack(row, a0)) {
        WriteRun(a1 - a0, ccitt::kWhiteCodes);
        WriteRun(a2 - a1, ccitt::kBlackCodes);
      } else {
        WriteRun(a1 - a0, ccitt::kBlackCodes);
        WriteRun(a2 - a1, ccitt::kWhiteCodes);
      }
      a0 = a2;
    }
    if (a0 >= width) return;
    const bool black = IsBlack(row, a0);
    a1 = NextChange(row, a0, width, black);
    b1 = NextChange(ref, a0, width, !black);
    b1 = NextChange(ref, b1, width, black);
  }
}

void TCCITTCompression::WriteRun(int run, const ccitt::TRunCodes& codes) {
  while (run >= ccitt::kLongestMakeUp + 64) {
    WriteCode(ccitt::kExtendedMakeUp.back());
    run -= ccitt::kLongestMakeUp;
  }
  if (run >= 64) {
    const int makeUp = run / 64;
    WriteCode(makeUp >= 28 ? ccitt::kExtendedMakeUp[static_cast<std::size_t>(makeUp - 28)]
                           : codes.MakeUp[static_cast<std::size_t>(makeUp - 1)]);
    run %= 64;
  }
  WriteCode(codes.Terminating[static_cast<std::size_t>(run)]);
}

void TCCITTCompression::WriteCode(ccitt::TFaxCode code) {
  const unsigned bits = code.Bits;
  unsigned length = code.Length;
  while (length > freeBits_) {
    bitBuffer_ = static_cast<std::uint8_t>(bitBuffer_ | (bits >> (length - freeBits_)));
    length -= freeBits_;
    FlushByte();
  }
  bitBuffer_ = static_cast<std::uint8_t>(bitBuffer_ | ((bits & ((1u << length) - 1)) << (freeBits_ - length)));
  freeBits_ = static_cast<std::uint8_t>(freeBits_ - length);
  if (freeBits_ == 0) FlushByte();
}

void TCCITTCompression::FlushByte() {
  stream_->WriteBuffer(&bitBuffer_, 1);
  bitBuffer_ = 0;
  freeBits_ = 8;
}

void CompressBitmapToCCITT(const TBitmap& bitmap, TStream* stream, TCCITTCoding coding) {
  TCCITTCompression encoder(stream, coding);
  encoder.Compress(bitmap);
}

}  // namespace kelvo
