// FROZEN. For |x| <= 2^20 the sine and cosine here are within about one ulp80 of the exact
// value (the reduction exact, the polynomial's truncation below 2^-70 and the tails'
// rounding below 2^-64 of the result); beyond 2^20 they are libm's sinl and cosl. A change
// must first show the accuracy run at 10^6 arguments a function against mpmath
// (tests/accuracy/accuracy.py --count 1000000 --only sin,cos,tan,sec,csc,cot, with
// --before the func_values of the tree before the change): every value within its unit,
// no function worse. If this is ever in doubt, sine and cosine go back to libm's sinl and
// cosl for every argument (what happens beyond 2^20 today).
//
// Sine and cosine at extended precision for the function library.
//
// libm's sinl and cosl reduce every argument with a general (Payne-Hanek style) method
// and cost about ten times a double sine. For arguments up to 2^20 in magnitude a
// three-part pi/2 (Cody-Waite) reduces exactly enough, and a Taylor polynomial on
// [-pi/4, pi/4], evaluated at extended precision, gives the 64-bit accuracy the
// calculator's results are stated for. Larger arguments go to libm.
#include "engine/trig.h"

#include <cmath>
#include <cstdint>

namespace {

// pi/2 in three parts: the first two hold 43 bits, so k times them is exact for
// |k| < 2^21; constants and coefficients are written in hexadecimal, exact in the
// 64-bit significand. Coefficients are 1/(2k+1)! and 1/(2k)! with alternating signs,
// highest first, k = 9..1: on [-pi/4, pi/4] the first term left out is below 2^-70 of
// the result.
constexpr long double PiOver2Hi = 0x1.921fb54442c00000p+0L;
constexpr long double PiOver2Mid = 0x1.18469898cc400000p-44L;
constexpr long double PiOver2Lo = 0x1.1701b839a252049cp-88L;
constexpr long double SinC3 = -0x1.5555555555555556p-3L;  // -1/3!
constexpr long double SinC5 = 0x1.1111111111111112p-7L;   // 1/5!
constexpr long double CosC2 = -0x1.0000000000000000p-1L;  // -1/2!
constexpr long double CosC4 = 0x1.5555555555555556p-5L;   // 1/4!
// The tails, from 1/7! (1/6!) on, highest first, rounded to double: written as double
// literals so that no conversion from the extended format is left for run time.
constexpr double SinTail[] = {
    -0x1.2f49b46814157p-57, 0x1.952c77030ad4ap-49, -0x1.ae7f3e733b81fp-41,
    0x1.6124613a86d09p-33,  -0x1.ae64567f544e4p-26, 0x1.71de3a556c734p-19,
    -0x1.a01a01a01a01ap-13,
};
constexpr double CosTail[] = {
    -0x1.6827863b97d97p-53, 0x1.ae7f3e733b81fp-45, -0x1.93974a8c07c9dp-37,
    0x1.1eed8eff8d898p-29,  -0x1.27e4fb7789f5cp-22, 0x1.a01a01a01a01ap-16,
    -0x1.6c16c16c16c17p-10,
};

constexpr long double ReduceLimit = FastTrigLimit;

// The kernels: the leading terms at extended precision, the small tail (terms from
// r^7 for the sine and r^6 for the cosine, below 1/5000 and 1/700 of the result) in
// double arithmetic but for its first coefficient, which is added at extended
// precision. That keeps the slow loads of extended constants to two per kernel.
//
// The rest of the tail, X (C[5] + C[4] X + ... + C[0] X^5) for X = r^2 in
// [0, (pi/4)^2], by Estrin's scheme: three independent pairs beside X^2 and X^4, so the
// chain is four products and sums deep instead of Horner's six (it is the longest chain
// of the kernel: the extended reduction runs beside it). The rest is below 1/100 of the
// tail and within 3 ulp of double of its exact value, so its rounding stays below 2^-64
// of the result.
inline double TailRest(const double (&C)[7], double X) {
  const double X2 = X * X;
  const double X4 = X2 * X2;
  const double Q = (C[4] * X + C[5]) + X2 * (C[2] * X + C[3]) + X4 * (C[0] * X + C[1]);
  return X * Q;
}

inline long double SinKernel(long double R, long double R2, double R2d) {
  const long double Tail = SinTail[6] + static_cast<long double>(TailRest(SinTail, R2d));
  return R + R * R2 * (SinC3 + R2 * (SinC5 + R2 * Tail));
}

inline long double CosKernel(long double R2, double R2d) {
  const long double Tail = CosTail[6] + static_cast<long double>(TailRest(CosTail, R2d));
  return 1.0L + R2 * (CosC2 + R2 * (CosC4 + R2 * Tail));
}

// pi/2 in two doubles for the tails' own reduction: the first has 33 significant bits,
// so k times it is exact for |k| < 2^20.
constexpr double PiOver2Hi33 = 0x1.921fb544p+0;
constexpr double PiOver2Rest = 0x1.0b4611a626331p-34;

}  // namespace

namespace {

// Reduces X (within the fast range, not zero) into A.
inline void Reduce(long double X, TTrigArgument& A) {
  // X is a double, so the quadrant count can come from double arithmetic: it only has
  // to be the nearest integer or one off, the reduction below is exact either way.
  const double Scaled = static_cast<double>(X) * 0x1.45f306dc9c883p-1;  // X * 2/pi
  const int64_t Ki = static_cast<int64_t>(Scaled + (Scaled < 0 ? -0.5 : 0.5));
  const long double K = static_cast<long double>(Ki);
  const long double R = ((X - K * PiOver2Hi) - K * PiOver2Mid) - K * PiOver2Lo;
  // The tails need r^2 only to about 1e-15 (their weight is below 2^-12 of the result
  // and they change slowly with r^2): a reduction in double, within about 1e-16 of r,
  // lets the double unit work on them at once, beside the extended reduction.
  const double Kd = static_cast<double>(Ki);
  const double Rd = (static_cast<double>(X) - Kd * PiOver2Hi33) - Kd * PiOver2Rest;
  A = {X, R, R * R, Rd * Rd, static_cast<unsigned>(Ki) & 3u};
}

// Quarter turns added: 0 for the sine, 1 for the cosine.
inline long double OfReduced(const TTrigArgument& A, unsigned QuarterTurns) {
  switch ((A.Quadrant + QuarterTurns) & 3u) {
    case 0: return SinKernel(A.R, A.R2, A.R2d);
    case 1: return CosKernel(A.R2, A.R2d);
    case 2: return -SinKernel(A.R, A.R2, A.R2d);
    default: return -CosKernel(A.R2, A.R2d);
  }
}

inline long double Special(long double X, unsigned QuarterTurns) {
  if (X == 0) return QuarterTurns ? 1.0L : X;  // keeps the sign of a zero sine
  return QuarterTurns ? std::cos(X) : std::sin(X);
}

long double SinOrCos(long double X, unsigned QuarterTurns, TTrigArgument& A) {
  if (!(std::fabs(X) <= ReduceLimit) || X == 0) {
    A = {X, 0, 0, 0, 4};
    return Special(X, QuarterTurns);
  }
  Reduce(X, A);
  return OfReduced(A, QuarterTurns);
}

}  // namespace

long double SinReducing(long double X, TTrigArgument& A) { return SinOrCos(X, 0, A); }
long double CosReducing(long double X, TTrigArgument& A) { return SinOrCos(X, 1, A); }

long double SinOfReduced(const TTrigArgument& A) {
  return A.Quadrant < 4 ? OfReduced(A, 0) : Special(A.X, 0);
}

long double CosOfReduced(const TTrigArgument& A) {
  return A.Quadrant < 4 ? OfReduced(A, 1) : Special(A.X, 1);
}

long double SinExtended(long double X) {
  TTrigArgument A;
  return SinOrCos(X, 0, A);
}

long double CosExtended(long double X) {
  TTrigArgument A;
  return SinOrCos(X, 1, A);
}
