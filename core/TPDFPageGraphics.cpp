#include "core/TPDFPage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <utility>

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
constexpr long double kDegToRad = 0.017453292519943295L;
// Below this angle in degrees a picture is placed without rotation.
constexpr long double kMinImageAngle = 0.001L;
constexpr const char* kNoDash = "[] 0";
// Points of the page are kept within this distance of its origin: more
// than four times the largest page a PDF may have (14,400 points), so
// nothing visible moves, while a huge mapping or world transform cannot
// write coordinates that readers refuse or choke on (numbers of twenty
// digits and more; dash patterns over paths of millions of points, which
// poppler cannot allocate).
constexpr long double kMaxCoordinate = 65536.0L;
constexpr long double kMaxOperand = TPageContent::kMaxOperand;

long double Clamped(long double value, long double limit) {
  if (std::isnan(value)) return 0;
  return std::clamp(value, -limit, limit);
}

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
  return Clamped(x / scale_, kMaxCoordinate);
}

long double TPDFPage::ToPageY(long double y) {
  pageInProgress_ = true;
  return Clamped(height_ - y / scale_, kMaxCoordinate);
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

namespace {

std::string Operand(long double value) { return FormatNum(Clamped(value, kMaxOperand)); }

std::string OperatorLine(std::initializer_list<long double> operands, std::string_view op) {
  std::string line;
  for (long double value : operands) {
    line += Operand(value);
    line += ' ';
  }
  line += op;
  return line;
}

// The operator of a content line: its last word.
std::string_view OperatorOf(std::string_view line) {
  const std::size_t blank = line.rfind(' ');
  return blank == std::string_view::npos ? line : line.substr(blank + 1);
}

}  // namespace

std::string TPDFPage::FormatOperand(long double value) { return Operand(value); }

void TPDFPage::AppendOperator(std::initializer_list<long double> operands, std::string_view op) {
  if (clipOpen_) AppendLine(OperatorLine(operands, op));  // refused, with the line in the message
  content_.AddOperator(operands, op);
}

void TPDFPage::AppendLine(std::string_view line) {
  if (clipOpen_) throw std::logic_error("\"" + std::string(line) + "\" inside a path object, after its clip");
  content_.Add(line);
}

void TPDFPage::AppendPathOperator(std::initializer_list<long double> operands, std::string_view op) {
  EndText();
  if (clipOpen_) throw std::logic_error("path construction after the clip of a path object");
  if (path_.Empty()) pathDepth_ = states_.Depth();
  path_.AddOperator(operands, op);
}

// ---- Operators in points

void TPDFPage::RawMoveTo(long double x, long double y) { AppendPathOperator({x, y}, "m"); }

void TPDFPage::RawLineTo(long double x, long double y) { AppendPathOperator({x, y}, "l"); }

void TPDFPage::RawCurveTo(long double x1, long double y1, long double x2, long double y2, long double x3,
                          long double y3) {
  AppendPathOperator({x1, y1, x2, y2, x3, y3}, "c");
}

void TPDFPage::RawRectangle(long double x, long double y, long double w, long double h) {
  AppendPathOperator({x, y, w, h}, "re");
}

// The held path is written after this line but was built in the space
// before it: a transformation at the path's own level would move it.
// Inside a level opened since (a picture's, say) it is undone by its "Q".
void TPDFPage::Concat(long double a, long double b, long double c, long double d, long double e, long double f) {
  EndText();
  if (HoldsPath() && states_.Depth() <= pathDepth_)
    throw std::logic_error("\"cm\" at the level of a path under construction");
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
  const long double kx = kQuarterEllipseKappa * rx;
  const long double ky = kQuarterEllipseKappa * ry;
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
  if (image.BitsPerComponent() == 1 || image.Gray())
    usesImageB_ = true;
  else
    usesImageC_ = true;
  // A path object admits no other operator: a picture drawn while a path
  // is being built goes before the path's lines, which paint nothing yet.
  BeforePendingPath([&] {
    GStateSave();
    Translate(x, y);
    if (std::fabs(angle) > kMinImageAngle) Rotate(angle);  // about the bottom-left corner
    Concat(w, 0, 0, h, 0, 0);
    AppendLine("/" + image.Name() + " Do");
    GStateRestore();
  });
  if (listedImages_.insert(&image).second) pageImages_.push_back(&image);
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
  // GDI does; unlimited, the edges would cross each other. The box may span
  // the whole 32-bit range, so its size is taken in 64 bits.
  const std::int64_t boxWidth = std::int64_t{x2} - x1;
  const std::int64_t boxHeight = std::int64_t{y2} - y1;
  const long double a = static_cast<long double>(std::min<std::int64_t>(x3, boxWidth)) / 2;
  const long double b = static_cast<long double>(std::min<std::int64_t>(y3, boxHeight)) / 2;
  const long double left = x1, top = y1, right = x2, bottom = y2;
  TraceRoundRect(*this, left, top, right, bottom, a, b);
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

void TPDFPage::ClosePath() { AppendPathOperator({}, "h"); }

void TPDFPage::NewPath() { Paint("n"); }

void TPDFPage::Paint(std::string_view op) {
  EndText();
  content_.Append(path_);
  path_.Reset();
  content_.Add(op);
  clipOpen_ = false;
  pathPending_ = false;
}

void TPDFPage::Fill() { Paint("f"); }
void TPDFPage::EoFill() { Paint("f*"); }
void TPDFPage::FillAndStroke() { Paint("B"); }
void TPDFPage::EoFillAndStroke() { Paint("B*"); }
void TPDFPage::Stroke() { Paint("S"); }

void TPDFPage::Clip() { ClipBy("W"); }

void TPDFPage::ClipBy(std::string_view op) {
  EndText();
  if (!pathPending_ || clipOpen_) return;
  content_.Append(path_);
  path_.Reset();
  content_.Add(op);
  clipOpen_ = true;
}

void TPDFPage::DiscardPath() {
  path_.Reset();
  pathPending_ = false;
}

void TPDFPage::DrawBesidePath(const std::function<void()>& draw) {
  if (!HoldsPath()) {
    draw();
    return;
  }
  // Held again however Draw ends, an exception included.
  struct Aside {
    TPDFPage& page;
    TPageContent path;
    bool pending;
    int depth;
    // A level closed meanwhile takes the path to the level it returns to.
    ~Aside() {
      page.path_ = std::move(path);
      page.pathPending_ = pending;
      page.pathDepth_ = std::min(depth, page.states_.Depth());
    }
  } aside{*this, std::move(path_), pathPending_, pathDepth_};
  path_.Reset();
  pathPending_ = false;
  draw();
}

void TPDFPage::CloseFigures() {
  TPageContent closed;
  // A subpath is open from its first segment to its "h"; a rectangle is a
  // closed subpath of its own.
  bool open = false;
  const std::size_t count = path_.Count();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view line = path_.Line(i);
    const std::string_view op = OperatorOf(line);
    if ((op == "m" || op == "re") && open) closed.Add("h");
    if (op == "l" || op == "c") {
      open = true;
    } else if (op == "m" || op == "re" || op == "h") {
      open = false;
    }
    closed.Add(line);
  }
  if (open) closed.Add("h");
  path_ = std::move(closed);
}

std::vector<std::string> TPDFPage::TakePendingPath() {
  if (!pathPending_) return {};
  const TPageContent path = std::move(path_);
  path_.Reset();
  pathPending_ = false;
  // A move that no segment follows (another move, a rectangle, or the end
  // comes next) adds nothing to the path.
  std::vector<std::string> kept;
  const std::size_t count = path.Count();
  kept.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const bool move = OperatorOf(path.Line(i)) == "m";
    const bool nothingFollows =
        i + 1 == count || OperatorOf(path.Line(i + 1)) == "m" || OperatorOf(path.Line(i + 1)) == "re";
    if (!(move && nothingFollows)) kept.emplace_back(path.Line(i));
  }
  return kept;
}

void TPDFPage::BeforePendingPath(const std::function<void()>& write) {
  if (write) DrawBesidePath(write);
}

std::vector<std::string> TPDFPage::BuildPath(const std::function<void()>& draw) {
  std::vector<std::string> built;
  DrawBesidePath([&] {
    if (draw) draw();
    built = TakePendingPath();
    DiscardPath();
  });
  return built;
}

void TPDFPage::ClipToPath(const std::vector<std::string>& path, bool evenOdd) {
  if (path.empty()) return;
  DrawBesidePath([&] {
    EndText();
    path_.Reset();
    for (const std::string& line : path) path_.Add(line);
    pathDepth_ = states_.Depth();
    pathPending_ = true;
    ClipBy(evenOdd ? "W*" : "W");
    NewPath();
  });
}

// ---- Graphics state

// Fill colour, stroke colour and line width are written on every call;
// the dash pattern, caps, joins and the miter limit only when they change.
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

void TPDFPage::SetDashLengths(const std::vector<long double>& lengths) {
  std::string pattern = "[";
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    if (i != 0) pattern += ' ';
    pattern += FormatOperand(lengths[i] / scale_);
  }
  pattern += "] 0";
  SetDash(pattern);
}

void TPDFPage::NoDash() { SetDash(kNoDash); }

void TPDFPage::SetLineCap(int cap) {
  EndText();
  int& written = states_.Current().LineCap;
  if (cap == written) return;
  written = cap;
  AppendOperator({static_cast<long double>(cap)}, "J");
}

void TPDFPage::SetLineJoin(int join) {
  EndText();
  int& written = states_.Current().LineJoin;
  if (join == written) return;
  written = join;
  AppendOperator({static_cast<long double>(join)}, "j");
}

void TPDFPage::SetMiterLimit(long double limit) {
  EndText();
  long double& written = states_.Current().MiterLimit;
  if (limit == written) return;
  written = limit;
  AppendOperator({limit}, "M");
}

// Colours end no text object: text is painted with the fill colour.
void TPDFPage::SetRGBFillColor(long double r, long double g, long double b) {
  states_.Current().FillColor = {r, g, b};
  states_.Current().FillPattern.clear();
  AppendOperator({r, g, b}, "rg");
}

void TPDFPage::SetRGBStrokeColor(long double r, long double g, long double b) {
  states_.Current().StrokeColor = {r, g, b};
  AppendOperator({r, g, b}, "RG");
}

// Patterns are told apart by what they paint: the same cell asked for
// twice is one resource.
std::string TPDFPage::TilingPattern(const TTilingPattern& pattern) {
  TPagePattern p;
  p.Dictionary = pattern.Dictionary(scale_, height_);
  p.Content = pattern.Content(scale_);
  std::string key = p.Content;
  for (const std::string& line : p.Dictionary) key += line + "\n";
  const auto found = patternIndex_.find(key);
  if (found != patternIndex_.end()) return patterns_[found->second].Name;
  p.Name = "P" + std::to_string(patterns_.size() + 1);
  patternIndex_.emplace(std::move(key), patterns_.size());
  patterns_.push_back(std::move(p));
  return patterns_.back().Name;
}

void TPDFPage::SetFillPattern(const std::string& name) {
  std::string& written = states_.Current().FillPattern;
  if (written == name) return;
  if (written.empty()) AppendLine("/Pattern cs");
  written = name;
  AppendLine("/" + name + " scn");
}

}  // namespace kelvo
