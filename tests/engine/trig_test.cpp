// The fast extended sine and cosine against libm's sinl/cosl.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/trig.h"

namespace {

// Distance in units of the 64-bit significand of the reference value.
long double UlpError(long double Got, long double Want) {
  long double Ulp = std::fabs(Want) * 0x1p-63L;
  if (Ulp < 0x1p-16382L) Ulp = 0x1p-16382L;
  return std::fabs(Got - Want) / Ulp;
}

TEST(FastTrig, MatchesLibmToAboutOneUnitOfTheExtendedFormat) {
  std::mt19937_64 Rng(42);
  struct Range {
    double Low, High;
  } Ranges[] = {{-1, 1}, {-10, 10}, {-1e4, 1e4}, {-1048576, 1048576}, {-1e-8, 1e-8}};
  for (const Range& R : Ranges) {
    std::uniform_real_distribution<double> Pick(R.Low, R.High);
    for (int I = 0; I < 20000; ++I) {
      const double X = Pick(Rng);
      ASSERT_LE(UlpError(SinExtended(X), sinl(X)), 2) << X;
      ASSERT_LE(UlpError(CosExtended(X), cosl(X)), 2) << X;
    }
  }
}

TEST(FastTrig, ArgumentsNearMultiplesOfHalfPiKeepTheirSmallResults) {
  // The doubles nearest to k*pi/2: the reduction must not cancel away the result.
  for (int K = 1; K < 200000; K += 7) {
    const double X = K * 1.5707963267948966;
    const long double S = SinExtended(X), C = CosExtended(X);
    ASSERT_LE(UlpError(S, sinl(X)), 2) << K;
    ASSERT_LE(UlpError(C, cosl(X)), 2) << K;
    ASSERT_NE(S, 0) << K;
    ASSERT_NE(C, 0) << K;
  }
}

TEST(FastTrig, SignedZerosAndLargeArguments) {
  EXPECT_TRUE(std::signbit(SinExtended(-0.0L)));
  EXPECT_FALSE(std::signbit(SinExtended(0.0L)));
  EXPECT_EQ(CosExtended(0.0L), 1.0L);
  for (double X : {3e6, -7.5e12, 1e18}) {  // beyond the fast reduction: libm's own
    EXPECT_EQ(SinExtended(X), sinl(X));
    EXPECT_EQ(CosExtended(X), cosl(X));
  }
}

// One reduction serving both functions must give exactly what each gives alone, in
// every quadrant, at the signed zeros and past the fast reduction.
TEST(FastTrig, SineAndCosineOfOneReductionMatchEachAlone) {
  std::mt19937_64 Rng(7);
  std::vector<double> Args = {0.0, -0.0, 1e-300, -5e-324, 0.5, 2.0, -2.0, 4.0, -4.0,
                              1.5707963267948966, 3.141592653589793, 1048576.0, -1048576.5,
                              3e6, -7.5e12, 1e18};
  std::uniform_real_distribution<double> Pick(-1e4, 1e4);
  for (int I = 0; I < 20000; ++I) Args.push_back(Pick(Rng));
  for (double X : Args) {
    TTrigArgument A, B;
    const long double Sin = SinReducing(X, A), Cos = CosReducing(X, B);
    ASSERT_EQ(Sin, SinExtended(X)) << X;
    ASSERT_EQ(Cos, CosExtended(X)) << X;
    // Either function's reduction serves the other.
    ASSERT_EQ(CosOfReduced(A), Cos) << X;
    ASSERT_EQ(SinOfReduced(B), Sin) << X;
    ASSERT_EQ(std::signbit(Sin), std::signbit(SinExtended(X))) << X;  // a zero's sign too
  }
}

}  // namespace
