#include "metafile/TransformStack.h"

#include "platform/gdi/Affine.h"
#include "platform/gdi/EmfFormat.h"

namespace kelvo {

void TTransformStack::Reset() {
  current_ = XFORM{};
  saved_.clear();
}

bool TTransformStack::Modify(const XFORM& x, DWORD mode) {
  XFORM result = current_;
  switch (mode) {
    case MWT_IDENTITY: result = XFORM{}; break;
    case MWT_LEFTMULTIPLY:
      if (!MultiplyTransform(x, current_, result)) return false;
      break;
    case MWT_RIGHTMULTIPLY:
      if (!MultiplyTransform(current_, x, result)) return false;
      break;
    case MWT_SET: result = x; break;
    default: return false;
  }
  current_ = result;
  return true;
}

bool TTransformStack::Restore(int relative) {
  const long long depth = static_cast<long long>(saved_.size());
  long long level = 0;  // the saved transform to go back to, from 0
  if (relative < 0) {
    level = depth + relative;
    if (level < 0) {
      saved_.clear();
      return false;
    }
  } else if (relative >= 1 && relative <= depth) {
    level = relative - 1;
  } else {
    return false;
  }
  current_ = saved_[static_cast<std::size_t>(level)];
  saved_.resize(static_cast<std::size_t>(level));
  return true;
}

bool MultiplyTransform(const XFORM& a, const XFORM& b, XFORM& r) {
  const TAffine product = TAffine::FromXform(a).Then(TAffine::FromXform(b));
  if (!product.FitsXform()) return false;
  r = product.ToXform();
  return true;
}

}  // namespace kelvo
