#pragma once
// The world transform as the translator keeps it itself, for a shadow
// device context that refuses world transforms: the transform in force and
// one saved transform per open save level.
#include <cstddef>
#include <vector>

#include "platform/base/WinTypes.h"

namespace kelvo {

class TTransformStack {
public:
  const XFORM& Current() const { return current_; }
  // The number of open save levels.
  std::size_t Depth() const { return saved_.size(); }

  // The identity, with no level open.
  void Reset();
  void Set(const XFORM& x) { current_ = x; }
  // Combines X with the transform in force by the mode of
  // EMR_MODIFYWORLDTRANSFORM; false, changing nothing, for another mode or
  // a product that does not fit.
  bool Modify(const XFORM& x, DWORD mode);

  void Save() { saved_.push_back(current_); }
  // Goes back Relative levels (negative) or to level Relative (positive,
  // the first save being 1), closing it and every later one. True when a
  // saved transform is in force again. A restore deeper than the levels
  // open closes them all and keeps the transform in force; level 0 and
  // levels never saved change nothing.
  bool Restore(int relative);

private:
  XFORM current_;
  std::vector<XFORM> saved_;
};

// A applied first, then B; computed in extended precision and stored as
// 32-bit floats. False, leaving R alone, when the product does not fit.
bool MultiplyTransform(const XFORM& a, const XFORM& b, XFORM& r);

}  // namespace kelvo
