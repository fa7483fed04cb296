#include "tests/support/PageRaster.h"

#include <cstdlib>
#include <sstream>

#include "tests/support/PdfChecks.h"
#include "tests/support/TempDir.h"

namespace kelvo::test {

std::optional<PageRaster> PageRaster::Render(const std::string& pdfPath, const std::string& folder, int dpi,
                                             std::string* error, int page) {
  if (page < 1) {
    if (error != nullptr) *error = "no page " + std::to_string(page);
    return std::nullopt;
  }
  const std::string base = folder + "/raster";
  const std::string number = std::to_string(page);
  const CommandResult r = RunCommand({"pdftoppm", "-r", std::to_string(dpi), "-f", number, "-l", number, "-singlefile",
                                      "-aa", "no", "-aaVector", "no", pdfPath, base});
  if (r.ExitCode != 0 || !r.Output.empty()) {
    if (error != nullptr) *error = "pdftoppm (exit " + std::to_string(r.ExitCode) + "): " + r.Output;
    return std::nullopt;
  }
  const std::string ppm = ReadFileBytes(base + ".ppm");
  std::istringstream in(ppm);
  std::string magic;
  PageRaster raster;
  int maxValue = 0;
  in >> magic >> raster.width_ >> raster.height_ >> maxValue;
  in.get();
  const auto offset = static_cast<std::size_t>(in.tellg());
  const std::size_t size = 3 * static_cast<std::size_t>(raster.width_) * static_cast<std::size_t>(raster.height_);
  if (magic != "P6" || maxValue != 255 || !in || ppm.size() < offset + size) {
    if (error != nullptr) *error = "pdftoppm wrote no readable picture";
    return std::nullopt;
  }
  raster.rgb_.assign(ppm.begin() + static_cast<std::ptrdiff_t>(offset),
                     ppm.begin() + static_cast<std::ptrdiff_t>(offset + size));
  return raster;
}

RgbPixel PageRaster::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kWhitePixel;
  const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x);
  return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
}

bool PageRaster::Is(int x, int y, RgbPixel colour, int tolerance) const {
  const RgbPixel p = At(x, y);
  return std::abs(p.R - colour.R) <= tolerance && std::abs(p.G - colour.G) <= tolerance &&
         std::abs(p.B - colour.B) <= tolerance;
}

int PageRaster::Count(int x1, int y1, int x2, int y2, RgbPixel colour, int tolerance) const {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (Is(x, y, colour, tolerance)) ++n;
  return n;
}

}  // namespace kelvo::test
