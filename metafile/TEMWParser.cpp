#include "metafile/TEMWParser.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "metafile/RecordTable.h"
#include "platform/base/Arith.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"

namespace kelvo {

namespace {

long double Red(COLORREF c) { return static_cast<long double>(c & 0xFF) / 255; }
long double Green(COLORREF c) { return static_cast<long double>((c >> 8) & 0xFF) / 255; }
long double Blue(COLORREF c) { return static_cast<long double>((c >> 16) & 0xFF) / 255; }

// Viewport over window extent; a zero window extent (only a translator
// that has not run yet has one) counts as 1.
long double ExtentRatio(int viewport, int window) {
  return window != 0 ? static_cast<long double>(viewport) / window : 1;
}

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

}  // namespace

TEMWParser::TEMWParser(TPDFPage& page)
    : Page(page),
      ScratchMetafile(std::make_unique<TMetafile>()),
      shadowContext_(nullptr, &DeleteDC) {
  TPDFDocument& document = page.Owner();
  const HDC reference = document.ReferenceDC();
  FactorX = Factor(document.Resolution(), GetDeviceCaps(reference, LOGPIXELSX));
  FactorY = Factor(document.Resolution(), GetDeviceCaps(reference, LOGPIXELSY));
  ScratchCanvas = std::make_unique<TMetafileCanvas>(*ScratchMetafile, reference);
  shadowContext_.reset(CreateCompatibleDC(reference));
}

TEMWParser::~TEMWParser() {
  ScratchCanvas.reset();
  ScratchMetafile.reset();
}

void TEMWParser::LoadMetafile(const TMetafile& metafile) { MetafileHandle = &metafile; }

TPoint TEMWParser::GetMetafileSize() const {
  if (MetafileHandle == nullptr) return {0, 0};
  const ENHMETAHEADER header = MetafileHandle->Header();
  return {SizeFromBound(header.rclBounds.right, FactorX), SizeFromBound(header.rclBounds.bottom, FactorY)};
}

void TEMWParser::Execute() {
  if (MetafileHandle == nullptr) return;
  const ENHMETAHEADER header = MetafileHandle->Header();
  HandleCount = header.nHandles;
  Handles.assign(static_cast<std::size_t>(HandleCount), nullptr);

  *ScratchMetafile = TMetafile();
  ShadowDC = shadowContext_.get();
  SetGraphicsMode(ShadowDC, GM_ADVANCED);
  Transform = XFORM{};
  DCKeepsTransform = SetWorldTransform(ShadowDC, Transform);
  GetObjectA(GetCurrentObject(ShadowDC, OBJ_FONT), sizeof LogFont, &LogFont);

  WorldScaleX = 1;
  WorldScaleY = 1;
  WorldOffsetX = 0;
  WorldOffsetY = 0;
  TransformDepth = 0;
  TransformStack.clear();
  ResetTextSpacing();
  ResetState();
  TakeDefaultPenAndBrush();

  EnumEnhMetaFile(*MetafileHandle, [this](const TEmfRecord& record) { return EnumRecordProc(record); });

  // Slot 0 is the metafile's own index.
  for (std::size_t i = 1; i < Handles.size(); ++i) DeleteObject(Handles[i]);
  Handles.clear();
  Handles.shrink_to_fit();
  TransformStack.clear();
  TransformStack.shrink_to_fit();
  Page.SetBaseLine(false);
  ResetTextSpacing();
}

void TEMWParser::ResetTextSpacing() {
  Page.SetHorizontalScaling(100);
  Page.SetCharacterSpacing(0);
  Page.SetWordSpacing(0);
}

bool TEMWParser::EnumRecordProc(const TEmfRecord& record) {
  DispatchRecord(record);
  return true;
}

void TEMWParser::DispatchRecord(const TEmfRecord& record) {
  const TRecordEntry* entry = FindRecordEntry(record.Type());
  const bool isText = entry != nullptr && entry->IsText;
  if (InPath && isText) return;
  if (TextMode && (entry == nullptr || !entry->KeepsTextMode)) SetTextMode(false);
  if (isText) SetTextMode(true);
  if (entry == nullptr || entry->Handler == nullptr || record.Size() < entry->MinSize) return;
  entry->Handler(*this, record);
}

void TEMWParser::ResetState() {
  OpaqueBackground = true;
  AlternateFill = true;
  VerticalAlign = 0;
  HorizontalAlign = 0;
  UpdateCP = false;
  ClipActive = false;
  InPath = false;
  ArcCounterClockwise = true;
  WorldScaleX = 1;
  WorldScaleY = 1;
  StateDirty = true;
  MapMode = MM_TEXT;
  BrushHollow = false;
  WorldOffsetX = 0;
  WorldOffsetY = 0;
  CurrentPos = {0, 0};
  ViewportExtX = 1;
  WindowExtX = 1;
  ViewportExtY = 1;
  WindowExtY = 1;
  LastFillColor = 0;
  HDC screen = GetDC(nullptr);
  BackgroundColor = GetBkColor(screen);
  ReleaseDC(nullptr, screen);
}

long double TEMWParser::LogicalToDeviceX(long double x) const {
  if (MapMode == MM_ISOTROPIC || MapMode == MM_ANISOTROPIC) {
    return (x - WindowOrgX) * ExtentRatio(ViewportExtX, WindowExtX) + ViewportOrgX;
  }
  return x + ViewportOrgX;
}

long double TEMWParser::LogicalToDeviceY(long double y) const {
  if (MapMode == MM_ISOTROPIC || MapMode == MM_ANISOTROPIC) {
    return (y - WindowOrgY) * ExtentRatio(ViewportExtY, WindowExtY) + ViewportOrgY;
  }
  return y + ViewportOrgY;
}

long double TEMWParser::MapX(bool mapped, long double x) const {
  if (!mapped) return x * FactorX;
  return LogicalToDeviceX(x) * WorldScaleX * FactorX + WorldOffsetX;
}

long double TEMWParser::MapY(bool mapped, long double y) const {
  if (!mapped) return y * FactorY;
  return LogicalToDeviceY(y) * WorldScaleY * FactorY + WorldOffsetY;
}

long double TEMWParser::ScaleFactorX() const {
  return MapMode == MM_TEXT ? 1 : std::fabs(ExtentRatio(ViewportExtX, WindowExtX));
}

long double TEMWParser::ScaleFactorY() const {
  return MapMode == MM_TEXT ? 1 : std::fabs(ExtentRatio(ViewportExtY, WindowExtY));
}

void TEMWParser::ResolvePaletteIndex(COLORREF& color) {
  const bool paletteIndex = (color >> 24) == 1 && ((color >> 8) & 0xFFFF) == 0 && (color & 0xFF) < 20;
  if (!paletteIndex) return;
  PALETTEENTRY entry;
  if (GetPaletteEntries(GetStockObject(DEFAULT_PALETTE), color & 0xFF, 1, &entry) != 1) return;
  color = RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

void TEMWParser::ApplyBrushColor(bool onlyIfChanged) {
  ResolvePaletteIndex(BrushColor);
  if (onlyIfChanged && LastFillColor == BrushColor) return;
  LastFillColor = BrushColor;
  Page.SetRGBFillColor(Red(BrushColor), Green(BrushColor), Blue(BrushColor));
}

void TEMWParser::ApplyPenColor() {
  ResolvePaletteIndex(PenColor);
  Page.SetRGBStrokeColor(Red(PenColor), Green(PenColor), Blue(PenColor));
}

// Text and background colours in palette-index form are resolved like pen
// and brush colours, so that they show the palette's colour rather than
// their index byte.
void TEMWParser::ApplyTextColor() {
  ResolvePaletteIndex(TextColor);
  if (LastFillColor == TextColor && !StateDirty) return;
  LastFillColor = TextColor;
  Page.SetRGBFillColor(Red(TextColor), Green(TextColor), Blue(TextColor));
}

void TEMWParser::ApplyBackgroundColor() {
  ResolvePaletteIndex(BackgroundColor);
  if (LastFillColor == BackgroundColor) return;
  LastFillColor = BackgroundColor;
  Page.SetRGBFillColor(Red(BackgroundColor), Green(BackgroundColor), Blue(BackgroundColor));
}

void TEMWParser::SetTextMode(bool value) {
  if (TextMode == value) return;
  TextMode = value;
  if (!value) ApplyBrushColor(true);
}

// Widths are kept as magnitudes: a mirroring world transform or map mode
// must not give the page a negative line width.
void TEMWParser::TakePen(const LOGPEN& pen) {
  if (pen.lopnColor != PenColor) {
    PenColor = pen.lopnColor;
    ApplyPenColor();
  }
  if (pen.lopnStyle != PenStyle) {
    PenStyle = pen.lopnStyle;
    ApplyPenDash();
  }
  const long double width = std::fabs(ScaleFactorX() * (pen.lopnWidth.x * WorldScaleX));
  if (PenWidth != width) {
    PenWidth = pen.lopnWidth.x == 0 ? std::fabs(ScaleFactorX() * WorldScaleX) : width;
    Page.SetLineWidth(FactorX * PenWidth);
  }
}

// The page compares with the pattern in force, so after a "Q" this writes
// only when the restored level's pattern is not the pen's.
void TEMWParser::ApplyPenDash() {
  if (PenStyle == PS_SOLID || PenStyle == PS_INSIDEFRAME) {
    Page.NoDash();
  } else if (const char* pattern = DashPattern(PenStyle)) {
    Page.SetDash(pattern);
  }
}

// A device context starts with a black one-pixel pen and a white brush:
// shapes drawn before any selection are white with a black outline, not
// filled black.
void TEMWParser::TakeDefaultPenAndBrush() {
  LOGPEN pen;
  if (GetObjectA(GetStockObject(BLACK_PEN), sizeof pen, &pen) == sizeof pen) TakePen(pen);
  // The stock pen's width is 0, one device pixel, which the width rule
  // takes only on a change; the default pen draws, so its width is set here.
  PenWidth = std::fabs(ScaleFactorX() * WorldScaleX);
  Page.SetLineWidth(FactorX * PenWidth);
  LOGBRUSH brush;
  if (GetObjectA(GetStockObject(WHITE_BRUSH), sizeof brush, &brush) == sizeof brush) TakeBrush(brush);
}

void TEMWParser::TakeBrush(const LOGBRUSH& brush) {
  if (brush.lbColor != BrushColor) {
    BrushColor = brush.lbColor;
    if (!TextMode) ApplyBrushColor(true);
  }
  BrushHollow = brush.lbStyle == BS_NULL;
}

void TEMWParser::TakeFont(const LOGFONTA& font) {
  const bool sameFace = std::memcmp(font.lfFaceName, LogFont.lfFaceName, LF_FACESIZE) == 0;
  const bool sameLook = sameFace && font.lfWeight == LogFont.lfWeight && font.lfItalic == LogFont.lfItalic &&
                        font.lfUnderline == LogFont.lfUnderline && font.lfStrikeOut == LogFont.lfStrikeOut &&
                        font.lfCharSet == LogFont.lfCharSet && font.lfHeight == LogFont.lfHeight;
  if (!sameLook) {
    LogFont = font;
    StateDirty = true;
  } else if (font.lfEscapement != LogFont.lfEscapement || font.lfOrientation != LogFont.lfOrientation) {
    LogFont = font;
  }
}

void TEMWParser::TakeTextAlign(UINT align) {
  switch (align & 6) {
    case TA_LEFT: HorizontalAlign = 0; break;
    case TA_RIGHT: HorizontalAlign = 2; break;
    case TA_CENTER: HorizontalAlign = 1; break;
    default: break;
  }
  switch (align & 24) {
    case TA_TOP: VerticalAlign = 0; break;
    case TA_BOTTOM: VerticalAlign = 2; break;
    case TA_BASELINE: VerticalAlign = 1; break;
    default: break;
  }
  UpdateCP = (align & TA_UPDATECP) != 0;
}

void TEMWParser::TakeTransform(const XFORM& x) {
  WorldScaleX = x.eM11;
  WorldScaleY = x.eM22;
  WorldOffsetX = FactorX * x.eDx;
  WorldOffsetY = FactorY * x.eDy;
}

void TEMWParser::SetInPath(bool value) {
  InPath = value;
  if (value) Page.MoveTo(MapX(true, CurrentPos.X), MapY(true, CurrentPos.Y));
}

HGDIOBJ* TEMWParser::Slot(DWORD index) {
  if (index >= Handles.size()) return nullptr;
  return &Handles[index];
}

bool MultiplyTransform(const XFORM& a, const XFORM& b, XFORM& r) {
  const TAffine product = TAffine::FromXform(a).Then(TAffine::FromXform(b));
  if (!product.FitsXform()) return false;
  r = product.ToXform();
  return true;
}

}  // namespace kelvo
