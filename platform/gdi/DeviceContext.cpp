#include "platform/gdi/DeviceContext.h"

#include <cmath>
#include <limits>

namespace kelvo {

namespace {

SIZEL DevicePixels(const TDeviceContext& dc) { return {dc.HorzRes, dc.VertRes}; }
SIZEL DeviceMillimetres(const TDeviceContext& dc) { return {dc.HorzSize, dc.VertSize}; }

bool IsIdentity(const XFORM& x) { return SameXform(x, XFORM{}); }

// A size in logical units as device pixels, by the length the mapping
// gives a unit vector; rounded and kept within 32 bits.
LONG MapLength(LONG value, long double unitLength) {
  const long double mapped = std::nearbyint(static_cast<long double>(value) * unitLength);
  if (!std::isfinite(mapped)) return 0;
  constexpr long double kMax = std::numeric_limits<LONG>::max();
  if (mapped > kMax) return std::numeric_limits<LONG>::max();
  if (mapped < -kMax) return -std::numeric_limits<LONG>::max();
  return static_cast<LONG>(mapped);
}

}  // namespace

TDCState::TDCState(SIZEL devicePixels, SIZEL deviceMillimetres)
    : Pen(GetStockObject(BLACK_PEN)),
      Brush(GetStockObject(WHITE_BRUSH)),
      Font(GetStockObject(SYSTEM_FONT)),
      Palette(GetStockObject(DEFAULT_PALETTE)),
      Mapping(devicePixels, deviceMillimetres) {}

HDC GetDC(void*) { return new TDeviceContext(); }

int ReleaseDC(void*, HDC dc) {
  delete dc;
  return 1;
}

HDC CreateICA(const std::string&, const std::string&, const std::string&) { return nullptr; }

HDC CreateCompatibleDC(HDC dc) {
  const TDeviceContext screen;
  const TDeviceContext& device = dc != nullptr ? *dc : screen;
  HDC memory = new TDeviceContext();
  memory->LogPixelsX = device.LogPixelsX;
  memory->LogPixelsY = device.LogPixelsY;
  memory->HorzRes = device.HorzRes;
  memory->VertRes = device.VertRes;
  memory->HorzSize = device.HorzSize;
  memory->VertSize = device.VertSize;
  memory->IsScreen = false;
  memory->WorldTransforms = device.WorldTransforms;
  memory->State = TDCState(DevicePixels(device), DeviceMillimetres(device));
  memory->State.Bitmap = TObjectHold(DefaultBitmap());
  return memory;
}

bool DeleteDC(HDC dc) {
  delete dc;
  return dc != nullptr;
}

int GetDeviceCaps(HDC dc, int index) {
  if (dc == nullptr) return 0;
  switch (index) {
    case LOGPIXELSX: return dc->LogPixelsX;
    case LOGPIXELSY: return dc->LogPixelsY;
    case HORZRES: return dc->HorzRes;
    case VERTRES: return dc->VertRes;
    case HORZSIZE: return dc->HorzSize;
    case VERTSIZE: return dc->VertSize;
    default: return 0;
  }
}

bool EnumPrintersA(unsigned, int, void*, unsigned, unsigned& needed, unsigned& returned) {
  needed = 0;
  returned = 0;
  return false;
}

int SaveDC(HDC dc) {
  if (dc == nullptr || dc->SavedStates.size() >= kMaxSaveDepth) return 0;
  dc->SavedStates.push_back(dc->State);
  return static_cast<int>(dc->SavedStates.size());
}

bool RestoreDC(HDC dc, int level) {
  if (dc == nullptr || level == 0) return false;
  const long long depth = static_cast<long long>(dc->SavedStates.size());
  // The saved level to go back to, counted from 1.
  const long long target = level > 0 ? level : depth + level + 1;
  if (target < 1 || target > depth) return false;
  const std::size_t index = static_cast<std::size_t>(target - 1);
  dc->State = dc->SavedStates[index];
  dc->SavedStates.erase(dc->SavedStates.begin() + static_cast<std::ptrdiff_t>(index), dc->SavedStates.end());
  return true;
}

HGDIOBJ SelectObject(HDC dc, const HGDIOBJ& object) {
  if (dc == nullptr) return nullptr;
  TObjectHold* slot = nullptr;
  switch (GetObjectType(object)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: slot = &dc->State.Pen; break;
    case OBJ_BRUSH: slot = &dc->State.Brush; break;
    case OBJ_FONT: slot = &dc->State.Font; break;
    case OBJ_BITMAP:
      if (dc->IsScreen) return nullptr;
      slot = &dc->State.Bitmap;
      break;
    default: return nullptr;
  }
  HGDIOBJ previous = slot->Get();
  *slot = TObjectHold(object);
  return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, DWORD type) {
  if (dc == nullptr) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->State.Pen.Get();
    case OBJ_BRUSH: return dc->State.Brush.Get();
    case OBJ_FONT: return dc->State.Font.Get();
    case OBJ_PAL: return dc->State.Palette.Get();
    case OBJ_BITMAP: return dc->State.Bitmap.Get();
    default: return nullptr;
  }
}

namespace {
// Sets a mode field when Mode lies in [First, Last]; the previous value, or
// 0 without a change.
int SetMode(HDC dc, int TDCState::*field, int mode, int first, int last) {
  if (dc == nullptr || mode < first || mode > last) return 0;
  const int previous = dc->State.*field;
  dc->State.*field = mode;
  return previous;
}
int GetMode(HDC dc, int TDCState::*field) { return dc != nullptr ? dc->State.*field : 0; }
}  // namespace

int SetBkMode(HDC dc, int mode) { return SetMode(dc, &TDCState::BkMode, mode, TRANSPARENT, OPAQUE); }
int GetBkMode(HDC dc) { return GetMode(dc, &TDCState::BkMode); }
int SetPolyFillMode(HDC dc, int mode) { return SetMode(dc, &TDCState::PolyFillMode, mode, ALTERNATE, WINDING); }
int GetPolyFillMode(HDC dc) { return GetMode(dc, &TDCState::PolyFillMode); }
int SetStretchBltMode(HDC dc, int mode) {
  return SetMode(dc, &TDCState::StretchBltMode, mode, BLACKONWHITE, HALFTONE);
}
int GetStretchBltMode(HDC dc) { return GetMode(dc, &TDCState::StretchBltMode); }
int SetArcDirection(HDC dc, int direction) {
  return SetMode(dc, &TDCState::ArcDirection, direction, AD_COUNTERCLOCKWISE, AD_CLOCKWISE);
}
int GetArcDirection(HDC dc) { return GetMode(dc, &TDCState::ArcDirection); }
int SetROP2(HDC dc, int mode) { return SetMode(dc, &TDCState::Rop2, mode, R2_BLACK, R2_WHITE); }
int GetROP2(HDC dc) { return GetMode(dc, &TDCState::Rop2); }

bool SetMiterLimit(HDC dc, float limit, float* previous) {
  if (dc == nullptr || !(limit >= 1) || !std::isfinite(limit)) return false;
  if (previous != nullptr) *previous = dc->State.MiterLimit;
  dc->State.MiterLimit = limit;
  return true;
}
bool GetMiterLimit(HDC dc, float* limit) {
  if (dc == nullptr || limit == nullptr) return false;
  *limit = dc->State.MiterLimit;
  return true;
}

UINT SetTextAlign(HDC dc, UINT align) {
  if (dc == nullptr) return GDI_ERROR;
  const UINT previous = dc->State.TextAlign;
  dc->State.TextAlign = align;
  return previous;
}
UINT GetTextAlign(HDC dc) { return dc != nullptr ? dc->State.TextAlign : GDI_ERROR; }

COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (dc == nullptr) return CLR_INVALID;
  const COLORREF previous = dc->State.TextColor;
  dc->State.TextColor = color;
  return previous;
}
COLORREF GetTextColor(HDC dc) { return dc != nullptr ? dc->State.TextColor : CLR_INVALID; }

COLORREF SetBkColor(HDC dc, COLORREF color) {
  if (dc == nullptr) return CLR_INVALID;
  const COLORREF previous = dc->State.BkColor;
  dc->State.BkColor = color;
  return previous;
}
COLORREF GetBkColor(HDC dc) { return dc != nullptr ? dc->State.BkColor : CLR_INVALID; }

int SetMapMode(HDC dc, int mode) {
  if (dc == nullptr) return 0;
  const int previous = dc->State.Mapping.MapMode();
  return dc->State.Mapping.SetMapMode(mode) ? previous : 0;
}
int GetMapMode(HDC dc) { return dc != nullptr ? dc->State.Mapping.MapMode() : 0; }

bool SetWindowExtEx(HDC dc, int cx, int cy, SIZEL* previous) {
  if (dc == nullptr) return false;
  const SIZEL old = dc->State.Mapping.WindowExt();
  if (!dc->State.Mapping.SetWindowExt(cx, cy)) return false;
  if (previous != nullptr) *previous = old;
  return true;
}
bool GetWindowExtEx(HDC dc, SIZEL* extent) {
  if (dc == nullptr || extent == nullptr) return false;
  *extent = dc->State.Mapping.WindowExt();
  return true;
}
bool SetWindowOrgEx(HDC dc, int x, int y, POINTL* previous) {
  if (dc == nullptr) return false;
  const POINTL old = dc->State.Mapping.WindowOrg();
  if (!dc->State.Mapping.SetWindowOrg(x, y)) return false;
  if (previous != nullptr) *previous = old;
  return true;
}
bool GetWindowOrgEx(HDC dc, POINTL* origin) {
  if (dc == nullptr || origin == nullptr) return false;
  *origin = dc->State.Mapping.WindowOrg();
  return true;
}
bool SetViewportExtEx(HDC dc, int cx, int cy, SIZEL* previous) {
  if (dc == nullptr) return false;
  const SIZEL old = dc->State.Mapping.ViewportExt();
  if (!dc->State.Mapping.SetViewportExt(cx, cy)) return false;
  if (previous != nullptr) *previous = old;
  return true;
}
bool GetViewportExtEx(HDC dc, SIZEL* extent) {
  if (dc == nullptr || extent == nullptr) return false;
  *extent = dc->State.Mapping.ViewportExt();
  return true;
}
bool SetViewportOrgEx(HDC dc, int x, int y, POINTL* previous) {
  if (dc == nullptr) return false;
  const POINTL old = dc->State.Mapping.ViewportOrg();
  if (!dc->State.Mapping.SetViewportOrg(x, y)) return false;
  if (previous != nullptr) *previous = old;
  return true;
}
bool GetViewportOrgEx(HDC dc, POINTL* origin) {
  if (dc == nullptr || origin == nullptr) return false;
  *origin = dc->State.Mapping.ViewportOrg();
  return true;
}

int SetGraphicsMode(HDC dc, int mode) {
  if (dc == nullptr || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  if (mode == GM_COMPATIBLE && !IsIdentity(dc->State.Mapping.World())) return 0;
  const int previous = dc->State.GraphicsMode;
  dc->State.GraphicsMode = mode;
  return previous;
}
int GetGraphicsMode(HDC dc) { return dc != nullptr ? dc->State.GraphicsMode : 0; }

bool SetWorldTransform(HDC dc, const XFORM& xform) {
  if (dc == nullptr || !dc->WorldTransforms || dc->State.GraphicsMode != GM_ADVANCED) return false;
  return dc->State.Mapping.SetWorldTransform(xform);
}

bool ModifyWorldTransform(HDC dc, const XFORM& xform, DWORD mode) {
  if (dc == nullptr || !dc->WorldTransforms || dc->State.GraphicsMode != GM_ADVANCED) return false;
  return dc->State.Mapping.ModifyWorldTransform(xform, mode);
}

bool GetWorldTransform(HDC dc, XFORM& xform) {
  if (dc == nullptr) return false;
  xform = dc->State.Mapping.World();
  return true;
}

TAffine LogicalToDeviceTransform(HDC dc) {
  return dc != nullptr ? dc->State.Mapping.LogicalToDevice() : TAffine::Identity();
}

LOGFONTW DeviceLogFont(HDC dc) {
  const HFONT font = FontOf(GetCurrentObject(dc, OBJ_FONT));
  if (!font) return LOGFONTW{};
  LOGFONTW logFont = font->LogFont;
  const TAffine m = LogicalToDeviceTransform(dc);
  // Where a logical unit along y (heights) and along x (widths) ends up.
  const long double unitY = std::hypot(m.m21, m.m22);
  const long double unitX = std::hypot(m.m11, m.m12);
  logFont.lfHeight = MapLength(logFont.lfHeight, unitY);
  logFont.lfWidth = MapLength(logFont.lfWidth, unitX);
  return logFont;
}

}  // namespace kelvo
