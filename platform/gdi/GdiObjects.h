#pragma once
// GDI objects as a device context selects them: logical pens, brushes,
// fonts and palettes, the stock objects, and the handles that name them.
// Structures and constants are defined here from their documented layouts.
//
// Objects are reference counted the way GDI behaves: DeleteObject on an
// object that a device context still holds (selected now, or in a saved
// level) only marks it; it stays readable until the last hold ends, and
// then no call accepts it any more. Stock objects are never deleted.
#include <cstddef>
#include <memory>
#include <variant>
#include <vector>

#include "platform/fonts/FontTypes.h"
#include "platform/fonts/TRealizedFont.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/TBitmapPixels.h"

namespace kelvo {

// Object types of GetObjectType and GetCurrentObject.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_METADC = 4;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_METAFILE = 9;
constexpr DWORD OBJ_MEMDC = 10;
constexpr DWORD OBJ_EXTPEN = 11;
constexpr DWORD OBJ_ENHMETADC = 12;
constexpr DWORD OBJ_ENHMETAFILE = 13;

// Pen styles (the low four bits of a pen's style).
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;
constexpr UINT PS_USERSTYLE = 7;
constexpr UINT PS_ALTERNATE = 8;
constexpr UINT PS_STYLE_MASK = 0x0000000F;
// The end cap, join and type of an extended pen, beside its style.
constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
constexpr UINT PS_JOIN_ROUND = 0x00000000;
constexpr UINT PS_JOIN_BEVEL = 0x00001000;
constexpr UINT PS_JOIN_MITER = 0x00002000;
constexpr UINT PS_JOIN_MASK = 0x0000F000;
constexpr UINT PS_COSMETIC = 0x00000000;
constexpr UINT PS_GEOMETRIC = 0x00010000;
constexpr UINT PS_TYPE_MASK = 0x000F0000;
// The most style entries a PS_USERSTYLE pen can have.
constexpr DWORD kMaxPenStyleEntries = 16;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr UINT BS_INDEXED = 4;
constexpr UINT BS_DIBPATTERN = 5;
constexpr UINT BS_DIBPATTERNPT = 6;

// Stock objects (SYSTEM_FONT, 13, is defined with the font types).
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// The PALETTEINDEX form of a COLORREF: 0x0100iiii.
constexpr COLORREF PALETTEINDEX(WORD index) { return 0x01000000u | index; }

struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  POINT lopnWidth;
  COLORREF lopnColor = 0;
};
static_assert(sizeof(LOGPEN) == 16);

// An extended pen as GetObjectA gives it: this fixed part, then its
// elpNumEntries style entries of 32 bits each.
struct EXTLOGPEN {
  DWORD elpPenStyle = PS_SOLID;  // style, end cap, join and type
  DWORD elpWidth = 0;            // logical units (geometric) or 1 (cosmetic)
  UINT elpBrushStyle = BS_SOLID;
  COLORREF elpColor = 0;
  DWORD elpHatch = 0;
  DWORD elpNumEntries = 0;
};
static_assert(sizeof(EXTLOGPEN) == 24);

struct TExtPenObject {
  EXTLOGPEN Pen;
  std::vector<DWORD> StyleEntries;
};

// lbHatch is 32 bits wide, as in the 32-bit Windows layout and in metafiles.
struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  DWORD lbHatch = 0;
};
static_assert(sizeof(LOGBRUSH) == 12);

struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};

struct TPaletteObject {
  std::vector<PALETTEENTRY> Entries;
};

// What GetObjectA answers for a bitmap; bmBits is null (the pixels are
// reached through the bitmap's own calls).
struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 1;
  void* bmBits = nullptr;
};

// What a handle names. Holds and DeletePending are kept by the functions
// below and by TObjectHold; nobody else changes them.
struct TGdiObject {
  std::variant<LOGPEN, LOGBRUSH, HFONT, TPaletteObject, TBitmapPixels, TExtPenObject> Data;
  bool Stock = false;
  bool DeletePending = false;
  int Holds = 0;
};

// A handle of a GDI object; null is the handle 0 of a call that failed.
class HGDIOBJ {
public:
  HGDIOBJ() = default;
  HGDIOBJ(std::nullptr_t) {}
  // A font object over a logical font made by CreateFontIndirectW or
  // CreateFontIndirectA; a null font gives a null handle.
  HGDIOBJ(const HFONT& font);
  explicit HGDIOBJ(std::shared_ptr<TGdiObject> object) : object_(std::move(object)) {}

  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const HGDIOBJ& other) const { return object_ == other.object_; }
  TGdiObject* Object() const { return object_.get(); }

private:
  std::shared_ptr<TGdiObject> object_;
};

// The object can still be used: it exists and is not deleted, or its
// deletion waits for a device context to let it go.
bool IsLiveObject(const HGDIOBJ& object);

// A device context's hold on an object it has selected (now or in a saved
// level). Copying a hold adds one; a deleted object dies with its last hold.
class TObjectHold {
public:
  TObjectHold() = default;
  explicit TObjectHold(HGDIOBJ object);
  TObjectHold(const TObjectHold& other);
  TObjectHold& operator=(const TObjectHold& other);
  ~TObjectHold();

  const HGDIOBJ& Get() const { return object_; }

private:
  void Acquire();
  void Release();

  HGDIOBJ object_;
};

HGDIOBJ CreatePen(int style, int width, COLORREF color);
HGDIOBJ CreatePenIndirect(const LOGPEN& pen);
// A pen with an end cap, a join and, for PS_USERSTYLE, 1 to
// kMaxPenStyleEntries style entries (null otherwise); the entries of any
// other style are ignored. The brush gives the colour and brush style.
HGDIOBJ ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH& brush, DWORD styleCount, const DWORD* styles);
HGDIOBJ CreateSolidBrush(COLORREF color);
// Solid, hollow and hatched brushes; the styles that need a bitmap or a
// packed DIB cannot be made from a LOGBRUSH alone and give null.
HGDIOBJ CreateBrushIndirect(const LOGBRUSH& brush);

// The same handle for an index on every call; null for an index that names
// no stock object (9, and above 19).
HGDIOBJ GetStockObject(int index);

// A bitmap object over the given pixels.
HGDIOBJ CreateBitmapObject(TBitmapPixels pixels);
// The one-pixel monochrome bitmap that a memory device context holds until
// another is selected into it; never deleted.
HGDIOBJ DefaultBitmap();
// The pixels of a bitmap object; null for any other object and for a dead
// handle.
TBitmapPixels* BitmapPixelsOf(const HGDIOBJ& object);

// OBJ_PEN, OBJ_EXTPEN, OBJ_BRUSH, OBJ_FONT, OBJ_PAL or OBJ_BITMAP; 0 for a
// null or dead handle.
DWORD GetObjectType(const HGDIOBJ& object);

// Copies the object's logical record into Buffer and returns the number of
// bytes stored: a LOGPEN (16 bytes), an EXTLOGPEN and its style entries
// (24 bytes and 4 per entry), a LOGBRUSH (12), a LOGFONTA (60; a shorter
// buffer gets its first Size bytes), a BITMAP or, for a palette, its number
// of entries as a WORD (2). With no buffer, the size the record needs. 0 for a
// null or dead handle or a buffer too small for a pen, brush or palette.
// A font's face name is given in code page 1252, NUL-terminated, with the
// rest of the 32 bytes zero.
int GetObjectA(const HGDIOBJ& object, int size, void* buffer);

// The single-byte form of a logical font: the numeric fields as given, the
// face in code page 1252, NUL-terminated, the rest of its bytes zero.
LOGFONTA ToLogFontA(const LOGFONTW& wide);

// The logical font of a font object, for measurement; null for any other
// object and for a dead handle.
HFONT FontOf(const HGDIOBJ& object);

// Entries Start to Start + Count - 1 of a palette (as far as it has them)
// into Entries; returns the number copied. With no array, the palette's
// number of entries.
UINT GetPaletteEntries(const HGDIOBJ& palette, UINT start, UINT count, PALETTEENTRY* entries);

// False for a null or dead handle; true otherwise, stock objects included
// (which stay as they are).
bool DeleteObject(const HGDIOBJ& object);

}  // namespace kelvo
