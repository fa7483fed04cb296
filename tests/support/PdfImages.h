#pragma once
// The pictures of a PDF file as an independent reader decodes them:
// poppler's pdfimages writes every image XObject as a PBM (one bit, 1
// black), PGM or PPM file, which are read back here. And a minimal PDF
// around one image, for checking encoders without the document core.
#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::test {

struct PnmImage {
  int Width = 0;
  int Height = 0;
  // 1 for PBM and PGM, 3 for PPM.
  int Channels = 1;
  // PBM: 1 is black.
  bool Bitmap = false;
  // Rows from the top, Channels samples per pixel: 0 or 1 for PBM, 0 to 255
  // otherwise.
  std::vector<std::uint8_t> Samples;

  std::uint8_t At(int x, int y, int channel = 0) const {
    return Samples[(static_cast<std::size_t>(y) * Width + x) * Channels + channel];
  }
};

// Runs pdfimages on the file; Error receives its output when it fails or
// prints anything, and the result is then empty.
std::vector<PnmImage> ExtractImages(const std::string& pdfPath, std::string& error);

// Parses a PBM (P4), PGM (P5) or PPM (P6) file; throws std::runtime_error
// when it is not one.
PnmImage ParsePnm(const std::string& bytes);

// A one-page PDF whose page shows one image XObject with the given
// dictionary entries (everything but /Type, /Subtype and /Length) and data.
std::string SingleImagePdf(const std::string& imageEntries, const std::string& data);

}  // namespace kelvo::test
