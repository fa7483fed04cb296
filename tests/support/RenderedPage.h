#pragma once
// The first page of a PDF file as poppler renders it (pdftoppm, colour
// PPM), for tests that decide by what a reader shows rather than by content
// lines: a grid of pixels with their colours, and the share of a rectangle
// that is painted.
#include <optional>
#include <string>
#include <vector>

namespace kelvo::test {

struct Rgb {
  int R = 0, G = 0, B = 0;
  bool operator==(const Rgb&) const = default;
};

class RenderedPage {
public:
  // Renders page 1 of Pdf at Dpi into Folder; nullopt (with the reason in
  // Error) when pdftoppm fails or its output cannot be read.
  static std::optional<RenderedPage> Render(const std::string& pdf, const std::string& folder, int dpi,
                                            std::string* error = nullptr);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Outside the page: white.
  Rgb Pixel(int x, int y) const;
  // Darker than light grey in every channel's mean: ink on white paper.
  bool Inked(int x, int y) const;
  // The share of the pixels of [X1, X2) x [Y1, Y2) that are inked.
  double InkedShare(int x1, int y1, int x2, int y2) const;

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<unsigned char> pixels_;  // RGB, row by row
};

}  // namespace kelvo::test
