#include "core/TTextAdvances.h"

#include <algorithm>

namespace kelvo {

TTextAdvances::TTextAdvances(std::vector<float> x, std::vector<float> y) : x_(std::move(x)), y_(std::move(y)) {
  // Only a vertical advance that is not 0 moves anything.
  if (std::all_of(y_.begin(), y_.end(), [](float v) { return v == 0; })) y_.clear();
}

TTextAdvances TTextAdvances::FromDevice(std::span<const float> dx, std::span<const float> dy, std::size_t count,
                                        long double scale, long double fontSize) {
  std::vector<float> x(count, 0.0f);
  std::vector<float> y;
  // Text of size 0 is not seen; infinite advances would only spoil the
  // spacing that later text is measured with.
  if (fontSize == 0 || scale == 0) return TTextAdvances(std::move(x));
  for (std::size_t i = 0; i < count && i < dx.size(); ++i)
    x[i] = static_cast<float>(static_cast<long double>(dx[i]) / scale / fontSize);
  if (!dy.empty()) {
    y.assign(count, 0.0f);
    // Device y grows downwards, text space y upwards.
    for (std::size_t i = 0; i < count && i < dy.size(); ++i)
      y[i] = static_cast<float>(-static_cast<long double>(dy[i]) / scale / fontSize);
  }
  return TTextAdvances(std::move(x), std::move(y));
}

long double TTextAdvances::SumX(std::size_t count) const {
  long double sum = 0;
  for (std::size_t i = 0; i < count && i < x_.size(); ++i) sum += x_[i];
  return sum;
}

}  // namespace kelvo
