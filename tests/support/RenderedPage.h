#pragma once
// A page of a PDF file as poppler renders it (pdftoppm, colour PPM), for
// tests that decide by what a reader shows rather than by content lines: a
// grid of pixels with their colours, the share of a rectangle that is
// painted, and counts of pixels of a colour.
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
  // Renders page Page (from 1) of Pdf at Dpi into Folder; nullopt (with the
  // reason in Error) when pdftoppm fails or its output cannot be read.
  // Without anti-aliasing a pixel is painted or not, which pixel-exact
  // checks need.
  static std::optional<RenderedPage> Render(const std::string& pdf, const std::string& folder, int dpi,
                                            std::string* error = nullptr, int page = 1, bool antialias = true);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Outside the page: white.
  Rgb Pixel(int x, int y) const;
  // Darker than light grey in every channel's mean: ink on white paper.
  bool Inked(int x, int y) const;
  // The share of the pixels of [X1, X2) x [Y1, Y2) that are inked.
  double InkedShare(int x1, int y1, int x2, int y2) const;
  // The pixel is within Tolerance of Colour in every channel.
  bool Is(int x, int y, Rgb colour, int tolerance = 24) const;
  // The pixels of [X1, X2) x [Y1, Y2) that are within Tolerance of Colour.
  int Count(int x1, int y1, int x2, int y2, Rgb colour, int tolerance = 24) const;

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<unsigned char> pixels_;  // RGB, row by row
};

inline constexpr Rgb kWhitePixel{255, 255, 255};
inline constexpr Rgb kBlackPixel{0, 0, 0};
inline constexpr Rgb kRedPixel{255, 0, 0};
inline constexpr Rgb kGreenPixel{0, 255, 0};
inline constexpr Rgb kBluePixel{0, 0, 255};

}  // namespace kelvo::test
