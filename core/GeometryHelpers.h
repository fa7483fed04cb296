#pragma once
// Geometry helpers of the PDF core: exchanges, corner ordering, points and
// rotation, on the 80-bit reals of page coordinates.

namespace kelvo {

// A point of two 80-bit reals, x first.
struct TRealPoint {
  long double x = 0;
  long double y = 0;
};

void SwapInt(int& A, int& B);
void SwapReal(long double& A, long double& B);

// Orders the corners so that X1 <= X2 and Y1 <= Y2.
void NormalizeRect(int& X1, int& Y1, int& X2, int& Y2);
// The same for reals: a pair is exchanged unless the second is at least the
// first, so also when either is not a number.
void NormalizeRealRect(long double& X1, long double& Y1, long double& X2, long double& Y2);

TRealPoint RealPoint(long double X, long double Y);

// Rotates the vector (U, V) by Angle degrees, counter-clockwise in a y-up
// system.
void RotatePoint(long double U, long double V, long double Angle, long double& OutX, long double& OutY);

// Control-point distance of a quarter ellipse drawn with one Bezier piece.
inline constexpr long double kQuarterEllipseKappa = 0.5522847498L;

// The outline of a rounded rectangle whose corners are quarter ellipses of
// half-sizes A and B, from the start of its top edge round to the end of
// its last corner, on any path with MoveTo, LineTo and CurveTo; the caller
// closes it.
template <class Path>
void TraceRoundRect(Path& path, long double left, long double top, long double right, long double bottom,
                    long double a, long double b) {
  const long double ka = kQuarterEllipseKappa * a;
  const long double kb = kQuarterEllipseKappa * b;
  path.MoveTo(left + a, top);
  path.LineTo(right - a, top);
  path.CurveTo(right - a + ka, top, right, top + b - kb, right, top + b);
  path.LineTo(right, bottom - b);
  path.CurveTo(right, bottom - b + kb, right - a + ka, bottom, right - a, bottom);
  path.LineTo(left + a, bottom);
  path.CurveTo(left + a - ka, bottom, left, bottom - b + kb, left, bottom - b);
  path.LineTo(left, top + b);
  path.CurveTo(left, top + b - kb, left + a - ka, top, left + a, top);
}

}  // namespace kelvo
