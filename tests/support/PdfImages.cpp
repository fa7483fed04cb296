#include "tests/support/PdfImages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "tests/support/PdfChecks.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/TempDir.h"

namespace kelvo::test {

namespace {

// The next header number of a PNM file, skipping blanks and comments.
int HeaderNumber(const std::string& bytes, std::size_t& pos) {
  for (;;) {
    while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
    if (pos < bytes.size() && bytes[pos] == '#') {
      while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      continue;
    }
    break;
  }
  if (pos >= bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[pos])))
    throw std::runtime_error("PNM header without a number");
  long value = 0;
  while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos]))) {
    value = value * 10 + (bytes[pos] - '0');
    if (value > 1 << 24) throw std::runtime_error("PNM header number too large");
    ++pos;
  }
  return static_cast<int>(value);
}

}  // namespace

PnmImage ParsePnm(const std::string& bytes) {
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '4' && bytes[1] != '5' && bytes[1] != '6'))
    throw std::runtime_error("not a binary PBM, PGM or PPM file");
  PnmImage image;
  image.Bitmap = bytes[1] == '4';
  image.Channels = bytes[1] == '6' ? 3 : 1;
  std::size_t pos = 2;
  image.Width = HeaderNumber(bytes, pos);
  image.Height = HeaderNumber(bytes, pos);
  if (!image.Bitmap && HeaderNumber(bytes, pos) != 255) throw std::runtime_error("PNM maximum other than 255");
  ++pos;  // the single blank after the header
  const std::size_t w = static_cast<std::size_t>(image.Width);
  const std::size_t h = static_cast<std::size_t>(image.Height);
  if (image.Bitmap) {
    const std::size_t rowBytes = (w + 7) / 8;
    if (pos + rowBytes * h > bytes.size()) throw std::runtime_error("PBM data too short");
    image.Samples.resize(w * h);
    for (std::size_t y = 0; y < h; ++y)
      for (std::size_t x = 0; x < w; ++x)
        image.Samples[y * w + x] =
            static_cast<std::uint8_t>(static_cast<unsigned char>(bytes[pos + y * rowBytes + x / 8]) >> (7 - x % 8) & 1);
  } else {
    const std::size_t n = w * h * static_cast<std::size_t>(image.Channels);
    if (pos + n > bytes.size()) throw std::runtime_error("PNM data too short");
    image.Samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                         bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
  }
  return image;
}

std::vector<PnmImage> ExtractImages(const std::string& pdfPath, std::string& error) {
  TempDir dir;
  const CommandResult r = RunCommand({"pdfimages", pdfPath, dir.File("img")});
  if (r.ExitCode != 0 || !r.Output.empty()) {
    error = "pdfimages " + pdfPath + " (exit " + std::to_string(r.ExitCode) + "):\n" + r.Output;
    return {};
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  std::vector<PnmImage> images;
  for (const std::string& file : files) images.push_back(ParsePnm(ReadFileBytes(file)));
  return images;
}

std::string SingleImagePdf(const std::string& imageEntries, const std::string& data) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /XObject << /Im0 4 0 R >> >> "
      "/Contents 5 0 R >>",
      "<< /Type /XObject /Subtype /Image " + imageEntries + " /Length " + std::to_string(data.size()) +
          " >>\nstream\n" + data + "\nendstream",
      "<< /Length 30 >>\nstream\nq 100 0 0 100 0 0 cm /Im0 Do Q\nendstream",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t k = 0; k < objects.size(); ++k) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f\r\n";
  for (std::size_t offset : offsets) pdf += ZeroPad10(offset) + " 00000 n\r\n";
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace kelvo::test
