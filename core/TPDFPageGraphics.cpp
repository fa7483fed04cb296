#include "core/TPDFPage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/GeometryHelpers.h"
#include "core/PdfSyntax.h"
#include "core/TPDFDocument.h"
#include "core/TPDFException.h"
#include "core/TPDFImages.h"

// The graphics operators of a page: each one writes whole content lines,
// one operator with its operands per line.
namespace kelvo {

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kQuarterTurn = kPi / 2;
// A sweep this close above a whole number of quarter turns is that number:
// the remainder is rounding (2 pi less three quarters lands just above a
// quarter), and a piece of it would be a curve of no length.
constexpr long double kSweepRounding = 1e-12L;
// Control-point distance of a quarter ellipse drawn with one Bezier piece.
constexpr long double kKappa = 0.5522847498L;
constexpr long double kDegToRad = 0.017453292519943295L;
// Below this angle in degrees a picture is placed without rotation.
constexpr long double kMinImageAngle = 0.001L;
constexpr const char* kNoDash = "[] 0";

// The ellipse inscribed in a box, as the arc operators use it.
struct ArcEllipse {
  long double cx, cy, rx, ry;
};

ArcEllipse EllipseOfBox(long double x1, long double y1, long double x2, long double y2) {
  ArcEllipse e;
  e.cx = (x1 + x2) / 2;
  e.cy = (y1 + y2) / 2;
  e.rx = (std::fabs(x1 - x2) - 1) / 2;
  e.ry = (std::fabs(y1 - y2) - 1) / 2;
  if (e.rx < 0) e.rx = 0;
  if (e.ry < 0) e.ry = 0;
  return e;
}

// The parameter of the ellipse point in the direction of (X, Y).
long double ParameterOf(const ArcEllipse& e, long double x, long double y) {
  return std::atan2((e.cy - y) * e.rx, (x - e.cx) * e.ry);
}

}  // namespace

// ---- Coordinate conversions

long double TPDFPage::ToPageX(long double x) {
  pageInProgress_ = true;
  return x / scale_;
}

long double TPDFPage::ToPageY(long double y) {
  pageInProgress_ = true;
  return height_ - y / scale_;
}

long double TPDFPage::ToDeviceX(long double x) {
  pageInProgress_ = true;
  return x * scale_;
}

long double TPDFPage::ToDeviceY(long double y) {
  pageInProgress_ = true;
  return (height_ - y) * scale_;
}

// ---- Line formatting

void TPDFPage::AppendOperator(std::initializer_list<long double> operands, std::string_view op) {
  std::string line;
  for (long double value : operands) {
    line += FormatNum(value);
    line += ' ';
  }
  line += op;
  AppendLine(std::move(line));
}

// ---- Operators in points

void TPDFPage::RawMoveTo(long double x, long double y) {
  EndText();
  AppendOperator({x, y}, "m");
}

void TPDFPage::RawLineTo(long double x, long double y) {
  EndText();
  AppendOperator({x, y}, "l");
}

void TPDFPage::RawCurveTo(long double x1, long double y1, long double x2, long double y2, long double x3,
                          long double y3) {
  EndText();
  AppendOperator({x1, y1, x2, y2, x3, y3}, "c");
}

void TPDFPage::RawRectangle(long double x, long double y, long double w, long double h) {
  EndText();
  AppendOperator({x, y, w, h}, "re");
}

void TPDFPage::Concat(long double a, long double b, long double c, long double d, long double e, long double f) {
  EndText();
  AppendOperator({a, b, c, d, e, f}, "cm");
}

void TPDFPage::Translate(long double x, long double y) { Concat(1, 0, 0, 1, x, y); }

void TPDFPage::Rotate(long double angle) {
  const long double a = angle * kDegToRad;
  const long double c = std::cos(a);
  const long double s = std::sin(a);
  Concat(c, s, -s, c, 0, 0);
}

// ---- Composite shapes in points

void TPDFPage::RawEllipse(long double x1, long double y1, long double x2, long double y2) {
  // Signed radii: the corner order decides the direction of the curve.
  const long double rx = (x2 - x1) / 2;
  const long double ry = (y2 - y1) / 2;
  const long double cx = x1 + rx;
  const long double cy = y1 + ry;
  const long double kx = kKappa * rx;
  const long double ky = kKappa * ry;
  RawMoveTo(cx + rx, cy);
  RawCurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  RawCurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  RawCurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  RawCurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
}

TRealPoint TPDFPage::ArcPieces(long double cx, long double cy, long double rx, long double ry, long double start,
                               long double sweep) {
  const TRealPoint first = RealPoint(cx + rx * std::cos(start), cy - ry * std::sin(start));
  bool isFirst = true;
  while (sweep > kQuarterTurn + kSweepRounding) {
    ArcSegment(isFirst, cx, cy, rx, ry, start, kQuarterTurn);
    start += kQuarterTurn;
    sweep -= kQuarterTurn;
    isFirst = false;
  }
  ArcSegment(isFirst, cx, cy, rx, ry, start, sweep);
  return first;
}

TRealPoint TPDFPage::RawArc(long double x1, long double y1, long double x2, long double y2, long double x3,
                            long double y3, long double x4, long double y4) {
  const ArcEllipse e = EllipseOfBox(x1, y1, x2, y2);
  const long double t1 = ParameterOf(e, x3, y3);
  const long double t2 = ParameterOf(e, x4, y4);
  // Two equal directions make a full ellipse.
  long double sweep = t2 - t1;
  if (sweep <= 0) sweep += 2 * kPi;
  return ArcPieces(e.cx, e.cy, e.rx, e.ry, t1, sweep);
}

TRealPoint TPDFPage::RawArcByAngles(long double x1, long double y1, long double x2, long double y2, long double a1,
                                    long double a2) {
  const ArcEllipse e = EllipseOfBox(x1, y1, x2, y2);
  const long double t1 = a1 * kPi / 180;
  const long double t2 = a2 * kPi / 180;
  // Two equal angles make an arc of no length, not an ellipse.
  long double sweep = t2 - t1;
  if (sweep < 0) sweep += 2 * kPi;
  return ArcPieces(e.cx, e.cy, e.rx, e.ry, t1, sweep);
}

void TPDFPage::ArcSegment(bool first, long double cx, long double cy, long double rx, long double ry,
                          long double start, long double sweep) {
  if (sweep == 0) {
    const long double x = cx + rx * std::cos(start);
    const long double y = cy - ry * std::sin(start);
    if (first) RawMoveTo(x, y);
    RawLineTo(x, y);
    return;
  }
  // The piece of the unit circle symmetric about the u axis, turned onto
  // its place on the ellipse.
  const long double h = sweep / 2;
  const long double s = std::sin(h);
  const long double c = std::cos(h);
  const long double k = 4 * (1 - c) / 3;
  const long double d = s - k * c / s;
  const long double m = start + h;
  const long double cm = std::cos(m);
  const long double sm = std::sin(m);
  const auto placeX = [&](long double u, long double v) { return (u * cm + v * sm) * rx + cx - 0.0001L; };
  const auto placeY = [&](long double u, long double v) { return (-u * sm + v * cm) * ry + cy - 0.0001L; };
  if (first) RawMoveTo(placeX(c, s), placeY(c, s));
  RawCurveTo(placeX(c + k, d), placeY(c + k, d), placeX(c + k, -d), placeY(c + k, -d), placeX(c, -s),
             placeY(c, -s));
}

void TPDFPage::RawPie(long double x1, long double y1, long double x2, long double y2, long double x3, long double y3,
                      long double x4, long double y4) {
  const TRealPoint start = RawArc(x1, y1, x2, y2, x3, y3, x4, y4);
  const long double cx = x1 + (x2 - x1) / 2;
  const long double cy = y1 + (y2 - y1) / 2;
  // Both radii: a fill closes the arc's subpath by itself, a stroke draws them.
  RawLineTo(cx, cy);
  RawMoveTo(start.x, start.y);
  RawLineTo(cx, cy);
}

void TPDFPage::RawRotatedRectangle(long double x, long double y, long double w, long double h, long double angle) {
  long double wx, wy, hx, hy, dx, dy;
  RotatePoint(w, 0, angle, wx, wy);
  RotatePoint(w, h, angle, dx, dy);
  RotatePoint(0, h, angle, hx, hy);
  RawMoveTo(x, y);
  RawLineTo(x + wx, y + wy);
  RawLineTo(x + dx, y + dy);
  RawLineTo(x + hx, y + hy);
  RawLineTo(x, y);
}

void TPDFPage::RawShowImage(int index, long double x, long double y, long double w, long double h,
                            long double angle) {
  TPDFImages& images = Owner().Images();
  if (index < 0 || static_cast<std::size_t>(index) >= images.Count()) throw TPDFException(SOutOfRange);
  TPDFImage& image = images.Items(static_cast<std::size_t>(index));
  if (image.BitsPerComponent == 1 || image.Gray)
    usesImageB_ = true;
  else
    usesImageC_ = true;
  GStateSave();
  Translate(x, y);
  if (std::fabs(angle) > kMinImageAngle) Rotate(angle);  // about the bottom-left corner
  Concat(w, 0, 0, h, 0, 0);
  AppendLine("/" + image.ResourceName + " Do");
  GStateRestore();
  for (const TPDFImage* shown : pageImages_)
    if (shown == &image) return;
  pageImages_.push_back(&image);
}

// ---- Operators in device units
//
// The pending path tells Clip whether a path is under construction: every
// operator that adds a segment sets it, every operator that ends the path
// clears it, so that "W" never stands without a path and a path of
// ellipses or arcs clips as well as one of lines.

void TPDFPage::MoveTo(long double x, long double y) { RawMoveTo(ToPageX(x), ToPageY(y)); }

void TPDFPage::LineTo(long double x, long double y) {
  pathPending_ = true;
  RawLineTo(ToPageX(x), ToPageY(y));
}

void TPDFPage::CurveTo(long double x1, long double y1, long double x2, long double y2, long double x3,
                       long double y3) {
  pathPending_ = true;
  RawCurveTo(ToPageX(x1), ToPageY(y1), ToPageX(x2), ToPageY(y2), ToPageX(x3), ToPageY(y3));
}

void TPDFPage::Rectangle(long double x1, long double y1, long double x2, long double y2) {
  NormalizeRealRect(x1, y1, x2, y2);
  pathPending_ = true;
  // From the top-left device corner: a positive width, a negative height.
  const long double left = ToPageX(x1);
  const long double top = ToPageY(y1);
  RawRectangle(left, top, ToPageX(x2) - left, ToPageY(y2) - top);
}

void TPDFPage::Ellipse(long double x1, long double y1, long double x2, long double y2) {
  pathPending_ = true;
  RawEllipse(ToPageX(x1), ToPageY(y1), ToPageX(x2), ToPageY(y2));
}

void TPDFPage::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  NormalizeRect(x1, y1, x2, y2);
  // A corner ellipse larger than the box is drawn as wide as the box, as
  // GDI does; unlimited, the edges would cross each other.
  if (x3 > x2 - x1) x3 = x2 - x1;
  if (y3 > y2 - y1) y3 = y2 - y1;
  const long double a = static_cast<long double>(x3) / 2;
  const long double b = static_cast<long double>(y3) / 2;
  const long double left = x1, top = y1, right = x2, bottom = y2;
  const long double ka = kKappa * a;
  const long double kb = kKappa * b;
  MoveTo(left + a, top);
  LineTo(right - a, top);
  CurveTo(right - a + ka, top, right, top + b - kb, right, top + b);
  LineTo(right, bottom - b);
  CurveTo(right, bottom - b + kb, right - a + ka, bottom, right - a, bottom);
  LineTo(left + a, bottom);
  CurveTo(left + a - ka, bottom, left, bottom - b + kb, left, bottom - b);
  LineTo(left, top + b);
  CurveTo(left, top + b - kb, left + a - ka, top, left + a, top);
  ClosePath();
}

TRealPoint TPDFPage::Arc(long double x1, long double y1, long double x2, long double y2, long double x3,
                         long double y3, long double x4, long double y4) {
  pathPending_ = true;
  // The arc operators in points run clockwise on the page: hand the radials
  // over exchanged.
  const TRealPoint r = RawArc(ToPageX(x1), ToPageY(y1), ToPageX(x2), ToPageY(y2), ToPageX(x4), ToPageY(y4),
                              ToPageX(x3), ToPageY(y3));
  return RealPoint(ToDeviceX(r.x), ToDeviceY(r.y));
}

TRealPoint TPDFPage::ArcByAngles(long double x1, long double y1, long double x2, long double y2,
                                 long double beginAngle, long double endAngle) {
  pathPending_ = true;
  const TRealPoint r = RawArcByAngles(ToPageX(x1), ToPageY(y1), ToPageX(x2), ToPageY(y2), -endAngle, -beginAngle);
  return RealPoint(ToDeviceX(r.x), ToDeviceY(r.y));
}

void TPDFPage::Pie(long double x1, long double y1, long double x2, long double y2, long double x3, long double y3,
                   long double x4, long double y4) {
  pathPending_ = true;
  RawPie(ToPageX(x1), ToPageY(y1), ToPageX(x2), ToPageY(y2), ToPageX(x4), ToPageY(y4), ToPageX(x3), ToPageY(y3));
}

void TPDFPage::ShowImage(int index, long double x, long double y, long double w, long double h, long double angle) {
  RawShowImage(index, ToPageX(x), ToPageY(y) - h / scale_, w / scale_, h / scale_, angle);
}

// ---- Path ends, painting and clipping

void TPDFPage::ClosePath() {
  EndText();
  AppendLine("h");
}

void TPDFPage::NewPath() {
  EndText();
  pathPending_ = false;
  AppendLine("n");
}

void TPDFPage::Paint(std::string_view op) {
  EndText();
  pathPending_ = false;
  AppendLine(std::string(op));
}

void TPDFPage::Fill() { Paint("f"); }
void TPDFPage::EoFill() { Paint("f*"); }
void TPDFPage::FillAndStroke() { Paint("B"); }
void TPDFPage::EoFillAndStroke() { Paint("B*"); }
void TPDFPage::Stroke() { Paint("S"); }

void TPDFPage::Clip() {
  EndText();
  if (pathPending_) AppendLine("W");
}

void TPDFPage::MarkPathStart() {
  EndText();
  pathStart_ = content_.Count();
}

std::vector<std::string> TPDFPage::BuildPath(const std::function<void()>& draw) {
  const bool pending = pathPending_;
  const std::size_t start = pathStart_;
  MarkPathStart();
  pathPending_ = false;
  if (draw) draw();
  std::vector<std::string> path = TakePendingPath();
  pathPending_ = pending;
  pathStart_ = start;
  return path;
}

std::vector<std::string> TPDFPage::TakePendingPath() {
  if (!pathPending_) return {};
  std::vector<std::string> path = content_.TakeFrom(pathStart_);
  pathPending_ = false;
  const auto end = std::find(path.rbegin(), path.rend(), "n");
  if (end != path.rend()) path.erase(path.begin(), end.base());
  // A move that no segment follows (another move, a rectangle, or the end
  // comes next) adds nothing to the path.
  const auto endsWith = [](const std::string& line, std::string_view op) {
    return line.size() > op.size() && line.compare(line.size() - op.size(), op.size(), op) == 0;
  };
  std::vector<std::string> kept;
  kept.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    const bool move = endsWith(path[i], " m");
    const bool nothingFollows =
        i + 1 == path.size() || endsWith(path[i + 1], " m") || endsWith(path[i + 1], " re");
    if (!(move && nothingFollows)) kept.push_back(std::move(path[i]));
  }
  return kept;
}

void TPDFPage::BeforePendingPath(const std::function<void()>& write) {
  if (!pathPending_) {
    if (write) write();
    return;
  }
  std::vector<std::string> path = content_.TakeFrom(pathStart_);
  pathPending_ = false;
  if (write) write();
  EndText();
  pathStart_ = content_.Count();
  for (std::string& line : path) AppendLine(std::move(line));
  pathPending_ = true;
}

void TPDFPage::ClipToPath(const std::vector<std::string>& path, bool evenOdd) {
  if (path.empty()) return;
  EndText();
  for (const std::string& line : path) AppendLine(line);
  AppendLine(evenOdd ? "W*" : "W");
  NewPath();
}

// ---- Graphics state

// Fill colour, stroke colour and line width are written on every call;
// the dash pattern only when it changes.
void TPDFPage::SetLineWidth(long double width) {
  EndText();
  states_.Current().LineWidth = width / scale_;
  AppendOperator({width / scale_}, "w");
}

void TPDFPage::SetDash(const std::string& pattern) {
  EndText();
  std::string& written = states_.Current().DashPattern;
  if (pattern == written) return;
  written = pattern;
  AppendLine(pattern + " d");
}

void TPDFPage::NoDash() { SetDash(kNoDash); }

// Colours end no text object: text is painted with the fill colour.
void TPDFPage::SetRGBFillColor(long double r, long double g, long double b) {
  states_.Current().FillColor = {r, g, b};
  AppendOperator({r, g, b}, "rg");
}

void TPDFPage::SetRGBStrokeColor(long double r, long double g, long double b) {
  states_.Current().StrokeColor = {r, g, b};
  AppendOperator({r, g, b}, "RG");
}

}  // namespace kelvo
