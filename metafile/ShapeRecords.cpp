#include "metafile/ShapeRecords.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#include "core/TPDFPage.h"
#include "metafile/TEMWParser.h"
#include "metafile/WorldPath.h"
#include "platform/base/Arith.h"
#include "platform/gdi/EmfLayout.h"
#include "platform/gdi/GdiObjects.h"

namespace kelvo {

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

struct TMappedBox {
  long double Left, Top, Right, Bottom;
};

TMappedBox MapBox(const TEMWParser& parser, long double left, long double top, long double right,
                  long double bottom) {
  return {parser.MapX(true, left), parser.MapY(true, top), parser.MapX(true, right), parser.MapY(true, bottom)};
}

TMappedBox MapBox(const TEMWParser& parser, const RECTL& box) {
  return MapBox(parser, box.left, box.top, box.right, box.bottom);
}

// The shapes that have an inside and a border: filled with the brush and
// stroked with the pen. Until a pen is selected the pen width is 0 and
// only the inside is painted.
void PaintShape(TEMWParser& parser) {
  TPDFPage& page = parser.Page();
  const bool stroked = parser.Pen().Width != 0 && parser.Pen().Style != PS_NULL;
  if (parser.PaintsNothing()) {
    page.NewPath();
  } else if (stroked) {
    if (parser.Brush().Hollow) {
      page.Stroke();
    } else {
      parser.ApplyBrushFill();
      page.FillAndStroke();
    }
  } else if (parser.Brush().Hollow) {
    page.NewPath();
  } else {
    parser.ApplyBrushFill();
    page.Fill();
  }
}

// The two radial points of an arc record in the order the page's arc
// operators take them: those run counter-clockwise on the page from the
// first to the second. The arc direction holds in logical space, as
// Windows plays metafiles: a mapping that mirrors turns it round on the
// page.
struct TRadials {
  long double X1, Y1, X2, Y2;
};

TRadials ArcRadials(const TEMWParser& parser, const TEmfRecord& record) {
  POINTL from = record.Point(TEmrArc::ptlStart);
  POINTL to = record.Point(TEmrArc::ptlEnd);
  if (parser.Path().ArcCounterClockwise == parser.MappingMirrors()) std::swap(from, to);
  return {parser.MapX(true, from.x), parser.MapY(true, from.y), parser.MapX(true, to.x), parser.MapY(true, to.y)};
}

TRealPoint Arc(TEMWParser& parser, const TEmfRecord& record) {
  const TMappedBox box = MapBox(parser, record.Rect(TEmrArc::rclBox));
  const TRadials r = ArcRadials(parser, record);
  return parser.Page().Arc(box.Left, box.Top, box.Right, box.Bottom, r.X1, r.Y1, r.X2, r.Y2);
}

TPoint RoundedPoint(long double x, long double y) { return {RoundToInt32(x), RoundToInt32(y)}; }
TPoint RoundedPoint(TRealPoint p) { return RoundedPoint(p.x, p.y); }

TLogicalBox LogicalBox(const RECTL& box) {
  return {static_cast<long double>(box.left), static_cast<long double>(box.top), static_cast<long double>(box.right),
          static_cast<long double>(box.bottom)};
}

TRealPoint Logical(const POINTL& p) { return RealPoint(p.x, p.y); }

// Under a transform that turns or shears the axes an arc record is drawn as
// its outline in logical space (WorldPath.h).
TArcEnds WorldArc(TEMWParser& parser, const TEmfRecord& record, bool connect) {
  return TWorldPath(parser).Arc(LogicalBox(record.Rect(TEmrArc::rclBox)), Logical(record.Point(TEmrArc::ptlStart)),
                                Logical(record.Point(TEmrArc::ptlEnd)), parser.Path().ArcCounterClockwise, connect);
}

void MoveToCurrentPos(TEMWParser& parser) {
  const TRealPoint p = parser.MapPoint(parser.Path().CurrentPos.X, parser.Path().CurrentPos.Y);
  parser.Page().MoveTo(p.x, p.y);
}

long double Radians(long double degrees) { return degrees * kPi / 180; }

// A direction of logical space, in degrees counter-clockwise, as seen on
// the page: a mirrored axis turns it over.
long double PageAngle(const TEMWParser& parser, long double degrees) {
  if (parser.MapX(true, 1) < parser.MapX(true, 0)) degrees = 180 - degrees;
  if (parser.MapY(true, 1) < parser.MapY(true, 0)) degrees = -degrees;
  return degrees;
}

}  // namespace

// A box of no width or height draws nothing; outside a bracket it still
// ends the page's path. Inside one the path built so far is kept.
void HandleRectangle(TEMWParser& parser, const TEmfRecord& record) {
  const RECTL box = record.Rect(TEmrEllipse::rclBox);
  if (box.left == box.right || box.top == box.bottom) {
    if (!parser.Path().InPath) parser.Page().NewPath();
    return;
  }
  TWorldPath::RectangleFigure(parser, LogicalBox(box));
  if (!parser.Path().InPath) PaintShape(parser);
}

// The corner ellipse's width and height are sizes: they follow the scale
// of the mapping, not its origin or offset.
void HandleRoundRect(TEMWParser& parser, const TEmfRecord& record) {
  const SIZEL corner = record.Size32(TEmrRoundRect::szlCorner);
  if (!parser.World().AxisAligned()) {
    TWorldPath(parser).RoundRect(LogicalBox(record.Rect(TEmrRoundRect::rclBox)), corner.cx, corner.cy);
    if (!parser.Path().InPath) PaintShape(parser);
    return;
  }
  const TMappedBox b = MapBox(parser, record.Rect(TEmrRoundRect::rclBox));
  const long double width = std::fabs(parser.MapX(true, corner.cx) - parser.MapX(true, 0));
  const long double height = std::fabs(parser.MapY(true, corner.cy) - parser.MapY(true, 0));
  parser.Page().RoundRect(RoundToInt32(b.Left), RoundToInt32(b.Top), RoundToInt32(b.Right), RoundToInt32(b.Bottom),
                        RoundToInt32(width), RoundToInt32(height));
  if (!parser.Path().InPath) PaintShape(parser);
}

void HandleEllipse(TEMWParser& parser, const TEmfRecord& record) {
  if (parser.World().AxisAligned()) {
    const TMappedBox b = MapBox(parser, record.Rect(TEmrEllipse::rclBox));
    parser.Page().Ellipse(b.Left, b.Top, b.Right, b.Bottom);
  } else {
    TWorldPath(parser).Ellipse(LogicalBox(record.Rect(TEmrEllipse::rclBox)));
  }
  if (!parser.Path().InPath) PaintShape(parser);
}

void HandleArc(TEMWParser& parser, const TEmfRecord& record) {
  if (parser.World().AxisAligned()) {
    Arc(parser, record);
  } else {
    WorldArc(parser, record, false);
  }
  if (!parser.Path().InPath) parser.PaintOpenPath();
}

// The chord is a line back to the arc's first point, which the page gives
// in page device units already.
void HandleChord(TEMWParser& parser, const TEmfRecord& record) {
  if (parser.World().AxisAligned()) {
    const TRealPoint first = Arc(parser, record);
    parser.Page().LineTo(first.x, first.y);
  } else {
    WorldArc(parser, record, false);
    parser.Page().ClosePath();
  }
  if (!parser.Path().InPath) parser.PaintClosedPath();
}

void HandlePie(TEMWParser& parser, const TEmfRecord& record) {
  if (!parser.World().AxisAligned()) {
    const RECTL box = record.Rect(TEmrArc::rclBox);
    WorldArc(parser, record, false);
    TWorldPath(parser).LineTo((static_cast<long double>(box.left) + box.right) / 2,
                              (static_cast<long double>(box.top) + box.bottom) / 2);
    parser.Page().ClosePath();
    if (!parser.Path().InPath) parser.PaintClosedPath();
    return;
  }
  const TMappedBox box = MapBox(parser, record.Rect(TEmrArc::rclBox));
  const TRadials r = ArcRadials(parser, record);
  parser.Page().Pie(box.Left, box.Top, box.Right, box.Bottom, r.X1, r.Y1, r.X2, r.Y2);
  if (!parser.Path().InPath) parser.PaintClosedPath();
}

// A line from the current position to where the start radial meets the
// ellipse, then the arc; the current position ends where the end radial
// meets it.
void HandleArcTo(TEMWParser& parser, const TEmfRecord& record) {
  TPDFPage& page = parser.Page();
  MoveToCurrentPos(parser);
  if (!parser.World().AxisAligned()) {
    parser.SetCurrentPos(RoundedPoint(WorldArc(parser, record, true).Last));
    if (!parser.Path().InPath) parser.PaintOpenPath();
    return;
  }

  const RECTL box = record.Rect(TEmrArc::rclBox);
  const POINTL start = record.Point(TEmrArc::ptlStart);
  const POINTL end = record.Point(TEmrArc::ptlEnd);
  const long double left = box.left, top = box.top, right = box.right, bottom = box.bottom;
  const long double cx = (left + right) / 2;
  const long double cy = (top + bottom) / 2;
  const long double rx = std::fabs(left - right) / 2;
  const long double ry = std::fabs(top - bottom) / 2;
  const long double startAngle = std::atan2(-(start.y - cy) * rx, (start.x - cx) * ry);
  const long double endAngle = std::atan2(-(end.y - cy) * rx, (end.x - cx) * ry);

  page.LineTo(parser.MapX(true, cx + rx * std::cos(startAngle)), parser.MapY(true, cy - ry * std::sin(startAngle)));
  Arc(parser, record);
  parser.SetCurrentPos(RoundedPoint(cx + rx * std::cos(endAngle), cy - ry * std::sin(endAngle)));
  if (!parser.Path().InPath) parser.PaintOpenPath();
}

// The arc direction setting does not apply: the sweep's sign gives the
// direction, in logical space like the arcs' (a mirroring mapping turns it
// round on the page). A record whose angles are not numbers is ignored.
void HandleAngleArc(TEMWParser& parser, const TEmfRecord& record) {
  using L = TEmrAngleArc;
  const POINTL center = record.Point(L::ptlCenter);
  const long double r = record.U32(L::nRadius);
  const long double startAngle = record.F32(L::eStartAngle);
  const long double sweep = record.F32(L::eSweepAngle);
  if (!std::isfinite(startAngle) || !std::isfinite(sweep)) return;
  TPDFPage& page = parser.Page();
  const long double cx = center.x, cy = center.y;

  MoveToCurrentPos(parser);
  if (!parser.World().AxisAligned()) {
    const TArcEnds ends = TWorldPath(parser).AngleArc(cx, cy, r, startAngle, sweep, true);
    parser.SetCurrentPos(RoundedPoint(ends.Last));
    if (!parser.Path().InPath) parser.PaintOpenPath();
    return;
  }
  const long double a = Radians(startAngle);
  page.LineTo(parser.MapX(true, cx + r * std::cos(a)), parser.MapY(true, cy - r * std::sin(a)));

  const TMappedBox b = MapBox(parser, cx - r, cy - r, cx + r, cy + r);
  const long double pageStart = PageAngle(parser, startAngle);
  const long double pageSweep = parser.MappingMirrors() ? -sweep : sweep;
  if (std::fabs(sweep) >= 360) {
    page.Ellipse(b.Left, b.Top, b.Right, b.Bottom);
  } else if (pageSweep >= 0) {
    page.ArcByAngles(b.Left, b.Top, b.Right, b.Bottom, pageStart, pageStart + pageSweep);
  } else {
    page.ArcByAngles(b.Left, b.Top, b.Right, b.Bottom, pageStart + pageSweep, pageStart);
  }

  const long double e = Radians(startAngle + sweep);
  parser.SetCurrentPos(RoundedPoint(cx + r * std::cos(e), cy - r * std::sin(e)));
  if (!parser.Path().InPath) parser.PaintOpenPath();
}

// A pixel covers one pixel of the recording's device, centred on its point
// as a line through that point is: a stroke across it, as wide as the pixel
// is high, in the pixel's colour, whatever the pen (a pixel is not drawn
// with it). The pen's colour, width and ends are written back
// afterwards. A pixel is no figure: inside a path bracket it is painted
// beside the path.
void HandleSetPixelV(TEMWParser& parser, const TEmfRecord& record) {
  TPDFPage& page = parser.Page();
  const POINTL pixel = record.Point(TEmrSetPixelV::ptlPixel);
  const COLORREF color = record.U32(TEmrSetPixelV::crColor);
  const long double width = parser.MapX(false, 1);
  const long double height = parser.MapY(false, 1);
  const long double penWidth = parser.FactorX() * parser.Pen().Width;
  const COLORREF penColor = parser.Pen().Color;
  const bool ownColor = color != penColor;
  const bool ownWidth = penWidth != height;

  page.NewPath();
  // The pixel's colour is written as the pen's is, for a moment.
  if (ownColor) parser.ApplyStrokeColor(color);
  if (ownWidth) page.SetLineWidth(height);
  // Square ends of no length: a round end would spill over the pixel.
  page.SetLineCap(0);
  const TRealPoint p = parser.MapPoint(pixel.x, pixel.y);
  page.MoveTo(p.x - width / 2, p.y);
  page.LineTo(p.x + width / 2, p.y);
  page.Stroke();
  if (ownWidth) page.SetLineWidth(penWidth);
  parser.ApplyPenEnds();
  if (ownColor) parser.ApplyPenColor();
}

}  // namespace kelvo
