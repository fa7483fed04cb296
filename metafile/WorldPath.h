#pragma once
// Figures built in logical units and written to the page through the whole
// world transform, point by point. Under a transform that turns or shears
// the axes, the shapes whose sides follow the axes (rectangles, ellipses,
// rounded rectangles, arcs, chords and pies) are drawn this way: the page's
// own shape operators know only upright boxes. An affine transform takes a
// Bezier piece to the Bezier piece of the transformed points, so curves
// stay exact.
//
// Arcs run in logical space, where y points down: counter-clockwise is the
// way it looks with y down, whatever the transform then does with it.
#include "core/GeometryHelpers.h"

namespace kelvo {

class TEMWParser;

// A box in logical units: left, top, right, bottom.
struct TLogicalBox {
  long double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The first and last point of an arc, in logical units.
struct TArcEnds {
  TRealPoint First;
  TRealPoint Last;
};

class TWorldPath {
public:
  explicit TWorldPath(TEMWParser& parser) : parser_(parser) {}

  void MoveTo(long double x, long double y);
  void LineTo(long double x, long double y);
  void CurveTo(long double x1, long double y1, long double x2, long double y2, long double x3, long double y3);
  void Close();

  // Closed figures.
  void Rectangle(const TLogicalBox& box);
  void Ellipse(const TLogicalBox& box);
  // CornerWidth and CornerHeight: the size of the corner ellipse, at most
  // the box's.
  void RoundRect(const TLogicalBox& box, long double cornerWidth, long double cornerHeight);

  // The arc of the box's ellipse from the direction of Start to that of
  // End, counter-clockwise or clockwise; equal directions make the whole
  // ellipse. Connect: the arc continues the figure with a line to its first
  // point; otherwise it starts a figure there.
  TArcEnds Arc(const TLogicalBox& box, TRealPoint start, TRealPoint end, bool counterClockwise, bool connect);
  // The arc of the circle round (Cx, Cy) from StartAngle over Sweep, in
  // degrees counter-clockwise (a negative sweep runs clockwise, one of a
  // whole turn or more is the whole circle).
  TArcEnds AngleArc(long double cx, long double cy, long double radius, long double startAngle, long double sweep,
                    bool connect);

  // A rectangle in logical units as the page's upright rectangle when the
  // transform keeps the axes, else as its transformed outline.
  static void RectangleFigure(TEMWParser& parser, const TLogicalBox& box);

private:
  // The arc of the ellipse (Cx, Cy, Rx, Ry) from parameter Start over
  // Sweep (radians; positive: counter-clockwise with y down).
  TArcEnds Pieces(long double cx, long double cy, long double rx, long double ry, long double start,
                  long double sweep, bool connect);

  TEMWParser& parser_;
};

}  // namespace kelvo
