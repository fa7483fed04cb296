#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text/CodePage.h"

namespace kelvo {

namespace {

HGDIOBJ NewObject(decltype(TGdiObject::Data) data, bool stock = false) {
  auto object = std::make_shared<TGdiObject>();
  object->Data = std::move(data);
  object->Stock = stock;
  return HGDIOBJ(std::move(object));
}

// The face name of a LOGFONTW in code page 1252: 31 bytes at most, then
// zeros.
void FaceTo1252(const LOGFONTW& wide, char (&face)[LF_FACESIZE]) {
  std::fill(std::begin(face), std::end(face), '\0');
  const std::string bytes = WideCharToMultiByte(kAnsiCodePage, FaceNameOf(wide));
  std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), LF_FACESIZE - 1), face);
}


// The stock fonts other than SYSTEM_FONT, whose logical font the font
// services define. Sizes are those of a 96 dots-per-inch screen.
struct TStockFont {
  int Index;
  LONG Height;
  LONG Width;
  LONG Weight;
  BYTE CharSet;
  BYTE OutPrecision;
  BYTE ClipPrecision;
  BYTE Quality;
  BYTE PitchAndFamily;
  std::u16string_view Face;
};
constexpr TStockFont kStockFonts[] = {
    {OEM_FIXED_FONT, 12, 8, FW_NORMAL, OEM_CHARSET, 1, 2, 1, FIXED_PITCH | FF_MODERN, u"Terminal"},
    {ANSI_FIXED_FONT, 12, 9, FW_NORMAL, ANSI_CHARSET, 1, 2, 1, FIXED_PITCH | FF_MODERN, u"Courier"},
    {ANSI_VAR_FONT, 12, 5, FW_NORMAL, ANSI_CHARSET, 1, 2, 1, VARIABLE_PITCH | FF_SWISS, u"MS Sans Serif"},
    {SYSTEM_FIXED_FONT, 15, 8, FW_NORMAL, ANSI_CHARSET, 1, 2, 1, FIXED_PITCH | FF_MODERN, u"Fixedsys"},
    {DEFAULT_GUI_FONT, -11, 0, FW_NORMAL, ANSI_CHARSET, 0, 0, 0, DEFAULT_PITCH | FF_DONTCARE, u"MS Shell Dlg"},
};

HFONT StockFont(const TStockFont& s) {
  LOGFONTW logFont;
  logFont.lfHeight = s.Height;
  logFont.lfWidth = s.Width;
  logFont.lfWeight = s.Weight;
  logFont.lfCharSet = s.CharSet;
  logFont.lfOutPrecision = s.OutPrecision;
  logFont.lfClipPrecision = s.ClipPrecision;
  logFont.lfQuality = s.Quality;
  logFont.lfPitchAndFamily = s.PitchAndFamily;
  std::copy(s.Face.begin(), s.Face.end(), logFont.lfFaceName);
  return CreateFontIndirectW(logFont);
}

// The twenty static colours of the system's default palette.
constexpr std::array<PALETTEENTRY, 20> kDefaultPalette = {{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};

LOGPEN Pen(UINT style, COLORREF color) {
  LOGPEN pen;
  pen.lopnStyle = style;
  pen.lopnColor = color;
  return pen;
}

LOGBRUSH Brush(UINT style, COLORREF color) {
  LOGBRUSH brush;
  brush.lbStyle = style;
  brush.lbColor = color;
  return brush;
}

constexpr int kStockObjectCount = DC_PEN + 1;

// The stock objects by index. The grey brushes carry the grey levels that
// the metafile translator writes when one of them is selected, so that a
// restored stock brush fills as a selected one does; the null brush is
// white for the same reason.
std::array<HGDIOBJ, kStockObjectCount> MakeStockObjects() {
  std::array<HGDIOBJ, kStockObjectCount> stock;
  stock[WHITE_BRUSH] = NewObject(Brush(BS_SOLID, RGB(255, 255, 255)), true);
  stock[LTGRAY_BRUSH] = NewObject(Brush(BS_SOLID, RGB(170, 170, 170)), true);
  stock[GRAY_BRUSH] = NewObject(Brush(BS_SOLID, RGB(128, 128, 128)), true);
  stock[DKGRAY_BRUSH] = NewObject(Brush(BS_SOLID, RGB(102, 102, 102)), true);
  stock[BLACK_BRUSH] = NewObject(Brush(BS_SOLID, RGB(0, 0, 0)), true);
  stock[NULL_BRUSH] = NewObject(Brush(BS_NULL, RGB(255, 255, 255)), true);
  stock[WHITE_PEN] = NewObject(Pen(PS_SOLID, RGB(255, 255, 255)), true);
  stock[BLACK_PEN] = NewObject(Pen(PS_SOLID, RGB(0, 0, 0)), true);
  stock[NULL_PEN] = NewObject(Pen(PS_NULL, RGB(0, 0, 0)), true);
  for (const TStockFont& font : kStockFonts) stock[font.Index] = NewObject(StockFont(font), true);
  stock[SYSTEM_FONT] = NewObject(GetStockFont(SYSTEM_FONT), true);
  stock[DEVICE_DEFAULT_FONT] = NewObject(GetStockFont(SYSTEM_FONT), true);
  stock[DEFAULT_PALETTE] =
      NewObject(TPaletteObject{std::vector<PALETTEENTRY>(kDefaultPalette.begin(), kDefaultPalette.end())}, true);
  stock[DC_BRUSH] = NewObject(Brush(BS_SOLID, RGB(255, 255, 255)), true);
  stock[DC_PEN] = NewObject(Pen(PS_SOLID, RGB(0, 0, 0)), true);
  return stock;
}

template <class T>
int CopyRecord(const T& record, int size, void* buffer) {
  if (buffer == nullptr) return static_cast<int>(sizeof(T));
  if (size < static_cast<int>(sizeof(T))) return 0;
  std::memcpy(buffer, &record, sizeof(T));
  return static_cast<int>(sizeof(T));
}

}  // namespace

LOGFONTA ToLogFontA(const LOGFONTW& wide) {
  LOGFONTA narrow;
  narrow.lfHeight = wide.lfHeight;
  narrow.lfWidth = wide.lfWidth;
  narrow.lfEscapement = wide.lfEscapement;
  narrow.lfOrientation = wide.lfOrientation;
  narrow.lfWeight = wide.lfWeight;
  narrow.lfItalic = wide.lfItalic;
  narrow.lfUnderline = wide.lfUnderline;
  narrow.lfStrikeOut = wide.lfStrikeOut;
  narrow.lfCharSet = wide.lfCharSet;
  narrow.lfOutPrecision = wide.lfOutPrecision;
  narrow.lfClipPrecision = wide.lfClipPrecision;
  narrow.lfQuality = wide.lfQuality;
  narrow.lfPitchAndFamily = wide.lfPitchAndFamily;
  FaceTo1252(wide, narrow.lfFaceName);
  return narrow;
}

HGDIOBJ::HGDIOBJ(const HFONT& font) {
  if (font) *this = NewObject(font);
}

bool IsLiveObject(const HGDIOBJ& object) {
  const TGdiObject* o = object.Object();
  return o != nullptr && (o->Stock || !o->DeletePending || o->Holds > 0);
}

TObjectHold::TObjectHold(HGDIOBJ object) : object_(std::move(object)) { Acquire(); }

TObjectHold::TObjectHold(const TObjectHold& other) : object_(other.object_) { Acquire(); }

TObjectHold& TObjectHold::operator=(const TObjectHold& other) {
  if (this != &other) {
    TObjectHold copy(other);
    Release();
    object_ = copy.object_;
    Acquire();
  }
  return *this;
}

TObjectHold::~TObjectHold() { Release(); }

// Stock objects are shared by every context and never deleted: their
// counts are left alone, so that they are never written to.
void TObjectHold::Acquire() {
  TGdiObject* o = object_.Object();
  if (o != nullptr && !o->Stock) ++o->Holds;
}

void TObjectHold::Release() {
  TGdiObject* o = object_.Object();
  if (o != nullptr && !o->Stock) --o->Holds;
  object_ = nullptr;
}

HGDIOBJ CreatePen(int style, int width, COLORREF color) {
  LOGPEN pen;
  pen.lopnStyle = static_cast<UINT>(style);
  pen.lopnWidth = {width, 0};
  pen.lopnColor = color;
  return CreatePenIndirect(pen);
}

HGDIOBJ CreatePenIndirect(const LOGPEN& pen) { return NewObject(pen); }

HGDIOBJ ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH& brush, DWORD styleCount, const DWORD* styles) {
  TExtPenObject pen;
  pen.Pen.elpPenStyle = style;
  pen.Pen.elpWidth = width;
  pen.Pen.elpBrushStyle = brush.lbStyle;
  pen.Pen.elpColor = brush.lbColor;
  pen.Pen.elpHatch = brush.lbHatch;
  if ((style & PS_STYLE_MASK) == PS_USERSTYLE) {
    if (styleCount == 0 || styleCount > kMaxPenStyleEntries || styles == nullptr) return nullptr;
    pen.StyleEntries.assign(styles, styles + styleCount);
    pen.Pen.elpNumEntries = styleCount;
  }
  return NewObject(std::move(pen));
}

HGDIOBJ CreateSolidBrush(COLORREF color) { return NewObject(Brush(BS_SOLID, color)); }

HGDIOBJ CreateBrushIndirect(const LOGBRUSH& brush) {
  if (brush.lbStyle != BS_SOLID && brush.lbStyle != BS_NULL && brush.lbStyle != BS_HATCHED) return nullptr;
  return NewObject(brush);
}

HGDIOBJ GetStockObject(int index) {
  static const std::array<HGDIOBJ, kStockObjectCount> stock = MakeStockObjects();
  if (index < 0 || index >= kStockObjectCount) return nullptr;
  return stock[static_cast<std::size_t>(index)];
}

HGDIOBJ CreateBitmapObject(TBitmapPixels pixels) { return NewObject(std::move(pixels)); }

HGDIOBJ DefaultBitmap() {
  static const HGDIOBJ bitmap = NewObject(TBitmapPixels(1, 1, 1, true), true);
  return bitmap;
}

TBitmapPixels* BitmapPixelsOf(const HGDIOBJ& object) {
  if (!IsLiveObject(object)) return nullptr;
  return std::get_if<TBitmapPixels>(&object.Object()->Data);
}

DWORD GetObjectType(const HGDIOBJ& object) {
  if (!IsLiveObject(object)) return 0;
  const auto& data = object.Object()->Data;
  if (std::holds_alternative<LOGPEN>(data)) return OBJ_PEN;
  if (std::holds_alternative<TExtPenObject>(data)) return OBJ_EXTPEN;
  if (std::holds_alternative<LOGBRUSH>(data)) return OBJ_BRUSH;
  if (std::holds_alternative<HFONT>(data)) return OBJ_FONT;
  if (std::holds_alternative<TBitmapPixels>(data)) return OBJ_BITMAP;
  return OBJ_PAL;
}

int GetObjectA(const HGDIOBJ& object, int size, void* buffer) {
  if (!IsLiveObject(object)) return 0;
  const auto& data = object.Object()->Data;
  if (const LOGPEN* pen = std::get_if<LOGPEN>(&data)) return CopyRecord(*pen, size, buffer);
  if (const LOGBRUSH* brush = std::get_if<LOGBRUSH>(&data)) return CopyRecord(*brush, size, buffer);
  if (const TExtPenObject* pen = std::get_if<TExtPenObject>(&data)) {
    const std::size_t entries = pen->StyleEntries.size() * sizeof(DWORD);
    const int needed = static_cast<int>(sizeof(EXTLOGPEN) + entries);
    if (buffer == nullptr) return needed;
    if (size < needed) return 0;
    std::memcpy(buffer, &pen->Pen, sizeof(EXTLOGPEN));
    if (entries != 0) std::memcpy(static_cast<char*>(buffer) + sizeof(EXTLOGPEN), pen->StyleEntries.data(), entries);
    return needed;
  }
  if (const HFONT* font = std::get_if<HFONT>(&data)) {
    if (buffer == nullptr) return static_cast<int>(sizeof(LOGFONTA));
    if (size <= 0) return 0;
    const LOGFONTA narrow = ToLogFontA((*font)->LogFont);
    const int n = std::min(size, static_cast<int>(sizeof(LOGFONTA)));
    std::memcpy(buffer, &narrow, static_cast<std::size_t>(n));
    return n;
  }
  if (const TBitmapPixels* pixels = std::get_if<TBitmapPixels>(&data)) {
    BITMAP bitmap;
    bitmap.bmWidth = pixels->Width();
    bitmap.bmHeight = pixels->Height();
    bitmap.bmWidthBytes = static_cast<LONG>(pixels->Stride());
    bitmap.bmBitsPixel = static_cast<WORD>(pixels->BitsPerPixel());
    return CopyRecord(bitmap, size, buffer);
  }
  const auto& palette = std::get<TPaletteObject>(data);
  const WORD count = static_cast<WORD>(std::min<std::size_t>(palette.Entries.size(), 0xFFFF));
  return CopyRecord(count, size, buffer);
}

HFONT FontOf(const HGDIOBJ& object) {
  if (!IsLiveObject(object)) return nullptr;
  const HFONT* font = std::get_if<HFONT>(&object.Object()->Data);
  return font != nullptr ? *font : nullptr;
}

UINT GetPaletteEntries(const HGDIOBJ& palette, UINT start, UINT count, PALETTEENTRY* entries) {
  if (!IsLiveObject(palette)) return 0;
  const TPaletteObject* p = std::get_if<TPaletteObject>(&palette.Object()->Data);
  if (p == nullptr) return 0;
  const std::size_t size = p->Entries.size();
  if (entries == nullptr) return static_cast<UINT>(size);
  if (start >= size) return 0;
  const std::size_t n = std::min<std::size_t>(count, size - start);
  std::copy_n(p->Entries.begin() + start, n, entries);
  return static_cast<UINT>(n);
}

bool DeleteObject(const HGDIOBJ& object) {
  if (!IsLiveObject(object)) return false;
  TGdiObject* o = object.Object();
  if (!o->Stock) o->DeletePending = true;
  return true;
}

}  // namespace kelvo
