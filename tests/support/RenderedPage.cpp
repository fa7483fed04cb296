#include "tests/support/RenderedPage.h"

#include <sstream>

#include "tests/support/PdfChecks.h"
#include "tests/support/TempDir.h"

namespace kelvo::test {

std::optional<RenderedPage> RenderedPage::Render(const std::string& pdf, const std::string& folder, int dpi,
                                                 std::string* error) {
  const std::string base = folder + "/rendered";
  const CommandResult r =
      RunCommand({"pdftoppm", "-r", std::to_string(dpi), "-f", "1", "-l", "1", "-singlefile", pdf, base});
  const auto fail = [error](const std::string& why) -> std::optional<RenderedPage> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  if (r.ExitCode != 0) return fail("pdftoppm " + pdf + " (exit " + std::to_string(r.ExitCode) + "): " + r.Output);
  const std::string ppm = ReadFileBytes(base + ".ppm");
  std::istringstream in(ppm);
  std::string magic;
  int maxValue = 0;
  RenderedPage page;
  in >> magic >> page.width_ >> page.height_ >> maxValue;
  in.get();
  const std::size_t size = static_cast<std::size_t>(page.width_) * static_cast<std::size_t>(page.height_) * 3;
  if (!in || magic != "P6" || maxValue != 255 || page.width_ <= 0 || page.height_ <= 0) return fail("not a PPM");
  const auto offset = static_cast<std::size_t>(in.tellg());
  if (offset + size > ppm.size()) return fail("PPM too short");
  page.pixels_.assign(ppm.begin() + static_cast<std::ptrdiff_t>(offset),
                      ppm.begin() + static_cast<std::ptrdiff_t>(offset + size));
  return page;
}

Rgb RenderedPage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {255, 255, 255};
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 3;
  return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

bool RenderedPage::Inked(int x, int y) const {
  const Rgb p = Pixel(x, y);
  return p.R + p.G + p.B < 3 * 235;
}

double RenderedPage::InkedShare(int x1, int y1, int x2, int y2) const {
  long inked = 0, all = 0;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      ++all;
      if (Inked(x, y)) ++inked;
    }
  }
  return all == 0 ? 0 : static_cast<double>(inked) / static_cast<double>(all);
}

}  // namespace kelvo::test
