// Engine-private: fast extended-precision sine and cosine (see trig.cpp).
#pragma once

// Up to this magnitude the reduction is our own; beyond it the work goes to libm.
constexpr double FastTrigLimit = 1048576.0;  // 2^20

long double SinExtended(long double X);
long double CosExtended(long double X);

// An argument reduced once, so that its sine and its cosine share the reduction: X less
// the nearest multiple k of pi/2 (R at extended precision, R2d = R^2 for the kernels'
// double tails) and k mod 4; Quadrant 4 marks a zero or an argument beyond the fast
// range, which the functions take from X itself.
struct TTrigArgument {
  long double X;
  long double R, R2;
  double R2d;
  unsigned Quadrant;
};
// SinExtended(X) and CosExtended(X) that also leave X reduced in A.
long double SinReducing(long double X, TTrigArgument& A);
long double CosReducing(long double X, TTrigArgument& A);
// Exactly SinExtended(X) and CosExtended(X) of the reduced X.
long double SinOfReduced(const TTrigArgument& A);
long double CosOfReduced(const TTrigArgument& A);
