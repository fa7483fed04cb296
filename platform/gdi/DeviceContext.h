#pragma once
// Device contexts: the screen's, the information contexts of printers, and
// in-memory contexts that keep GDI's drawing state (selected objects,
// modes, colours, the mapping and the world transform) with a stack of
// saved states, so that a restore gives back what Windows would restore.
// The state is one copyable value; saving pushes a copy of it.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/gdi/Affine.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/fonts/FontTypes.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/MappingState.h"
#include "platform/base/WinTypes.h"

namespace kelvo {

// Indices of GetDeviceCaps.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// What the screen reports: 96 pixels per inch in both directions.
constexpr int kScreenPixelsPerInch = 96;
constexpr int kScreenWidthPixels = 1920;
constexpr int kScreenHeightPixels = 1080;
constexpr int kScreenWidthMillimetres = 508;
constexpr int kScreenHeightMillimetres = 286;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
// Stretching modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
// Arc directions.
constexpr int AD_COUNTERCLOCKWISE = 1;
constexpr int AD_CLOCKWISE = 2;
// Mix modes of pens and brushes (SetROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;
// Text alignment flags.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT TA_RTLREADING = 256;
// What the colour calls answer on failure.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// The drawing state of a device context. A fresh one has the Windows
// defaults: black pen, white brush, system font, default palette, white
// background, black text, OPAQUE, ALTERNATE, R2_COPYPEN, miter limit 10,
// alignment 0, MM_TEXT with extents (1, 1) and origins (0, 0),
// GM_COMPATIBLE and the identity world transform.
struct TDCState {
  // The device whose pixels the mapping ends in.
  TDCState(SIZEL devicePixels, SIZEL deviceMillimetres);

  TObjectHold Pen;
  TObjectHold Brush;
  TObjectHold Font;
  TObjectHold Palette;
  // The bitmap a memory context draws into; none for other contexts.
  TObjectHold Bitmap;
  COLORREF BkColor = 0x00FFFFFF;
  COLORREF TextColor = 0x00000000;
  int BkMode = OPAQUE;
  int PolyFillMode = ALTERNATE;
  int StretchBltMode = BLACKONWHITE;
  int ArcDirection = AD_COUNTERCLOCKWISE;
  int Rop2 = R2_COPYPEN;
  float MiterLimit = 10;
  UINT TextAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int GraphicsMode = GM_COMPATIBLE;
  TMappingState Mapping;
};

struct TDeviceContext {
  int LogPixelsX = kScreenPixelsPerInch;
  int LogPixelsY = kScreenPixelsPerInch;
  int HorzRes = kScreenWidthPixels;
  int VertRes = kScreenHeightPixels;
  int HorzSize = kScreenWidthMillimetres;
  int VertSize = kScreenHeightMillimetres;
  bool IsScreen = true;
  // The device takes world transforms. The contexts of some devices (and
  // every context on the Windows 9x family) refuse them; contexts made
  // compatible with this one inherit the answer.
  bool WorldTransforms = true;

  TDCState State{{kScreenWidthPixels, kScreenHeightPixels}, {kScreenWidthMillimetres, kScreenHeightMillimetres}};
  // Saved states, the oldest first: level n is SavedStates[n - 1].
  std::vector<TDCState> SavedStates;
};
using HDC = TDeviceContext*;

// The screen's context (window ignored); give it back with ReleaseDC.
HDC GetDC(void* window);
int ReleaseDC(void* window, HDC dc);
// An information context of a named printer; none can be had here, so the
// result is null. Give a context back with DeleteDC.
HDC CreateICA(const std::string& driver, const std::string& device, const std::string& port);
// A memory context for the device of DC (the screen's when DC is null),
// with a fresh state and the one-pixel monochrome bitmap selected; give it
// back with DeleteDC.
HDC CreateCompatibleDC(HDC dc);
bool DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);

// Printer enumeration as the reference-context lookup uses it: level 4 or 5
// with the given flags. This machine has no printer spooler, so the size
// query always answers 0 bytes.
constexpr unsigned PRINTER_ENUM_LOCAL = 2;
constexpr unsigned PRINTER_ENUM_CONNECTIONS = 4;
bool EnumPrintersA(unsigned flags, int level, void* buffer, unsigned bufferSize, unsigned& needed, unsigned& returned);

// Saved states. SaveDC returns the new number of saved levels (0 on
// failure: at most kMaxSaveDepth levels are kept, so that a metafile of
// saves alone cannot take memory without end). RestoreDC takes a level counted from 1 (the first save), or a
// negative number of levels back from the last save (-1 is the last); it
// makes that state current and drops it and every later one. A level that
// was never saved fails and changes nothing.
constexpr std::size_t kMaxSaveDepth = 65536;
int SaveDC(HDC dc);
bool RestoreDC(HDC dc, int level);

// Pens (extended ones too), brushes, fonts and, into a memory context,
// bitmaps (palettes are not selected this way). Returns the object that was
// selected before, or null, changing nothing, for a null or dead handle or
// one of another type.
HGDIOBJ SelectObject(HDC dc, const HGDIOBJ& object);
// OBJ_PEN (the selected pen, extended or not), OBJ_BRUSH, OBJ_FONT, OBJ_PAL
// or OBJ_BITMAP; null for any other type.
HGDIOBJ GetCurrentObject(HDC dc, DWORD type);

// Modes and colours. Each Set call returns the previous value, or 0
// (GDI_ERROR for the alignment, CLR_INVALID for colours) without a change
// when the context is null or the mode is not one GDI knows.
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetArcDirection(HDC dc, int direction);
int GetArcDirection(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
// A limit below 1 (or not a number) is refused.
bool SetMiterLimit(HDC dc, float limit, float* previous);
bool GetMiterLimit(HDC dc, float* limit);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);

// The mapping, with GDI's rules: the metric, twips and text modes fix the
// extents and ignore calls that set them (which still succeed); a zero
// extent is refused; the isotropic mode keeps its units square.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
bool SetWindowExtEx(HDC dc, int cx, int cy, SIZEL* previous);
bool GetWindowExtEx(HDC dc, SIZEL* extent);
bool SetWindowOrgEx(HDC dc, int x, int y, POINTL* previous);
bool GetWindowOrgEx(HDC dc, POINTL* origin);
bool SetViewportExtEx(HDC dc, int cx, int cy, SIZEL* previous);
bool GetViewportExtEx(HDC dc, SIZEL* extent);
bool SetViewportOrgEx(HDC dc, int x, int y, POINTL* previous);
bool GetViewportOrgEx(HDC dc, POINTL* origin);

// World transforms need GM_ADVANCED and a device that takes them; a
// transform that cannot be inverted is refused. GM_COMPATIBLE can be set
// again only while the transform is the identity.
int SetGraphicsMode(HDC dc, int mode);
int GetGraphicsMode(HDC dc);
bool SetWorldTransform(HDC dc, const XFORM& xform);
bool ModifyWorldTransform(HDC dc, const XFORM& xform, DWORD mode);
bool GetWorldTransform(HDC dc, XFORM& xform);

// Logical units to device pixels under the context's mapping and world
// transform (identity for a null context).
TAffine LogicalToDeviceTransform(HDC dc);
// The selected font's logical font with its height and width mapped to
// device pixels, as the font mapper sees it when text is measured (signs
// kept: a negative height still asks for the character height).
LOGFONTW DeviceLogFont(HDC dc);

}  // namespace kelvo
