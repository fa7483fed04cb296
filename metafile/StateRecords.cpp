#include "metafile/StateRecords.h"

#include "core/TPDFPage.h"
#include "metafile/TEMWParser.h"
#include "platform/gdi/Affine.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfLayout.h"

namespace kelvo {

namespace {

int Mode(const TEmfRecord& record) { return record.I32(TEmrSetMapMode::iMode); }

}  // namespace

// GDI refuses an extent of zero, and so does the mirror: the mapping
// divides by the window extent.
void HandleSetWindowExtEx(TEMWParser& parser, const TEmfRecord& record) {
  const SIZEL extent = record.Size32(TEmrSetWindowExtEx::szlExtent);
  if (extent.cx == 0 || extent.cy == 0) return;
  parser.WindowExtX = extent.cx;
  parser.WindowExtY = extent.cy;
  SetWindowExtEx(parser.ShadowDC, extent.cx, extent.cy, nullptr);
}

void HandleSetWindowOrgEx(TEMWParser& parser, const TEmfRecord& record) {
  const POINTL origin = record.Point(TEmrSetWindowOrgEx::ptlOrigin);
  parser.WindowOrgX = origin.x;
  parser.WindowOrgY = origin.y;
  SetWindowOrgEx(parser.ShadowDC, origin.x, origin.y, nullptr);
}

void HandleSetViewportExtEx(TEMWParser& parser, const TEmfRecord& record) {
  const SIZEL extent = record.Size32(TEmrSetWindowExtEx::szlExtent);
  if (extent.cx == 0 || extent.cy == 0) return;
  parser.ViewportExtX = extent.cx;
  parser.ViewportExtY = extent.cy;
  SetViewportExtEx(parser.ShadowDC, extent.cx, extent.cy, nullptr);
}

void HandleSetViewportOrgEx(TEMWParser& parser, const TEmfRecord& record) {
  const POINTL origin = record.Point(TEmrSetWindowOrgEx::ptlOrigin);
  parser.ViewportOrgX = origin.x;
  parser.ViewportOrgY = origin.y;
  SetViewportOrgEx(parser.ShadowDC, origin.x, origin.y, nullptr);
}

void HandleSetMapMode(TEMWParser& parser, const TEmfRecord& record) {
  parser.MapMode = Mode(record);
  parser.StateDirty = true;
  SetMapMode(parser.ShadowDC, parser.MapMode);
}

void HandleSetBkMode(TEMWParser& parser, const TEmfRecord& record) {
  parser.OpaqueBackground = Mode(record) != TRANSPARENT;
  SetBkMode(parser.ShadowDC, Mode(record));
}

void HandleSetPolyFillMode(TEMWParser& parser, const TEmfRecord& record) {
  parser.AlternateFill = Mode(record) == ALTERNATE;
  SetPolyFillMode(parser.ShadowDC, Mode(record));
}

void HandleSetStretchBltMode(TEMWParser& parser, const TEmfRecord& record) {
  SetStretchBltMode(parser.ShadowDC, Mode(record));
}

void HandleSetTextAlign(TEMWParser& parser, const TEmfRecord& record) {
  const UINT align = record.U32(TEmrSetMapMode::iMode);
  parser.TakeTextAlign(align);
  SetTextAlign(parser.ShadowDC, align);
}

void HandleSetTextColor(TEMWParser& parser, const TEmfRecord& record) {
  parser.TextColor = record.U32(TEmrSetTextColor::crColor);
  SetTextColor(parser.ShadowDC, parser.TextColor);
  if (parser.TextMode) parser.ApplyTextColor();
}

void HandleSetBkColor(TEMWParser& parser, const TEmfRecord& record) {
  parser.BackgroundColor = record.U32(TEmrSetTextColor::crColor);
  SetBkColor(parser.ShadowDC, parser.BackgroundColor);
}

void HandleSetArcDirection(TEMWParser& parser, const TEmfRecord& record) {
  parser.ArcCounterClockwise = Mode(record) == AD_COUNTERCLOCKWISE;
}

// The translator keeps its own transform stack only when the shadow context
// refuses transforms. A save the context refuses (it has a depth limit) is
// not mirrored either, so that both stacks stay level.
void HandleSaveDC(TEMWParser& parser, const TEmfRecord&) {
  if (SaveDC(parser.ShadowDC) == 0) return;
  if (!parser.DCKeepsTransform) {
    ++parser.TransformDepth;
    parser.TransformStack.push_back(parser.Transform);
  }
}

namespace {

void RestoreOwnTransform(TEMWParser& parser, int relative) {
  auto restoreTo = [&parser](int level) {
    parser.Transform = parser.TransformStack[static_cast<std::size_t>(level)];
    parser.TakeTransform(parser.Transform);
    parser.TransformDepth = level;
    parser.TransformStack.resize(static_cast<std::size_t>(level));
  };
  if (relative < 0) {
    const long long level = static_cast<long long>(parser.TransformDepth) + relative;
    if (level < 0) {
      parser.TransformStack.clear();
      parser.TransformDepth = 0;
    } else {
      restoreTo(static_cast<int>(level));
    }
  } else if (relative >= 1 && relative <= parser.TransformDepth) {
    restoreTo(relative - 1);
  }
}

}  // namespace

void HandleRestoreDC(TEMWParser& parser, const TEmfRecord& record) {
  const int relative = record.I32(TEmrRestoreDC::iRelative);
  HDC dc = parser.ShadowDC;
  RestoreDC(dc, relative);

  if (parser.DCKeepsTransform) {
    XFORM world;
    if (GetWorldTransform(dc, world)) parser.TakeTransform(world);
  } else {
    RestoreOwnTransform(parser, relative);
  }

  parser.MapMode = GetMapMode(dc);
  parser.OpaqueBackground = GetBkMode(dc) != TRANSPARENT;
  parser.TextColor = GetTextColor(dc);
  if (parser.TextMode) parser.ApplyTextColor();
  parser.BackgroundColor = GetBkColor(dc);
  parser.AlternateFill = GetPolyFillMode(dc) == ALTERNATE;

  SIZEL extent;
  POINTL origin;
  if (GetViewportExtEx(dc, &extent)) {
    parser.ViewportExtX = extent.cx;
    parser.ViewportExtY = extent.cy;
  }
  if (GetWindowExtEx(dc, &extent)) {
    parser.WindowExtX = extent.cx;
    parser.WindowExtY = extent.cy;
  }
  if (GetViewportOrgEx(dc, &origin)) {
    parser.ViewportOrgX = origin.x;
    parser.ViewportOrgY = origin.y;
  }
  if (GetWindowOrgEx(dc, &origin)) {
    parser.WindowOrgX = origin.x;
    parser.WindowOrgY = origin.y;
  }

  if (parser.ClipActive) {
    parser.ClipActive = false;
    parser.StateDirty = true;
    parser.Page.GStateRestore();
    // The "Q" took back the colours, width and dash written inside the
    // clip level: write the pen and brush in force again, so that the
    // state read back below is compared with what the page really has.
    parser.ApplyPenColor();
    if (!parser.TextMode) parser.ApplyBrushColor(false);
    parser.ApplyPenDash();
    parser.Page.SetLineWidth(parser.FactorX * parser.PenWidth);
  }

  LOGPEN pen;
  if (GetObjectA(GetCurrentObject(dc, OBJ_PEN), sizeof pen, &pen) == sizeof pen) parser.TakePen(pen);
  LOGBRUSH brush;
  if (GetObjectA(GetCurrentObject(dc, OBJ_BRUSH), sizeof brush, &brush) == sizeof brush) parser.TakeBrush(brush);
  LOGFONTA font;
  if (GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font) == sizeof font) parser.TakeFont(font);
  parser.TakeTextAlign(GetTextAlign(dc));
}

namespace {
// A transform with a value that is not a number or infinite is refused by
// GDI; taking it over would put such values into the page's coordinates.
bool Usable(const XFORM& x) { return IsFiniteXform(x); }
}  // namespace

void HandleSetWorldTransform(TEMWParser& parser, const TEmfRecord& record) {
  const XFORM xform = record.Xform(TEmrSetWorldTransform::xform);
  if (!Usable(xform)) return;
  parser.TakeTransform(xform);
  if (parser.DCKeepsTransform) {
    SetWorldTransform(parser.ShadowDC, xform);
  } else {
    parser.Transform = xform;
  }
}

void HandleModifyWorldTransform(TEMWParser& parser, const TEmfRecord& record) {
  const XFORM xform = record.Xform(TEmrModifyWorldTransform::xform);
  const DWORD mode = record.U32(TEmrModifyWorldTransform::iMode);
  if (!Usable(xform)) return;
  if (parser.DCKeepsTransform) {
    ModifyWorldTransform(parser.ShadowDC, xform, mode);
    XFORM world;
    if (GetWorldTransform(parser.ShadowDC, world)) parser.TakeTransform(world);
    return;
  }
  XFORM result = parser.Transform;
  switch (mode) {
    case MWT_IDENTITY: result = XFORM{}; break;
    case MWT_LEFTMULTIPLY:
      if (!MultiplyTransform(xform, parser.Transform, result)) return;
      break;
    case MWT_RIGHTMULTIPLY:
      if (!MultiplyTransform(parser.Transform, xform, result)) return;
      break;
    case MWT_SET: result = xform; break;
    default: return;
  }
  parser.Transform = result;
  parser.TakeTransform(parser.Transform);
}

}  // namespace kelvo
