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

}  // namespace kelvo
