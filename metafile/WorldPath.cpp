#include "metafile/WorldPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/TPDFPage.h"
#include "metafile/TEMWParser.h"

namespace kelvo {

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kQuarterTurn = kPi / 2;
// A sweep this close above a whole number of quarter turns is that number.
constexpr long double kSweepRounding = 1e-12L;

struct TEllipse {
  long double Cx, Cy, Rx, Ry;
};

TEllipse EllipseOf(const TLogicalBox& box) {
  return {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2, std::fabs(box.Right - box.Left) / 2,
          std::fabs(box.Bottom - box.Top) / 2};
}

TRealPoint PointAt(const TEllipse& e, long double t) {
  return RealPoint(e.Cx + e.Rx * std::cos(t), e.Cy - e.Ry * std::sin(t));
}

// The parameter of the ellipse point in the direction of P from the centre.
long double ParameterOf(const TEllipse& e, TRealPoint p) {
  return std::atan2(-(p.y - e.Cy) * e.Rx, (p.x - e.Cx) * e.Ry);
}

}  // namespace

void TWorldPath::MoveTo(long double x, long double y) {
  const TRealPoint p = parser_.MapPoint(x, y);
  parser_.Page().MoveTo(p.x, p.y);
}

void TWorldPath::LineTo(long double x, long double y) {
  const TRealPoint p = parser_.MapPoint(x, y);
  parser_.Page().LineTo(p.x, p.y);
}

void TWorldPath::CurveTo(long double x1, long double y1, long double x2, long double y2, long double x3,
                         long double y3) {
  const TRealPoint a = parser_.MapPoint(x1, y1);
  const TRealPoint b = parser_.MapPoint(x2, y2);
  const TRealPoint c = parser_.MapPoint(x3, y3);
  parser_.Page().CurveTo(a.x, a.y, b.x, b.y, c.x, c.y);
}

void TWorldPath::Close() { parser_.Page().ClosePath(); }

void TWorldPath::Rectangle(const TLogicalBox& box) {
  MoveTo(box.Left, box.Top);
  LineTo(box.Right, box.Top);
  LineTo(box.Right, box.Bottom);
  LineTo(box.Left, box.Bottom);
  Close();
}

void TWorldPath::Ellipse(const TLogicalBox& box) {
  const TEllipse e = EllipseOf(box);
  Pieces(e.Cx, e.Cy, e.Rx, e.Ry, 0, 2 * kPi, false);
  Close();
}

void TWorldPath::RoundRect(const TLogicalBox& box, long double cornerWidth, long double cornerHeight) {
  const long double left = std::min(box.Left, box.Right), right = std::max(box.Left, box.Right);
  const long double top = std::min(box.Top, box.Bottom), bottom = std::max(box.Top, box.Bottom);
  const long double a = std::min(std::fabs(cornerWidth), right - left) / 2;
  const long double b = std::min(std::fabs(cornerHeight), bottom - top) / 2;
  TraceRoundRect(*this, left, top, right, bottom, a, b);
  Close();
}

TArcEnds TWorldPath::Arc(const TLogicalBox& box, TRealPoint start, TRealPoint end, bool counterClockwise,
                         bool connect) {
  const TEllipse e = EllipseOf(box);
  const long double t1 = ParameterOf(e, start);
  const long double t2 = ParameterOf(e, end);
  long double sweep = t2 - t1;
  if (counterClockwise) {
    if (sweep <= 0) sweep += 2 * kPi;
  } else if (sweep >= 0) {
    sweep -= 2 * kPi;
  }
  return Pieces(e.Cx, e.Cy, e.Rx, e.Ry, t1, sweep, connect);
}

TArcEnds TWorldPath::AngleArc(long double cx, long double cy, long double radius, long double startAngle,
                              long double sweep, bool connect) {
  const long double turn = std::fabs(sweep) >= 360 ? (sweep < 0 ? -2 * kPi : 2 * kPi) : sweep * kPi / 180;
  return Pieces(cx, cy, radius, radius, startAngle * kPi / 180, turn, connect);
}

// Each piece spans at most a quarter turn: k = 4/3 tan(d/4) of the piece's
// sweep d puts the control points on the tangents at its ends.
TArcEnds TWorldPath::Pieces(long double cx, long double cy, long double rx, long double ry, long double start,
                            long double sweep, bool connect) {
  const TEllipse e{cx, cy, rx, ry};
  const long double pieces = std::max<long double>(1, std::ceil(std::fabs(sweep) / kQuarterTurn - kSweepRounding));
  const int count = static_cast<int>(pieces);
  const long double step = sweep / count;
  const long double k = 4 * std::tan(step / 4) / 3;
  const TArcEnds ends{PointAt(e, start), PointAt(e, start + sweep)};
  if (connect) {
    LineTo(ends.First.x, ends.First.y);
  } else {
    MoveTo(ends.First.x, ends.First.y);
  }
  for (int i = 0; i < count; ++i) {
    const long double a = start + step * i;
    const long double b = i + 1 == count ? start + sweep : a + step;
    const TRealPoint p0 = PointAt(e, a);
    const TRealPoint p3 = PointAt(e, b);
    // The derivative of (cx + rx cos t, cy - ry sin t).
    const TRealPoint d0 = RealPoint(-rx * std::sin(a), -ry * std::cos(a));
    const TRealPoint d3 = RealPoint(-rx * std::sin(b), -ry * std::cos(b));
    CurveTo(p0.x + k * d0.x, p0.y + k * d0.y, p3.x - k * d3.x, p3.y - k * d3.y, p3.x, p3.y);
  }
  return ends;
}

void TWorldPath::RectangleFigure(TEMWParser& parser, const TLogicalBox& box) {
  if (parser.World().AxisAligned()) {
    const TRealPoint a = parser.MapPoint(box.Left, box.Top);
    const TRealPoint b = parser.MapPoint(box.Right, box.Bottom);
    parser.Page().Rectangle(a.x, a.y, b.x, b.y);
    return;
  }
  TWorldPath(parser).Rectangle(box);
}

}  // namespace kelvo
