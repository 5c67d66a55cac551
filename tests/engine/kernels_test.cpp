// The polynomial kernels against the arithmetic they replaced (libm's long double
// functions, kept in reference_functions.cpp): within an extended unit of it, and the
// rounded results equal to the previous ones on at least 99.9 % of the arguments. The
// accuracy against a 100-digit reference is tests/accuracy (mpmath).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string_view>

#include "engine/fparse.h"
#include "engine/kernels.h"
#include "tests/engine/reference_functions.h"

namespace {

static_assert(std::numeric_limits<long double>::digits == 64, "the kernels need x87 extended");

// |A - B| in units of the extended format at B.
double Ulp80(long double A, long double B) {
  if (A == B) return 0;
  int E;
  std::frexp(B, &E);
  return static_cast<double>(std::fabs(A - B) / std::ldexp(1.0L, E - 64));
}

TEST(ExpKernel, WithinOneExtendedUnitOfLibm) {
  std::mt19937_64 Rng(5);
  std::uniform_real_distribution<double> Wide(-ExpKernelLimit, ExpKernelLimit);
  std::uniform_real_distribution<double> Narrow(-1, 1);
  double Worst = 0;
  auto Check = [&](long double X) {
    const double U = Ulp80(ExpKernel(X), std::exp(X));
    if (U > Worst) Worst = U;
    EXPECT_LE(U, 1.0) << "x = " << static_cast<double>(X);
  };
  for (int I = 0; I < 200000; ++I) Check(Wide(Rng));
  for (int I = 0; I < 100000; ++I) Check(Narrow(Rng) * std::pow(2.0, -(I % 70)));
  // Where the table index changes (x a multiple of ln2/64) and at the range's ends;
  // arguments with all 64 bits used (as powers pass them).
  const long double Step = 0.693147180559945309417232121458176568L / 64;
  for (int K = -65000; K <= 65000; K += 97)
    for (long double D : {-1e-12L, 0.0L, 1e-12L}) Check(K * Step + D);
  for (long double X : {0.0L, -0.0L, 1e-300L, -1e-300L, 708.0L, -708.0L, 1.0L / 3, -2.0L / 3})
    Check(X);
  EXPECT_EQ(ExpKernel(0), 1.0L);
  RecordProperty("worst_ulp80", std::to_string(Worst));
}

TEST(LogKernel, WithinTwoExtendedUnitsOfLibmInEveryBase) {
  std::mt19937_64 Rng(6);
  std::uniform_real_distribution<double> Exponent(-1074, 1023);
  std::uniform_real_distribution<double> NearOne(-1e-3, 1e-3);
  struct TBase {
    TLogBase Base;
    long double (*Libm)(long double);
  };
  const TBase Bases[] = {{TLogBase::E, [](long double X) { return std::log(X); }},
                         {TLogBase::Two, [](long double X) { return std::log2(X); }},
                         {TLogBase::Ten, [](long double X) { return std::log10(X); }}};
  for (const TBase& B : Bases) {
    auto Check = [&](double X) {
      const long double Want = B.Libm(X);
      // Near x = 1 the result is tiny; its own units are what counts.
      EXPECT_LE(Ulp80(LogKernel(X, B.Base), Want), 2.0)
          << "base " << static_cast<int>(B.Base) << ", x = " << X;
    };
    for (int I = 0; I < 100000; ++I) Check(std::exp2(Exponent(Rng)));
    for (int I = 0; I < 50000; ++I) Check(1 + NearOne(Rng));
    for (double X :
         {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
          std::numeric_limits<double>::max(), 0.5, 2.0, 1000.0, 1.0 / 3, 0.999999, 1.000001})
      Check(X);
    EXPECT_EQ(LogKernel(1, B.Base), 0.0L);
  }
  EXPECT_EQ(static_cast<double>(LogKernel(1000, TLogBase::Ten)), 3.0);
  EXPECT_EQ(LogKernel(0x1p-1074, TLogBase::Two), -1074.0L);
  EXPECT_EQ(LogKernel(8, TLogBase::Two), 3.0L);
}

TEST(Log1pKernel, WithinItsBoundOfLibmFromTinyToHuge) {
  std::mt19937_64 Rng(9);
  std::uniform_real_distribution<double> Exponent(-80, 60);
  std::uniform_real_distribution<double> Unit(0, 1);
  double Worst = 0;
  auto Check = [&](long double Y) {
    const double U = Ulp80(Log1pKernel(Y), std::log1p(Y));
    if (U > Worst) Worst = U;
    // The kernel's bound (1.6) and libm's own error: at most two whole units apart.
    EXPECT_LE(U, 2.0) << "y = " << static_cast<double>(Y);
  };
  // Arguments with all 64 bits used, as the inverse hyperbolic functions pass them.
  for (int I = 0; I < 200000; ++I) Check(std::exp2(static_cast<long double>(Exponent(Rng))));
  for (int I = 0; I < 100000; ++I) Check(Unit(Rng) / 3.0L);
  // Where 1 + y changes binade or table row, and below the last bit of 1 + y.
  for (int J = 0; J <= 512; ++J)
    for (long double D : {-1e-15L, 0.0L, 1e-15L}) Check(std::fabs(J / 256.0L + D));
  for (long double Y : {0x1p-70L, 0x1p-64L, 0x1p-63L, 1e-300L, 1.0L, 3.0L, 0x1p54L}) Check(Y);
  EXPECT_EQ(Log1pKernel(0), 0.0L);
  RecordProperty("worst_ulp80", std::to_string(Worst));
}

TEST(Expm1Kernel, WithinItsBoundOfLibmOnItsRange) {
  std::mt19937_64 Rng(10);
  std::uniform_real_distribution<double> Unit(0, 1);
  std::uniform_real_distribution<double> Exponent(-70, 0);
  double Worst = 0;
  auto Check = [&](long double X) {
    const double U = Ulp80(Expm1Kernel(X), std::expm1(X));
    if (U > Worst) Worst = U;
    // The kernel's bound (3.5) and libm's own error: at most four whole units apart.
    EXPECT_LE(U, 4.0) << "x = " << static_cast<double>(X);
  };
  for (int I = 0; I < 200000; ++I) Check(Unit(Rng));
  for (int I = 0; I < 100000; ++I) Check(std::exp2(static_cast<long double>(Exponent(Rng))));
  // Around the first table steps, where 2^m Hi - 1 is smallest against the tail.
  const long double Step = 0.693147180559945309417232121458176568L / 64;
  for (int K = 0; K <= 93; ++K)
    for (long double D : {-1e-12L, 0.0L, 1e-12L}) Check(std::fabs(K * Step / 2 + D));
  for (long double X : {0x1p-80L, 1e-300L, 1.0L}) Check(X);
  EXPECT_EQ(Expm1Kernel(0), 0.0L);
  RecordProperty("worst_ulp80", std::to_string(Worst));
}

// The power against libm's powl: bases across the double range, exponents that keep the
// result inside the kernel's range (x log b up to 708 in magnitude), roots' exponents 1/n.
TEST(PowerKernel, WithinTwoExtendedUnitsOfLibm) {
  std::mt19937_64 Rng(11);
  std::uniform_real_distribution<double> BaseExponent(-1074, 1023);
  std::uniform_real_distribution<double> Unit(-1, 1);
  std::uniform_real_distribution<double> Degree(-50, 50);
  double Worst = 0;
  auto Check = [&](double B, long double X, long double Got) {
    const double U = Ulp80(Got, std::pow(static_cast<long double>(B), X));
    if (U > Worst) Worst = U;
    EXPECT_LE(U, 2.0) << B << " ^ " << static_cast<double>(X);
  };
  for (int I = 0; I < 100000; ++I) {
    const double B = std::exp2(BaseExponent(Rng));
    const double X = Unit(Rng) * 700 / std::fabs(std::log(B));
    Check(B, X, PowerKernel(B, X));
  }
  for (int I = 0; I < 100000; ++I) {
    const double B = 1 + Unit(Rng) * 1e-3;
    const double X = Unit(Rng) * 1e5;
    Check(B, X, PowerKernel(B, X));
  }
  // A root carries 1/n beyond its rounding, so it is checked by raising it back to n:
  // r^n's relative error is n times r's.
  for (int I = 0; I < 100000; ++I) {
    const double B = std::exp2(BaseExponent(Rng));
    const double N = std::round(Degree(Rng)) + 0.5;
    if (std::fabs(std::log(B) / N) > 700) continue;  // beyond the kernel's range
    const TRootExponent E = RootExponent(1 / static_cast<long double>(N), N);
    const long double Got = PowerKernel<true>(B, E.Hi, E.Lo);
    const double U = Ulp80(std::pow(Got, static_cast<long double>(N)), B) / std::fabs(N);
    if (U > Worst) Worst = U;
    EXPECT_LE(U, 2.0) << "root(" << B << ", " << N << ")";
  }
  RecordProperty("worst_ulp80", std::to_string(Worst));
}

TEST(AtanKernel, WithinItsBoundOfLibmInEveryOctant) {
  std::mt19937_64 Rng(7);
  std::uniform_real_distribution<double> Unit(-1, 1);
  std::uniform_real_distribution<double> Exponent(-60, 60);
  auto Check = [](long double Y, long double X) {
    EXPECT_LE(Ulp80(AtanKernel2(Y, X), std::atan2(Y, X)), 3.0)
        << "atan2(" << static_cast<double>(Y) << ", " << static_cast<double>(X) << ")";
  };
  for (int I = 0; I < 200000; ++I) Check(Unit(Rng), Unit(Rng));
  for (int I = 0; I < 100000; ++I) Check(Unit(Rng) * std::exp2(Exponent(Rng)), 1);
  // Where the table row changes (multiples of 1/64) and the octants meet.
  for (int J = 0; J <= 64; ++J)
    for (long double D : {-1e-9L, 0.0L, 1e-9L})
      for (long double S : {1.0L, -1.0L}) {
        Check(S * (J / 64.0L + D), 1);
        Check(1, S * (J / 64.0L + D));
      }
  // Signed zeros, infinities and the axes: the same values as libm, signs included.
  const long double Inf = std::numeric_limits<long double>::infinity();
  for (long double Y : {0.0L, -0.0L, 1.0L, -1.0L, Inf, -Inf}) {
    for (long double X : {1.0L, -1.0L, 0.5L, -2.0L, 0.0L}) {
      if (Y == 0 && X == 0) continue;
      Check(Y, X);
      if (Y == 0 || std::isinf(Y) || X == 0) {
        const long double Got = AtanKernel2(Y, X), Want = std::atan2(Y, X);
        EXPECT_LE(Ulp80(Got, Want), 1.0)
            << static_cast<double>(Y) << ", " << static_cast<double>(X);
        EXPECT_EQ(std::signbit(Got), std::signbit(Want));
      }
    }
  }
}

int32_t RootId() {
  for (const TFunc2Entry& E : Func2Table)
    if (E.Name == "root") return E.Id;
  return -1;
}

// The library's rounded results against the previous ones, for the functions whose
// arithmetic changed, on arguments from their usual domain.
TEST(ChangedFunctions, MostResultsAsBeforeAndNoneMoreThanAUnitApart) {
  struct TRow {
    std::string_view Name;
    double Low, High;
  };
  const TRow Rows[] = {
      {"exp", -50, 50},    {"exp", -745, 709.7},    {"sinh", 1, 710},      {"sinh", -710, -1},
      {"cosh", -710, 710}, {"sech", -745, 745},     {"csch", 1, 745},      {"tanh", 0.5, 30},
      {"tan", -10, 10},    {"tan", -1e6, 1e6},      {"cot", -10, 10},      {"ln", 1e-3, 1e3},
      {"ln", 0.5, 2},      {"lg", 1e-3, 1e3},       {"ld", 1e-3, 1e3},     {"ld", 1e-300, 1e300},
      {"arctan", -10, 10}, {"arctan", -1e10, 1e10}, {"arcsin", -0.9, 0.9}, {"arccos", -0.9, 0.9},
      {"arcsinh", -100, 100}, {"arcsinh", -1, 1}, {"arccosh", 1, 100}, {"arccosh", 1, 1.001},
      {"arctanh", -1, 1},     {"arccsch", -100, 100},
  };
  // (sinh and tanh below |x| = 1 and 1/2 are not here: the previous path cancelled there;
  // tests/accuracy checks them against mpmath, and Expm1Kernel's test against libm.)
  std::mt19937_64 Rng(8);
  for (const TRow& R : Rows) {
    int32_t Id = -1;
    for (const TFunc1Entry& E : Func1Table)
      if (E.Name == R.Name) Id = E.Id;
    ASSERT_GE(Id, 0) << R.Name;
    std::uniform_real_distribution<double> D(R.Low, R.High);
    const int Count = 100000;
    int Changed = 0;
    for (int I = 0; I < Count; ++I) {
      const double X = D(Rng);
      const double New = Func1Handler(Id, X), Old = ReferenceFunc1(Id, X);
      if (New != Old) {
        ++Changed;
        EXPECT_LE(std::fabs(New - Old), std::fabs(std::nextafter(Old, 0.0) - Old) * 1.0000001)
            << R.Name << "(" << X << ")";
      }
    }
    EXPECT_LE(Changed, Count / 1000) << R.Name << " on [" << R.Low << ", " << R.High << "]";
  }
  // The power and the root carry their exponent beyond extended precision, so they differ
  // from the previous path wherever that one rounded the wrong way (a few in a thousand):
  // each changed value must be within a unit of the previous one and the nearer of the two
  // to a reference of a few extended roundings (x^2.5 as (x x) sqrt(x) with x x exact,
  // cbrtl refined by a Newton step), but for the rare value whose exact power lies within those roundings of a
  // midpoint between two doubles.
  struct TPowerRow {
    const char* Text;
    double (*New)(double);
    double (*Old)(double);
    long double (*Reference)(double);
  };
  const TPowerRow PowerRows[] = {
      {"x^2.5", [](double X) { return static_cast<double>(PowerL(X, 2.5)); },
       [](double X) { return ReferencePower(X, 2.5); },
       [](double X) {
         const long double Square = static_cast<long double>(X) * X;
         const long double Rest = std::fma(static_cast<long double>(X), X, -Square);
         return (Square + Rest) * std::sqrt(static_cast<long double>(X));
       }},
      {"root(x,3)", [](double X) { return Func2Handler(RootId(), X, 3); },
       [](double X) { return ReferenceFunc2(RootId(), X, 3); },
       [](double X) {
         // cbrtl and one Newton step on the exact residual r^3 - x.
         const long double R = std::cbrt(static_cast<long double>(X));
         const long double Square = R * R, SquareRest = std::fma(R, R, -Square);
         const long double Cube = Square * R;
         const long double CubeRest = std::fma(Square, R, -Cube) + SquareRest * R;
         return R - ((Cube - X) + CubeRest) / (3 * Square);
       }},
  };
  std::uniform_real_distribution<double> D(0, 1000);
  for (const TPowerRow& P : PowerRows) {
    int Changed = 0, Farther = 0;
    for (int I = 0; I < 100000; ++I) {
      const double X = D(Rng);
      const double New = P.New(X), Old = P.Old(X);
      if (New == Old) continue;
      ++Changed;
      EXPECT_LE(std::fabs(New - Old), std::fabs(std::nextafter(Old, 0.0) - Old) * 1.0000001)
          << P.Text << " at " << X;
      const long double Want = P.Reference(X);
      Farther += std::fabs(New - Want) > std::fabs(Old - Want);
    }
    EXPECT_LE(Farther, 1 + Changed / 100) << P.Text << ": " << Changed << " changed";
  }
}

// The square root rounds once: its result r is the double nearest the exact root, so the
// root lies strictly between the midpoints to r's neighbours, which m*m - x tells for each
// midpoint m (54 bits, exact in extended; one fused rounding keeps the sign, and m*m is
// never x). Among the arguments are those where the extended root, rounded again to
// double, goes the wrong way.
TEST(SquareRoot, EveryResultIsTheNearestDouble) {
  int32_t Id = -1;
  for (const TFunc1Entry& E : Func1Table)
    if (E.Name == "sqrt") Id = E.Id;
  ASSERT_GE(Id, 0);
  std::mt19937_64 Rng(9);
  // Any significand, exponents from 2^-900 to 2^900.
  std::uniform_int_distribution<uint64_t> Exponent(1023 - 900, 1023 + 900);
  const int Count = 200000;
  int TwiceRoundedWrong = 0;
  for (int I = 0; I < Count; ++I) {
    const double X = std::bit_cast<double>((Exponent(Rng) << 52) | (Rng() >> 12));
    const double R = Func1Handler(Id, X);
    const long double Below = (static_cast<long double>(R) + std::nextafter(R, 0.0)) / 2;
    const long double Above = (static_cast<long double>(R) + std::nextafter(R, 2 * R)) / 2;
    EXPECT_LT(std::fma(Below, Below, -static_cast<long double>(X)), 0) << X;
    EXPECT_GT(std::fma(Above, Above, -static_cast<long double>(X)), 0) << X;
    TwiceRoundedWrong += R != static_cast<double>(std::sqrt(static_cast<long double>(X)));
  }
  EXPECT_GT(TwiceRoundedWrong, 0) << "no argument where rounding twice goes wrong";
  RecordProperty("twice_rounded_wrong", TwiceRoundedWrong);
}

}  // namespace
