#include "tests/support/RenderedPage.h"

#include <cstdlib>
#include <sstream>

#include "tests/support/PdfChecks.h"
#include "tests/support/TempDir.h"

namespace kelvo::test {

std::optional<RenderedPage> RenderedPage::Render(const std::string& pdf, const std::string& folder, int dpi,
                                                 std::string* error, int page, bool antialias) {
  const auto fail = [error](const std::string& why) -> std::optional<RenderedPage> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  if (page < 1) return fail("no page " + std::to_string(page));
  const std::string base = folder + "/rendered";
  const std::string number = std::to_string(page);
  std::vector<std::string> command = {"pdftoppm", "-r", std::to_string(dpi), "-f", number, "-l", number, "-singlefile"};
  if (!antialias) command.insert(command.end(), {"-aa", "no", "-aaVector", "no"});
  command.insert(command.end(), {pdf, base});
  const CommandResult r = RunCommand(command);
  if (r.ExitCode != 0) return fail("pdftoppm " + pdf + " (exit " + std::to_string(r.ExitCode) + "): " + r.Output);
  const std::string ppm = ReadFileBytes(base + ".ppm");
  std::istringstream in(ppm);
  std::string magic;
  int maxValue = 0;
  RenderedPage rendered;
  in >> magic >> rendered.width_ >> rendered.height_ >> maxValue;
  in.get();
  const std::size_t size =
      static_cast<std::size_t>(rendered.width_) * static_cast<std::size_t>(rendered.height_) * 3;
  if (!in || magic != "P6" || maxValue != 255 || rendered.width_ <= 0 || rendered.height_ <= 0)
    return fail("not a PPM");
  const auto offset = static_cast<std::size_t>(in.tellg());
  if (offset + size > ppm.size()) return fail("PPM too short");
  rendered.pixels_.assign(ppm.begin() + static_cast<std::ptrdiff_t>(offset),
                          ppm.begin() + static_cast<std::ptrdiff_t>(offset + size));
  return rendered;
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

bool RenderedPage::Is(int x, int y, Rgb colour, int tolerance) const {
  const Rgb p = Pixel(x, y);
  return std::abs(p.R - colour.R) <= tolerance && std::abs(p.G - colour.G) <= tolerance &&
         std::abs(p.B - colour.B) <= tolerance;
}

int RenderedPage::Count(int x1, int y1, int x2, int y2, Rgb colour, int tolerance) const {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (Is(x, y, colour, tolerance)) ++n;
  return n;
}

}  // namespace kelvo::test
