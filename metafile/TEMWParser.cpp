#include "metafile/TEMWParser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "metafile/HatchPattern.h"
#include "metafile/RecordTable.h"
#include "platform/base/Arith.h"
#include "platform/gdi/Affine.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"

namespace kelvo {

namespace {

long double Red(COLORREF c) { return static_cast<long double>(c & 0xFF) / 255; }
long double Green(COLORREF c) { return static_cast<long double>((c >> 8) & 0xFF) / 255; }
long double Blue(COLORREF c) { return static_cast<long double>((c >> 16) & 0xFF) / 255; }

LONG SizeFromBound(LONG bound, long double factor) {
  const std::int64_t size = Round(bound * factor) + 1;
  if (size > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  if (size < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(size);
}

long double Factor(int resolution, int pixelsPerInch) {
  return pixelsPerInch > 0 ? static_cast<long double>(resolution) / pixelsPerInch : 1;
}

// The dash pattern of a pen style; null for the styles that write none.
const char* DashPattern(UINT style) {
  switch (style) {
    case PS_DASH: return "[4 4] 0";
    case PS_DOT: return "[1 1] 0";
    case PS_DASHDOT: return "[4 1 1 1] 0";
    case PS_DASHDOTDOT: return "[4 1 1 1 1 1] 0";
    default: return nullptr;
  }
}

template <class T>
std::optional<T> LogicalObject(const HGDIOBJ& object) {
  T value;
  if (GetObjectA(object, sizeof value, &value) != sizeof value) return std::nullopt;
  return value;
}

// A pen, extended or not, as its logical record gives it.
std::optional<TLogicalPen> LogicalPen(const HGDIOBJ& object) {
  switch (GetObjectType(object)) {
    case OBJ_PEN:
      if (const std::optional<LOGPEN> pen = LogicalObject<LOGPEN>(object)) return TLogicalPen::Of(*pen);
      return std::nullopt;
    case OBJ_EXTPEN: {
      const int size = GetObjectA(object, 0, nullptr);
      if (size < static_cast<int>(sizeof(EXTLOGPEN))) return std::nullopt;
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
      if (GetObjectA(object, size, bytes.data()) != size) return std::nullopt;
      EXTLOGPEN pen;
      std::memcpy(&pen, bytes.data(), sizeof pen);
      std::vector<DWORD> entries((bytes.size() - sizeof pen) / sizeof(DWORD));
      if (!entries.empty()) std::memcpy(entries.data(), bytes.data() + sizeof pen, entries.size() * sizeof(DWORD));
      return TLogicalPen::Of(pen, std::move(entries));
    }
    default: return std::nullopt;
  }
}

// The PDF line cap and join of a pen's end cap and join.
int LineCap(UINT endCap) {
  switch (endCap) {
    case PS_ENDCAP_SQUARE: return 2;
    case PS_ENDCAP_FLAT: return 0;
    default: return 1;
  }
}

int LineJoin(UINT join) {
  switch (join) {
    case PS_JOIN_BEVEL: return 2;
    case PS_JOIN_MITER: return 0;
    default: return 1;
  }
}

// What a restore reads back from the shadow context: the state of the
// level it brought back.
struct TShadowState {
  TMirrorMapping Mapping;
  bool OpaqueBackground = false;
  bool AlternateFill = false;
  COLORREF TextColor = 0;
  COLORREF BkColor = 0;
  UINT TextAlign = 0;
  int Rop2 = R2_COPYPEN;
  float MiterLimit = 10;
  std::optional<TLogicalPen> Pen;
  std::optional<LOGBRUSH> Brush;
  std::optional<LOGFONTA> Font;
};

// An extent or origin the context cannot give stays as Mapping has it.
TShadowState ReadShadowState(HDC dc, const TMirrorMapping& mapping) {
  TShadowState s;
  s.Mapping = mapping;
  s.Mapping.MapMode = GetMapMode(dc);
  GetViewportExtEx(dc, &s.Mapping.ViewportExt);
  GetWindowExtEx(dc, &s.Mapping.WindowExt);
  GetViewportOrgEx(dc, &s.Mapping.ViewportOrg);
  GetWindowOrgEx(dc, &s.Mapping.WindowOrg);
  s.OpaqueBackground = GetBkMode(dc) != TRANSPARENT;
  s.AlternateFill = GetPolyFillMode(dc) == ALTERNATE;
  s.TextColor = GetTextColor(dc);
  s.BkColor = GetBkColor(dc);
  s.TextAlign = GetTextAlign(dc);
  GetMiterLimit(dc, &s.MiterLimit);
  s.Rop2 = GetROP2(dc);
  s.Pen = LogicalPen(GetCurrentObject(dc, OBJ_PEN));
  s.Brush = LogicalObject<LOGBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
  s.Font = LogicalObject<LOGFONTA>(GetCurrentObject(dc, OBJ_FONT));
  return s;
}

}  // namespace

TEMWParser::TEMWParser(TPDFPage& page)
    : page_(page),
      scratchMetafile_(std::make_unique<TMetafile>()),
      pageClip_(page),
      shadowContext_(nullptr, &DeleteDC) {
  TPDFDocument& document = page.Owner();
  const HDC reference = document.ReferenceDC();
  factorX_ = Factor(document.Resolution(), GetDeviceCaps(reference, LOGPIXELSX));
  factorY_ = Factor(document.Resolution(), GetDeviceCaps(reference, LOGPIXELSY));
  scratchCanvas_ = std::make_unique<TMetafileCanvas>(*scratchMetafile_, reference);
  shadowContext_.reset(CreateCompatibleDC(reference));
}

TEMWParser::~TEMWParser() {
  scratchCanvas_.reset();
  scratchMetafile_.reset();
}

void TEMWParser::LoadMetafile(const TMetafile& metafile) { metafile_ = &metafile; }

TPoint TEMWParser::GetMetafileSize() const {
  if (metafile_ == nullptr) return {0, 0};
  const ENHMETAHEADER header = metafile_->Header();
  return {SizeFromBound(header.rclBounds.right, factorX_), SizeFromBound(header.rclBounds.bottom, factorY_)};
}

void TEMWParser::Execute() {
  if (metafile_ == nullptr) return;
  const ENHMETAHEADER header = metafile_->Header();
  handleCount_ = header.nHandles;
  handles_.assign(static_cast<std::size_t>(handleCount_), nullptr);

  *scratchMetafile_ = TMetafile();
  shadowDC_ = shadowContext_.get();
  SetGraphicsMode(shadowDC_, GM_ADVANCED);
  ownTransform_.Reset();
  dcKeepsTransform_ = kelvo::SetWorldTransform(shadowDC_, ownTransform_.Current());
  GetObjectA(GetCurrentObject(shadowDC_, OBJ_FONT), sizeof text_.Font, &text_.Font);

  TakeTransform(XFORM{});
  ResetTextSpacing();
  ResetState();
  TakeDefaultPenAndBrush();

  EnumEnhMetaFile(*metafile_, [this](const TEmfRecord& record) { return EnumRecordProc(record); });

  // Slot 0 is the metafile's own index.
  for (std::size_t i = 1; i < handles_.size(); ++i) DeleteObject(handles_[i]);
  handles_.clear();
  handles_.shrink_to_fit();
  page_.SetBaseLine(false);
  ResetTextSpacing();
}

void TEMWParser::ResetTextSpacing() {
  page_.SetHorizontalScaling(100);
  page_.SetCharacterSpacing(0);
  page_.SetWordSpacing(0);
}

bool TEMWParser::EnumRecordProc(const TEmfRecord& record) {
  DispatchRecord(record);
  return true;
}

void TEMWParser::DispatchRecord(const TEmfRecord& record) {
  if (clipOutOfStep_ && !page_.PathPending()) SyncClip();
  const TRecordEntry* entry = FindRecordEntry(record.Type());
  const bool isText = entry != nullptr && entry->IsText;
  if (path_.InPath && isText) return;
  if (textMode_ && (entry == nullptr || !entry->KeepsTextMode)) SetTextMode(false);
  if (isText) SetTextMode(true);
  if (entry == nullptr || entry->Handler == nullptr || record.Size() < entry->MinSize()) return;
  // A path stays in the device context until a path record paints or drops
  // it: whatever the records in between draw goes beside it, and their own
  // paths leave it as it is.
  const bool buildsPath =
      entry->PathRole == TPathRole::Path || (entry->PathRole == TPathRole::Figure && path_.InPath);
  if (buildsPath || !page_.HoldsPath()) {
    entry->Handler(*this, record);
  } else {
    page_.DrawBesidePath([this, entry, &record] { entry->Handler(*this, record); });
  }
}

void TEMWParser::ResetState() {
  text_.OpaqueBackground = true;
  brush_.AlternateFill = true;
  text_.VerticalAlign = 0;
  text_.HorizontalAlign = 0;
  text_.UpdateCP = false;
  clip_.Region = {};
  savedClips_.clear();
  clipOutOfStep_ = false;
  path_.InPath = false;
  path_.ArcCounterClockwise = true;
  world_.ScaleX = 1;
  world_.ScaleY = 1;
  world_.M12 = 0;
  world_.M21 = 0;
  stateDirty_ = true;
  mapping_.MapMode = MM_TEXT;
  brush_.Hollow = false;
  world_.OffsetX = 0;
  world_.OffsetY = 0;
  path_.CurrentPos = {0, 0};
  mapping_.ViewportExt = {1, 1};
  mapping_.WindowExt = {1, 1};
  lastFillColor_ = 0;
  HDC screen = GetDC(nullptr);
  text_.Background = GetBkColor(screen);
  ReleaseDC(nullptr, screen);
}

TRealPoint TEMWParser::MapPoint(long double x, long double y) const {
  const long double dx = mapping_.LogicalToDeviceX(x);
  const long double dy = mapping_.LogicalToDeviceY(y);
  if (world_.AxisAligned()) {
    return RealPoint(dx * world_.ScaleX * factorX_ + world_.OffsetX, dy * world_.ScaleY * factorY_ + world_.OffsetY);
  }
  return RealPoint((dx * world_.ScaleX + dy * world_.M21) * factorX_ + world_.OffsetX,
                   (dx * world_.M12 + dy * world_.ScaleY) * factorY_ + world_.OffsetY);
}

long double TEMWParser::MapX(bool mapped, long double x) const {
  if (!mapped) return x * factorX_;
  return mapping_.LogicalToDeviceX(x) * world_.ScaleX * factorX_ + world_.OffsetX;
}

long double TEMWParser::MapY(bool mapped, long double y) const {
  if (!mapped) return y * factorY_;
  return mapping_.LogicalToDeviceY(y) * world_.ScaleY * factorY_ + world_.OffsetY;
}

// The sign of the determinant of the mapping's linear part.
bool TEMWParser::MappingMirrors() const {
  const TRealPoint o = MapPoint(0, 0);
  const TRealPoint x = MapPoint(1, 0);
  const TRealPoint y = MapPoint(0, 1);
  return (x.x - o.x) * (y.y - o.y) - (x.y - o.y) * (y.x - o.x) < 0;
}

// ---- State records

void TEMWParser::SetMapMode(int mode) {
  mapping_.MapMode = mode;
  stateDirty_ = true;
  kelvo::SetMapMode(shadowDC_, mode);
}

void TEMWParser::SetWindowExt(const SIZEL& extent) {
  if (extent.cx == 0 || extent.cy == 0) return;
  mapping_.WindowExt = extent;
  SetWindowExtEx(shadowDC_, extent.cx, extent.cy, nullptr);
}

void TEMWParser::SetWindowOrg(const POINTL& origin) {
  mapping_.WindowOrg = origin;
  SetWindowOrgEx(shadowDC_, origin.x, origin.y, nullptr);
}

void TEMWParser::SetViewportExt(const SIZEL& extent) {
  if (extent.cx == 0 || extent.cy == 0) return;
  mapping_.ViewportExt = extent;
  SetViewportExtEx(shadowDC_, extent.cx, extent.cy, nullptr);
}

void TEMWParser::SetViewportOrg(const POINTL& origin) {
  mapping_.ViewportOrg = origin;
  SetViewportOrgEx(shadowDC_, origin.x, origin.y, nullptr);
}

void TEMWParser::SetBkMode(int mode) {
  text_.OpaqueBackground = mode != TRANSPARENT;
  kelvo::SetBkMode(shadowDC_, mode);
}

void TEMWParser::SetPolyFillMode(int mode) {
  brush_.AlternateFill = mode == ALTERNATE;
  kelvo::SetPolyFillMode(shadowDC_, mode);
}

void TEMWParser::SetStretchBltMode(int mode) { kelvo::SetStretchBltMode(shadowDC_, mode); }

void TEMWParser::SetTextAlign(UINT align) {
  text_.TakeAlign(align);
  kelvo::SetTextAlign(shadowDC_, align);
}

void TEMWParser::SetTextColor(COLORREF color) {
  text_.Color = color;
  kelvo::SetTextColor(shadowDC_, color);
  if (textMode_) ApplyTextColor();
}

void TEMWParser::SetBkColor(COLORREF color) {
  text_.Background = color;
  kelvo::SetBkColor(shadowDC_, color);
}

void TEMWParser::SetROP2(int mode) {
  if (kelvo::SetROP2(shadowDC_, mode) != 0) TakeMixMode(mode);
}

// The colours are written again where the mode paints them differently.
void TEMWParser::TakeMixMode(int mode) {
  const COLORREF stroke = MixedColor(pen_.Color);
  rop2_ = mode;
  if (MixedColor(pen_.Color) != stroke) ApplyPenColor();
  if (!textMode_) ApplyBrushColor(true);
}

COLORREF TEMWParser::MixedColor(COLORREF color) const {
  ResolvePaletteIndex(color);
  switch (rop2_) {
    case R2_BLACK: return RGB(0, 0, 0);
    case R2_WHITE: return RGB(255, 255, 255);
    case R2_NOTCOPYPEN: return ~color & 0x00FFFFFF;
    default: return color;
  }
}

COLORREF TEMWParser::PatternColor() const {
  COLORREF color = brush_.Color;
  ResolvePaletteIndex(color);
  return color;
}

void TEMWParser::SetArcDirection(int direction) { path_.ArcCounterClockwise = direction == AD_COUNTERCLOCKWISE; }

// The translator keeps its own transform stack only when the shadow context
// refuses transforms. A save the context refuses (it has a depth limit) is
// not mirrored either, so that both stacks stay level.
void TEMWParser::SaveDC() {
  if (kelvo::SaveDC(shadowDC_) == 0) return;
  if (!dcKeepsTransform_) ownTransform_.Save();
  savedClips_.push_back(clip_.Region);
}

// The clip follows the shadow context's rule for which level a restore
// brings back (counted back when negative, by number from 1 when positive).
void TEMWParser::RestoreDC(int relative) {
  const long long depth = static_cast<long long>(savedClips_.size());
  const long long level = relative > 0 ? relative : depth + relative + 1;
  if (kelvo::RestoreDC(shadowDC_, relative) && level >= 1 && level <= depth) {
    clip_.Region = savedClips_[static_cast<std::size_t>(level - 1)];
    savedClips_.resize(static_cast<std::size_t>(level - 1));
  }
  if (dcKeepsTransform_) {
    XFORM world;
    if (GetWorldTransform(shadowDC_, world)) TakeTransform(world);
  } else if (ownTransform_.Restore(relative)) {
    TakeTransform(ownTransform_.Current());
  }
  TakeShadowState();
}

void TEMWParser::TakeShadowState() {
  const TShadowState s = ReadShadowState(shadowDC_, mapping_);
  mapping_ = s.Mapping;
  text_.OpaqueBackground = s.OpaqueBackground;
  text_.Color = s.TextColor;
  if (textMode_) ApplyTextColor();
  text_.Background = s.BkColor;
  brush_.AlternateFill = s.AlternateFill;

  // A "Q" that closes a clip level takes back the colours, width and dash
  // written inside it: the pen and brush in force are written again, so
  // that the state read back below is compared with what the page has.
  SyncClip();

  miterLimit_ = s.MiterLimit;
  page_.SetMiterLimit(miterLimit_);
  TakeMixMode(s.Rop2);
  if (s.Pen) TakePen(*s.Pen);
  if (s.Brush) TakeBrush(*s.Brush);
  if (s.Font) TakeFont(*s.Font);
  text_.TakeAlign(s.TextAlign);
}

// A transform with a value that is not a number or infinite is refused by
// GDI; taking it over would put such values into the page's coordinates.
void TEMWParser::SetWorldTransform(const XFORM& xform) {
  if (!IsFiniteXform(xform)) return;
  TakeTransform(xform);
  if (dcKeepsTransform_) {
    kelvo::SetWorldTransform(shadowDC_, xform);
  } else {
    ownTransform_.Set(xform);
  }
}

void TEMWParser::ModifyWorldTransform(const XFORM& xform, DWORD mode) {
  if (!IsFiniteXform(xform)) return;
  if (dcKeepsTransform_) {
    kelvo::ModifyWorldTransform(shadowDC_, xform, mode);
    XFORM world;
    if (GetWorldTransform(shadowDC_, world)) TakeTransform(world);
  } else if (ownTransform_.Modify(xform, mode)) {
    TakeTransform(ownTransform_.Current());
  }
}

// ---- Objects

HGDIOBJ* TEMWParser::Slot(DWORD index) {
  if (index >= handles_.size()) return nullptr;
  return &handles_[index];
}

void TEMWParser::SelectObject(DWORD index) {
  if ((index & ENHMETA_STOCK_OBJECT) != 0) {
    SelectStockObject(index & ~ENHMETA_STOCK_OBJECT);
    return;
  }
  const HGDIOBJ* slot = Slot(index);
  if (slot == nullptr) return;
  const HGDIOBJ object = *slot;
  kelvo::SelectObject(shadowDC_, object);
  switch (GetObjectType(object)) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      if (const std::optional<TLogicalPen> pen = LogicalPen(object)) TakePen(*pen);
      break;
    case OBJ_BRUSH:
      if (const std::optional<LOGBRUSH> brush = LogicalObject<LOGBRUSH>(object)) TakeBrush(*brush);
      break;
    case OBJ_FONT:
      if (const std::optional<LOGFONTA> font = LogicalObject<LOGFONTA>(object)) TakeFont(*font);
      break;
    default: break;
  }
}

// The stock brushes and pens are taken whatever was selected before; the
// stock fonts are shown in Arial, at the size and style of the font
// selected before.
void TEMWParser::SelectStockObject(DWORD index) {
  const HGDIOBJ stock = GetStockObject(static_cast<int>(index));
  kelvo::SelectObject(shadowDC_, stock);
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
      if (const std::optional<LOGBRUSH> brush = LogicalObject<LOGBRUSH>(stock)) {
        brush_.Color = brush->lbColor;
        brush_.Hollow = brush->lbStyle == BS_NULL;
        brush_.Style = brush->lbStyle;
        brush_.Hatch = brush->lbHatch;
        if (!textMode_) ApplyBrushColor(true);
      }
      break;
    case WHITE_PEN:
    case BLACK_PEN:
      if (const std::optional<LOGPEN> pen = LogicalObject<LOGPEN>(stock)) {
        pen_.Color = pen->lopnColor;
        ApplyPenColor();
        TakePenShape(TLogicalPen::Of(*pen));
        ApplyLineWidth();
      }
      break;
    case NULL_PEN: pen_.Style = PS_NULL; break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
      std::fill(std::begin(text_.Font.lfFaceName), std::end(text_.Font.lfFaceName), '\0');
      std::memcpy(text_.Font.lfFaceName, "Arial", 5);
      stateDirty_ = true;
      break;
    default: break;
  }
}

void TEMWParser::TakePen(const TLogicalPen& pen) {
  if (pen.Color != pen_.Color) {
    pen_.Color = pen.Color;
    ApplyPenColor();
  }
  const long double width = pen_.Width;
  TakePenShape(pen);
  if (pen_.Width != width) ApplyLineWidth();
}

// Zero-width and cosmetic pens are one device pixel wide whatever the
// mapping; a geometric pen's width and style entries are logical units.
// Widths are kept as magnitudes: a mirroring world transform or map mode
// must not give the page a negative line width. The page compares the
// dash, caps and joins with what it has written, so a pen of the same
// shape writes none of them again.
void TEMWParser::TakePenShape(const TLogicalPen& pen) {
  const long double logicalUnit = std::fabs(ScaleFactorX() * world_.WidthScale());
  pen_.Style = pen.Style;
  pen_.Width = pen.Geometric ? std::fabs(logicalUnit * pen.Width) : 1;
  pen_.EndCap = pen.EndCap;
  pen_.Join = pen.Join;
  pen_.StyleEntries = pen.StyleEntries;
  pen_.StyleUnit = pen.Geometric ? logicalUnit : 1;
  ApplyPenDash();
  ApplyPenEnds();
}

void TEMWParser::TakeBrush(const LOGBRUSH& brush) {
  if (brush.lbColor != brush_.Color) {
    brush_.Color = brush.lbColor;
    if (!textMode_) ApplyBrushColor(true);
  }
  brush_.Hollow = brush.lbStyle == BS_NULL;
  brush_.Style = brush.lbStyle;
  brush_.Hatch = brush.lbHatch;
}

void TEMWParser::TakeFont(const LOGFONTA& font) {
  if (text_.TakeFont(font)) stateDirty_ = true;
}

// A device context starts with a black one-pixel pen and a white brush:
// shapes drawn before any selection are white with a black outline, not
// filled black.
void TEMWParser::TakeDefaultPenAndBrush() {
  if (const std::optional<LOGPEN> pen = LogicalObject<LOGPEN>(GetStockObject(BLACK_PEN))) {
    TakePen(TLogicalPen::Of(*pen));
  }
  if (const std::optional<LOGBRUSH> brush = LogicalObject<LOGBRUSH>(GetStockObject(WHITE_BRUSH))) TakeBrush(*brush);
}

// ---- Colours and widths

void TEMWParser::ResolvePaletteIndex(COLORREF& color) {
  const bool paletteIndex = (color >> 24) == 1 && ((color >> 8) & 0xFFFF) == 0 && (color & 0xFF) < 20;
  if (!paletteIndex) return;
  PALETTEENTRY entry;
  if (GetPaletteEntries(GetStockObject(DEFAULT_PALETTE), color & 0xFF, 1, &entry) != 1) return;
  color = RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

void TEMWParser::ApplyFillColor(COLORREF color, bool onlyIfChanged) {
  ResolvePaletteIndex(color);
  if (onlyIfChanged && lastFillColor_ == color) return;
  lastFillColor_ = color;
  page_.SetRGBFillColor(Red(color), Green(color), Blue(color));
}

void TEMWParser::ApplyStrokeColor(COLORREF color) {
  ResolvePaletteIndex(color);
  page_.SetRGBStrokeColor(Red(color), Green(color), Blue(color));
}

// Pens and brushes paint under the mix mode; text does not.
void TEMWParser::ApplyBrushColor(bool onlyIfChanged) {
  ResolvePaletteIndex(brush_.Color);
  ApplyFillColor(MixedColor(brush_.Color), onlyIfChanged);
}

void TEMWParser::ApplyPenColor() {
  ResolvePaletteIndex(pen_.Color);
  ApplyStrokeColor(MixedColor(pen_.Color));
}

// Text and background colours in palette-index form are resolved like pen
// and brush colours, so that they show the palette's colour rather than
// their index byte.
void TEMWParser::ApplyTextColor() {
  ResolvePaletteIndex(text_.Color);
  if (lastFillColor_ == text_.Color && !stateDirty_) return;
  ApplyFillColor(text_.Color, false);
}

void TEMWParser::ApplyBackgroundColor() {
  ResolvePaletteIndex(text_.Background);
  ApplyFillColor(text_.Background, true);
}

void TEMWParser::ApplyBrushFill() {
  if (brush_.Style == BS_HATCHED) ApplyHatchFill(brush_.Color, brush_.Hatch);
}

// The page keeps one pattern per hatch, colour and background. The fill is
// no colour afterwards, so the next colour is written whatever it is.
bool TEMWParser::ApplyHatchFill(COLORREF color, DWORD hatch) {
  const auto rgb = [](COLORREF c) { return TRGBColor{Red(c), Green(c), Blue(c)}; };
  ResolvePaletteIndex(color);
  std::optional<TRGBColor> background;
  if (text_.OpaqueBackground) {
    ResolvePaletteIndex(text_.Background);
    background = rgb(text_.Background);
  }
  const std::optional<TTilingPattern> pattern =
      HatchPattern(hatch, MapX(false, 1), MapY(false, 1), rgb(MixedColor(color)), background);
  if (!pattern) return false;
  page_.SetFillPattern(page_.TilingPattern(*pattern));
  lastFillColor_ = CLR_INVALID;
  return true;
}

// The page compares with the pattern in force, so after a "Q" this writes
// only when the restored level's pattern is not the pen's. A user style's
// entries alternate dash and gap; PS_ALTERNATE sets every other pixel.
void TEMWParser::ApplyPenDash() {
  switch (pen_.Style) {
    case PS_SOLID:
    case PS_INSIDEFRAME: page_.NoDash(); break;
    case PS_ALTERNATE: page_.SetDashLengths({factorX_, factorX_}); break;
    case PS_USERSTYLE: {
      std::vector<long double> lengths;
      bool anyLength = false;
      for (DWORD entry : pen_.StyleEntries) {
        lengths.push_back(factorX_ * pen_.StyleUnit * entry);
        anyLength = anyLength || entry != 0;
      }
      // A pattern of no length at all is no pattern (nor one a reader takes).
      if (anyLength) {
        page_.SetDashLengths(lengths);
      } else {
        page_.NoDash();
      }
      break;
    }
    default:
      if (const char* pattern = DashPattern(pen_.Style)) page_.SetDash(pattern);
      break;
  }
}

// Ends and joins show only on a pen wider than one pixel; a thinner one is
// drawn with butt ends and mitred joins, so that its dashes and dots keep
// their lengths.
void TEMWParser::ApplyPenEnds() {
  const bool wide = pen_.Width > 1;
  page_.SetLineCap(wide ? LineCap(pen_.EndCap) : 0);
  page_.SetLineJoin(wide ? LineJoin(pen_.Join) : 0);
  page_.SetMiterLimit(miterLimit_);
}

void TEMWParser::SetMiterLimit(float limit) {
  if (!kelvo::SetMiterLimit(shadowDC_, limit, nullptr)) return;
  miterLimit_ = limit;
  page_.SetMiterLimit(miterLimit_);
}

void TEMWParser::ApplyLineWidth() { page_.SetLineWidth(factorX_ * pen_.Width); }

void TEMWParser::SetTextMode(bool value) {
  if (textMode_ == value) return;
  textMode_ = value;
  if (!value) ApplyBrushColor(true);
}

// ---- Clipping and paths

// A path object admits no clip operator: while a path is being built the
// page's clip waits, and is brought into step before the path is painted
// or taken (ClipBeforePendingPath), or once no path is pending.
void TEMWParser::SyncClip() {
  if (page_.PathPending()) {
    clipOutOfStep_ = true;
    return;
  }
  WritePageClip();
}

void TEMWParser::ClipBeforePendingPath() {
  if (clipOutOfStep_) page_.BeforePendingPath([this] { WritePageClip(); });
}

void TEMWParser::WritePageClip() {
  pageClip_.Sync(clip_.Region, savedClips_.size(), [this] { WriteStateAfterClose(); });
  clipOutOfStep_ = false;
}

void TEMWParser::WriteStateAfterClose() {
  stateDirty_ = true;
  ApplyPenColor();
  if (textMode_) {
    ApplyTextColor();
  } else {
    ApplyBrushColor(false);
  }
  ApplyPenDash();
  ApplyPenEnds();
  ApplyLineWidth();
}

void TEMWParser::ClipWith(unsigned mode, bool evenOdd, const std::function<void()>& draw) {
  auto part = std::make_shared<TClipPart>();
  part->Path = page_.BuildPath(draw);
  // A part that encloses nothing is a path of no area, not no path.
  if (part->Path.empty()) part->Path = page_.BuildPath([this] { page_.Rectangle(0, 0, 0, 0); });
  part->EvenOdd = evenOdd;
  clip_.Region = clip_.Region.Combined(mode, std::move(part));
  SyncClip();
}

bool TEMWParser::ClipWithPendingPath(unsigned mode, bool evenOdd) {
  if (!page_.PathPending()) return false;
  ClipBeforePendingPath();
  auto part = std::make_shared<TClipPart>();
  part->Path = page_.TakePendingPath();
  part->EvenOdd = evenOdd;
  clip_.Region = clip_.Region.Combined(mode, std::move(part));
  SyncClip();
  return true;
}

void TEMWParser::RemoveClip() {
  clip_.Region = {};
  SyncClip();
}

void TEMWParser::SetInPath(bool value) {
  path_.InPath = value;
  if (!value) return;
  const TRealPoint start = MapPoint(path_.CurrentPos.X, path_.CurrentPos.Y);
  page_.MoveTo(start.x, start.y);
}

}  // namespace kelvo
