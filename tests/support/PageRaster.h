#pragma once
// A page of a PDF file rendered by pdftoppm (no anti-aliasing, so
// that a pixel is either painted or not), for tests that must see what a
// viewer shows: pixels by position, and counts of pixels of a colour.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::test {

struct RgbPixel {
  int R = 0, G = 0, B = 0;
  bool operator==(const RgbPixel&) const = default;
};

class PageRaster {
public:
  // Renders page Page (from 1) at Dpi into Folder; nullopt (with the
  // reason in Error) when pdftoppm fails or says anything.
  static std::optional<PageRaster> Render(const std::string& pdfPath, const std::string& folder, int dpi,
                                          std::string* error = nullptr, int page = 1);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // White outside the page.
  RgbPixel At(int x, int y) const;
  // The pixel is within Tolerance of the colour in every component.
  bool Is(int x, int y, RgbPixel colour, int tolerance = 24) const;
  // The pixels of the rectangle [X1, X2) x [Y1, Y2) that are near Colour.
  int Count(int x1, int y1, int x2, int y2, RgbPixel colour, int tolerance = 24) const;

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> rgb_;
};

inline constexpr RgbPixel kWhitePixel{255, 255, 255};
inline constexpr RgbPixel kBlackPixel{0, 0, 0};
inline constexpr RgbPixel kRedPixel{255, 0, 0};
inline constexpr RgbPixel kGreenPixel{0, 255, 0};
inline constexpr RgbPixel kBluePixel{0, 0, 255};

}  // namespace kelvo::test
