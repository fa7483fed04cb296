#pragma once
// A two-dimensional affine transform in extended precision, with the row
// vector convention of GDI's XFORM: x' = x m11 + y m21 + dx,
// y' = x m12 + y m22 + dy.
#include <cfloat>
#include <cmath>

#include "platform/base/WinTypes.h"

namespace kelvo {

struct TAffine {
  long double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  static TAffine Identity() { return {}; }
  static TAffine ScaleOffset(long double sx, long double sy, long double ox, long double oy) {
    return {sx, 0, 0, sy, ox, oy};
  }
  static TAffine FromXform(const XFORM& x) { return {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}; }

  // This transform applied first, then Next.
  TAffine Then(const TAffine& next) const {
    return {m11 * next.m11 + m12 * next.m21,      m11 * next.m12 + m12 * next.m22,
            m21 * next.m11 + m22 * next.m21,      m21 * next.m12 + m22 * next.m22,
            dx * next.m11 + dy * next.m21 + next.dx, dx * next.m12 + dy * next.m22 + next.dy};
  }

  long double X(long double x, long double y) const { return x * m11 + y * m21 + dx; }
  long double Y(long double x, long double y) const { return x * m12 + y * m22 + dy; }
  long double Determinant() const { return m11 * m22 - m12 * m21; }

  bool IsFinite() const {
    return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) &&
           std::isfinite(dx) && std::isfinite(dy);
  }

  // Every term is finite and within the range of a 32-bit float, so that
  // ToXform gives finite values.
  bool FitsXform() const {
    return IsFinite() && std::fabs(m11) <= FLT_MAX && std::fabs(m12) <= FLT_MAX && std::fabs(m21) <= FLT_MAX &&
           std::fabs(m22) <= FLT_MAX && std::fabs(dx) <= FLT_MAX && std::fabs(dy) <= FLT_MAX;
  }

  // The 32-bit float form; only for a transform that FitsXform.
  XFORM ToXform() const {
    XFORM x;
    x.eM11 = static_cast<float>(m11);
    x.eM12 = static_cast<float>(m12);
    x.eM21 = static_cast<float>(m21);
    x.eM22 = static_cast<float>(m22);
    x.eDx = static_cast<float>(dx);
    x.eDy = static_cast<float>(dy);
    return x;
  }
};

inline bool IsFiniteXform(const XFORM& x) {
  return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
         std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

inline bool SameXform(const XFORM& a, const XFORM& b) {
  return a.eM11 == b.eM11 && a.eM12 == b.eM12 && a.eM21 == b.eM21 && a.eM22 == b.eM22 && a.eDx == b.eDx &&
         a.eDy == b.eDy;
}

}  // namespace kelvo
