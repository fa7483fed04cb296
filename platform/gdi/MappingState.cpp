#include "platform/gdi/MappingState.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfFormat.h"

namespace kelvo {

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

bool FitsInt32(std::int64_t v) { return v >= kInt32Min && v <= kInt32Max; }

LONG ClampToLong(std::int64_t v) {
  if (v > kInt32Max) return static_cast<LONG>(kInt32Max);
  if (v < kInt32Min) return static_cast<LONG>(kInt32Min);
  return static_cast<LONG>(v);
}

// a * b / c rounded half away from zero, in 64 bits (a, b, c positive here).
std::int64_t MulDiv64(std::int64_t a, std::int64_t b, std::int64_t c) { return (a * b * 2 + c) / (2 * c); }

// Logical units per millimetre of the fixed modes, as numerator and
// denominator: 0.1 mm, 0.01 mm, 0.01 inch, 0.001 inch, 1/1440 inch.
struct TFixedUnit {
  int mode;
  std::int64_t num;
  std::int64_t den;
};
constexpr TFixedUnit kFixedUnits[] = {
    {MM_LOMETRIC, 10, 1},   {MM_HIMETRIC, 100, 1},  {MM_LOENGLISH, 1000, 254},
    {MM_HIENGLISH, 10000, 254}, {MM_TWIPS, 14400, 254},
};

}  // namespace

TMappingState::TMappingState(SIZEL devicePixels, SIZEL deviceMillimetres)
    : pixels_(devicePixels), millimetres_(deviceMillimetres) {
  if (pixels_.cx <= 0 || pixels_.cy <= 0 || millimetres_.cx <= 0 || millimetres_.cy <= 0) {
    pixels_ = {kScreenWidthPixels, kScreenHeightPixels};
    millimetres_ = {kScreenWidthMillimetres, kScreenHeightMillimetres};
  }
}

bool TMappingState::Scalable() const { return mapMode_ == MM_ISOTROPIC || mapMode_ == MM_ANISOTROPIC; }

bool TMappingState::SetMapMode(int mode) {
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return false;
  if (mode == MM_ANISOTROPIC || (mode == MM_ISOTROPIC && mapMode_ == MM_ISOTROPIC)) {
    // The scalable modes keep the extents in force.
    mapMode_ = mode;
    return true;
  }
  mapMode_ = mode;
  if (mode == MM_TEXT) {
    windowExt_ = {1, 1};
    viewportExt_ = {1, 1};
    return true;
  }
  // The metric and twips modes, and a fresh isotropic mode (which starts
  // from the extents of MM_LOMETRIC): the window spans the device's size in
  // the mode's units, the viewport its pixels with y pointing up.
  const int unitMode = mode == MM_ISOTROPIC ? MM_LOMETRIC : mode;
  for (const TFixedUnit& u : kFixedUnits) {
    if (u.mode != unitMode) continue;
    windowExt_ = {ClampToLong(MulDiv64(millimetres_.cx, u.num, u.den)),
                  ClampToLong(MulDiv64(millimetres_.cy, u.num, u.den))};
  }
  viewportExt_ = {pixels_.cx, -pixels_.cy};
  return true;
}

bool TMappingState::SetWindowExt(LONG cx, LONG cy) {
  if (!Scalable()) return true;  // ignored by GDI, not a failure
  if (cx == 0 || cy == 0) return false;
  windowExt_ = {cx, cy};
  if (mapMode_ == MM_ISOTROPIC) AdjustIsotropic();
  return true;
}

bool TMappingState::SetViewportExt(LONG cx, LONG cy) {
  if (!Scalable()) return true;
  if (cx == 0 || cy == 0) return false;
  viewportExt_ = {cx, cy};
  if (mapMode_ == MM_ISOTROPIC) AdjustIsotropic();
  return true;
}

bool TMappingState::SetWindowOrg(LONG x, LONG y) {
  windowOrg_ = {x, y};
  return true;
}

bool TMappingState::SetViewportOrg(LONG x, LONG y) {
  viewportOrg_ = {x, y};
  return true;
}

bool TMappingState::OffsetWindowOrg(LONG dx, LONG dy) {
  const std::int64_t x = static_cast<std::int64_t>(windowOrg_.x) + dx;
  const std::int64_t y = static_cast<std::int64_t>(windowOrg_.y) + dy;
  if (!FitsInt32(x) || !FitsInt32(y)) return false;
  windowOrg_ = {static_cast<LONG>(x), static_cast<LONG>(y)};
  return true;
}

bool TMappingState::OffsetViewportOrg(LONG dx, LONG dy) {
  const std::int64_t x = static_cast<std::int64_t>(viewportOrg_.x) + dx;
  const std::int64_t y = static_cast<std::int64_t>(viewportOrg_.y) + dy;
  if (!FitsInt32(x) || !FitsInt32(y)) return false;
  viewportOrg_ = {static_cast<LONG>(x), static_cast<LONG>(y)};
  return true;
}

namespace {
bool ScaleExtent(SIZEL& ext, LONG xNum, LONG xDenom, LONG yNum, LONG yDenom) {
  if (xDenom == 0 || yDenom == 0) return false;
  const std::int64_t cx = static_cast<std::int64_t>(ext.cx) * xNum / xDenom;
  const std::int64_t cy = static_cast<std::int64_t>(ext.cy) * yNum / yDenom;
  if (cx == 0 || cy == 0 || !FitsInt32(cx) || !FitsInt32(cy)) return false;
  ext = {static_cast<LONG>(cx), static_cast<LONG>(cy)};
  return true;
}
}  // namespace

bool TMappingState::ScaleWindowExt(LONG xNum, LONG xDenom, LONG yNum, LONG yDenom) {
  if (!Scalable()) return true;
  if (!ScaleExtent(windowExt_, xNum, xDenom, yNum, yDenom)) return false;
  if (mapMode_ == MM_ISOTROPIC) AdjustIsotropic();
  return true;
}

bool TMappingState::ScaleViewportExt(LONG xNum, LONG xDenom, LONG yNum, LONG yDenom) {
  if (!Scalable()) return true;
  if (!ScaleExtent(viewportExt_, xNum, xDenom, yNum, yDenom)) return false;
  if (mapMode_ == MM_ISOTROPIC) AdjustIsotropic();
  return true;
}

// Isotropic units have the same physical size on both axes: the viewport
// extent of the axis whose units would come out larger is shrunk, keeping
// its sign, so that the whole window still fits the viewport.
void TMappingState::AdjustIsotropic() {
  const long double mmPerUnitX = std::fabs(static_cast<long double>(viewportExt_.cx) * millimetres_.cx /
                                           pixels_.cx / windowExt_.cx);
  const long double mmPerUnitY = std::fabs(static_cast<long double>(viewportExt_.cy) * millimetres_.cy /
                                           pixels_.cy / windowExt_.cy);
  if (mmPerUnitX == mmPerUnitY) return;
  auto shrink = [](LONG& extent, long double ratio) {
    const long double v = std::nearbyint(extent * ratio);
    const LONG sign = extent < 0 ? -1 : 1;
    extent = v == 0 ? sign : static_cast<LONG>(v);
  };
  if (mmPerUnitX > mmPerUnitY) {
    shrink(viewportExt_.cx, mmPerUnitY / mmPerUnitX);
  } else {
    shrink(viewportExt_.cy, mmPerUnitX / mmPerUnitY);
  }
}

namespace {
bool UsableWorld(const TAffine& a) {
  return a.FitsXform() && a.Determinant() != 0 && std::isfinite(a.Determinant());
}
}  // namespace

bool TMappingState::SetWorldTransform(const XFORM& xform) {
  const TAffine a = TAffine::FromXform(xform);
  if (!UsableWorld(a)) return false;
  world_ = xform;
  return true;
}

bool TMappingState::ModifyWorldTransform(const XFORM& xform, DWORD mode) {
  const TAffine current = TAffine::FromXform(world_);
  TAffine result;
  switch (mode) {
    case MWT_IDENTITY: result = TAffine::Identity(); break;
    case MWT_LEFTMULTIPLY: result = TAffine::FromXform(xform).Then(current); break;
    case MWT_RIGHTMULTIPLY: result = current.Then(TAffine::FromXform(xform)); break;
    case MWT_SET: result = TAffine::FromXform(xform); break;
    default: return false;
  }
  if (!UsableWorld(result)) return false;
  world_ = result.ToXform();
  return true;
}

TAffine TMappingState::Page() const {
  const long double sx = static_cast<long double>(viewportExt_.cx) / windowExt_.cx;
  const long double sy = static_cast<long double>(viewportExt_.cy) / windowExt_.cy;
  return TAffine::ScaleOffset(sx, sy, viewportOrg_.x - windowOrg_.x * sx, viewportOrg_.y - windowOrg_.y * sy);
}

TAffine TMappingState::LogicalToDevice() const { return TAffine::FromXform(world_).Then(Page()); }

}  // namespace kelvo
