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
constexpr long double TwoOverPi = 0x1.45f306dc9c882a54p-1L;
constexpr long double SinCoef[] = {
    -0x1.2f49b4681415724cp-57L,
    0x1.952c77030ad4a6b2p-49L,
    -0x1.ae7f3e733b81f11ep-41L,
    0x1.6124613a86d097cap-33L,
    -0x1.ae64567f544e38fep-26L,
    0x1.71de3a556c7338fap-19L,
    -0x1.a01a01a01a01a01ap-13L,
    0x1.1111111111111112p-7L,
    -0x1.5555555555555556p-3L,
};
constexpr long double CosCoef[] = {
    -0x1.6827863b97d977bcp-53L,
    0x1.ae7f3e733b81f11ep-45L,
    -0x1.93974a8c07c9d20cp-37L,
    0x1.1eed8eff8d897b54p-29L,
    -0x1.27e4fb7789f5c72ep-22L,
    0x1.a01a01a01a01a01ap-16L,
    -0x1.6c16c16c16c16c16p-10L,
    0x1.5555555555555556p-5L,
    -0x1.0000000000000000p-1L,
};

constexpr long double ReduceLimit = 1048576.0L;  // 2^20

// The kernels: the leading terms at extended precision, the small tail (terms from
// r^7 for the sine and r^6 for the cosine, below 1/5000 and 1/700 of the result) in
// double arithmetic, where its rounding stays below 2^-64 of the result. That keeps the
// slow loads of extended constants to two per kernel.
inline double TailPoly(const long double (&C)[9], double X) {
  double R = static_cast<double>(C[0]);
  for (int I = 1; I < 7; ++I) R = R * X + static_cast<double>(C[I]);
  return R;
}

inline long double SinKernel(long double R, long double R2) {
  const double Tail = TailPoly(SinCoef, static_cast<double>(R2));
  return R + R * R2 * (SinCoef[8] + R2 * (SinCoef[7] + R2 * Tail));
}

inline long double CosKernel(long double R2) {
  const double Tail = TailPoly(CosCoef, static_cast<double>(R2));
  return 1.0L + R2 * (CosCoef[8] + R2 * (CosCoef[7] + R2 * Tail));
}

// Quarter turns added: 0 for the sine, 1 for the cosine.
long double SinOrCos(long double X, unsigned QuarterTurns) {
  if (!(std::fabs(X) <= ReduceLimit)) return QuarterTurns ? std::cos(X) : std::sin(X);
  if (X == 0) return QuarterTurns ? 1.0L : X;  // keeps the sign of a zero sine
  // X is a double, so the quadrant count can come from double arithmetic: it only has
  // to be the nearest integer or one off, the reduction below is exact either way.
  const double Kd = std::nearbyint(static_cast<double>(X) * 0.63661977236758134);
  const long double K = Kd;
  const long double R = ((X - K * PiOver2Hi) - K * PiOver2Mid) - K * PiOver2Lo;
  const long double R2 = R * R;
  switch ((static_cast<unsigned>(static_cast<int64_t>(K)) + QuarterTurns) & 3u) {
    case 0: return SinKernel(R, R2);
    case 1: return CosKernel(R2);
    case 2: return -SinKernel(R, R2);
    default: return -CosKernel(R2);
  }
}

}  // namespace

long double SinExtended(long double X) { return SinOrCos(X, 0); }
long double CosExtended(long double X) { return SinOrCos(X, 1); }
