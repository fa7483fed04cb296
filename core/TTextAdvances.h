#pragma once
// The advances of shown text in text space, units of the font size: one
// along the text and, for text laid out in both directions, one across it
// (up) for each character. Kept as 32-bit floats, as the advances of a
// metafile are handed on.
#include <cstddef>
#include <span>
#include <vector>

namespace kelvo {

class TTextAdvances {
public:
  TTextAdvances() = default;
  explicit TTextAdvances(std::vector<float> x, std::vector<float> y = {});
  // Count advances from device units (Dy: y down; empty when the text has
  // no vertical advances): each is divided by Scale, then by FontSize. A
  // missing value counts as 0.
  static TTextAdvances FromDevice(std::span<const float> dx, std::span<const float> dy, std::size_t count,
                                  long double scale, long double fontSize);

  std::size_t Count() const { return x_.size(); }
  // 0 past the end.
  float X(std::size_t i) const { return i < x_.size() ? x_[i] : 0.0f; }
  float Y(std::size_t i) const { return i < y_.size() ? y_[i] : 0.0f; }
  // The sum of the advances along the text of the first Count characters.
  long double SumX(std::size_t count) const;

private:
  std::vector<float> x_;
  std::vector<float> y_;
};

}  // namespace kelvo
