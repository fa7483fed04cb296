#include "core/GeometryHelpers.h"

#include <cmath>
#include <utility>

namespace kelvo {
namespace {

// pi / 180 as an 80-bit real.
constexpr long double kDegreesToRadians = 0.017453292519943295769L;

}  // namespace

void SwapInt(int& A, int& B) { std::swap(A, B); }

void SwapReal(long double& A, long double& B) { std::swap(A, B); }

void NormalizeRect(int& X1, int& Y1, int& X2, int& Y2) {
  if (X1 > X2) SwapInt(X1, X2);
  if (Y1 > Y2) SwapInt(Y1, Y2);
}

void NormalizeRealRect(long double& X1, long double& Y1, long double& X2, long double& Y2) {
  if (!(X2 >= X1)) SwapReal(X1, X2);
  if (!(Y2 >= Y1)) SwapReal(Y1, Y2);
}

TRealPoint RealPoint(long double X, long double Y) { return TRealPoint{X, Y}; }

void RotatePoint(long double U, long double V, long double Angle, long double& OutX, long double& OutY) {
  const long double a = Angle * kDegreesToRadians;
  const long double c = std::cos(a);
  const long double s = std::sin(a);
  OutX = U * c - V * s;
  OutY = U * s + V * c;
}

}  // namespace kelvo
