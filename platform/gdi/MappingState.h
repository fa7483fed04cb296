#pragma once
// The coordinate mapping of a device context as Windows keeps it: map mode,
// window and viewport origins and extents, and the world transform, with
// the rules GDI applies when they are set (fixed extents of the metric and
// twips modes, extents ignored outside the two scalable modes, the
// isotropic adjustment). A value type: saving a device context copies it.
#include "platform/gdi/Affine.h"
#include "platform/base/WinTypes.h"

namespace kelvo {

class TMappingState {
public:
  // The device whose pixels the mapping ends in: its size in pixels and in
  // millimetres (a non-positive size counts as the screen's).
  TMappingState(SIZEL devicePixels, SIZEL deviceMillimetres);

  int MapMode() const { return mapMode_; }
  POINTL WindowOrg() const { return windowOrg_; }
  SIZEL WindowExt() const { return windowExt_; }
  POINTL ViewportOrg() const { return viewportOrg_; }
  SIZEL ViewportExt() const { return viewportExt_; }
  const XFORM& World() const { return world_; }

  // Each returns false, changing nothing, where GDI's call fails.
  bool SetMapMode(int mode);
  bool SetWindowExt(LONG cx, LONG cy);
  bool SetViewportExt(LONG cx, LONG cy);
  bool SetWindowOrg(LONG x, LONG y);
  bool SetViewportOrg(LONG x, LONG y);
  bool OffsetWindowOrg(LONG dx, LONG dy);
  bool OffsetViewportOrg(LONG dx, LONG dy);
  bool ScaleWindowExt(LONG xNum, LONG xDenom, LONG yNum, LONG yDenom);
  bool ScaleViewportExt(LONG xNum, LONG xDenom, LONG yNum, LONG yDenom);
  // A transform that is not finite or cannot be inverted is refused.
  bool SetWorldTransform(const XFORM& xform);
  bool ModifyWorldTransform(const XFORM& xform, DWORD mode);

  // Page space to device pixels (the window-to-viewport step).
  TAffine Page() const;
  // Logical units to device pixels: the world transform, then the page step.
  TAffine LogicalToDevice() const;

private:
  bool Scalable() const;
  void AdjustIsotropic();

  SIZEL pixels_;
  SIZEL millimetres_;
  int mapMode_ = 1;
  POINTL windowOrg_;
  SIZEL windowExt_{1, 1};
  POINTL viewportOrg_;
  SIZEL viewportExt_{1, 1};
  XFORM world_;
};

}  // namespace kelvo
