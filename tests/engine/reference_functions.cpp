// Today's function arithmetic, kept as the reference (see reference_functions.h). The
// bodies are those of the library before its own kernels came; the circular functions
// use the extended sine and cosine of trig.cpp as the library did.
#include "tests/engine/reference_functions.h"

#include <cfenv>
#include <cmath>
#include <cstdint>

#include "engine/fparse.h"
#include "engine/functions.h"
#include "engine/trig.h"

namespace {

using LD = long double;

LD RefExpL(LD X);

constexpr LD kLn2 = 0.693147180559945309417232121458176568L;
constexpr LD kPiOver180 = 0.0174532925199432957692369076848861271L;
constexpr LD k180OverPi = 57.2957795130823208767981548141051703L;
constexpr LD kTwoTo63 = 9223372036854775808.0L;
// Beyond this magnitude tanh is exactly +-1; below it e^(2a) stays inside the extended range.
constexpr LD kTanhLimit = 5678.22249441322L;
// Above this the inverse hyperbolic functions drop the +-1 under the root instead of
// squaring a huge argument.
constexpr LD kHugeArg = 1e10L;

// Raises a trapped event for the calling node. The 0 it gives may flow on into further
// arithmetic of the same call and raise more flags there; the call has failed either way
// and the node discards the value.
LD Fail(int Event) {
  std::feraiseexcept(Event);
  return 0;
}

// A domain failure of the handler's own: no flag, MathFailed instead.
LD DomainFail() {
  MathFailed = true;
  return 0;
}

// Doubles next to +-2^63 are whole numbers, so a range check on the argument is enough to
// keep the rounded value inside int64.
bool FitsInt64(LD X) {
  return X >= -kTwoTo63 && X < kTwoTo63;
}

// Ties go to the even neighbour: the environment's rounding mode is never changed.
int64_t RoundToInt64(LD X) {
  return static_cast<int64_t>(std::nearbyint(X));
}

LD SqrtL(LD X) {
  if (X < 0) return Fail(FE_INVALID);
  return std::sqrt(X);
}

// Circular functions accept arguments below 2^63 in magnitude; beyond that sine and cosine
// are 0 and the tangent fails, so the reciprocals divide by zero or fail with it. An
// infinity fails in all six.
LD SinL(LD X) {
  if (std::isinf(X)) return Fail(FE_INVALID);
  return std::fabs(X) < kTwoTo63 ? SinExtended(X) : 0.0L;
}

LD CosL(LD X) {
  if (std::isinf(X)) return Fail(FE_INVALID);
  return std::fabs(X) < kTwoTo63 ? CosExtended(X) : 0.0L;
}

LD TanL(LD X) {
  return std::fabs(X) < kTwoTo63 ? std::tan(X) : Fail(FE_INVALID);
}

// The root goes negative beyond |a| = 1: that is the invalid operation of these two.
LD ArcSinL(LD X) {
  return std::atan2(X, SqrtL(1 - X * X));
}
LD ArcCosL(LD X) {
  return std::atan2(SqrtL(1 - X * X), X);
}
LD ArcTanL(LD X) {
  return std::atan2(X, 1.0L);
}

// sinh and cosh and their reciprocals share t = e^a/2, kept at extended precision; the
// reciprocals divide by these intermediates before any rounding to double. 1/(4t) is
// formed as 0.25/t: 4t would leave the extended range for a just below the point where
// e^a itself does.
LD SinhL(LD X) {
  const LD T = RefExpL(X) / 2;
  return T - 0.25L / T;
}

LD CoshL(LD X) {
  const LD T = RefExpL(X) / 2;
  return T + 0.25L / T;
}

LD TanhL(LD X) {
  if (X > kTanhLimit) return 1;
  if (X < -kTanhLimit) return -1;
  const LD E = std::exp(X);
  const LD E2 = E * E;
  return (E2 - 1) / (E2 + 1);
}

LD ArcSinhL(LD X) {
  if (X == 0) return X;
  const LD A = std::fabs(X);
  LD R;
  if (A > kHugeArg) {
    R = kLn2 + std::log(A);
  } else {
    R = std::log1p(A + A * A / (std::sqrt(A * A + 1) + 1));
  }
  return std::signbit(X) ? -R : R;
}

// ln(a + sqrt(a^2 - 1)), written as ln(1 + (a - 1) + sqrt((a - 1)(a + 1))) so that arguments
// just above 1 do not lose their digits to a^2 - 1.
LD ArcCoshL(LD X) {
  if (!(X >= 1)) return Fail(FE_INVALID);
  if (X > kHugeArg) return kLn2 + std::log(X);
  const LD D = X - 1;
  return std::log1p(D + std::sqrt(D * (X + 1)));
}

LD ArcTanhL(LD X) {
  if (X == 0) return X;
  const LD A = std::fabs(X);
  // (1 + a)/(1 - a) leaves every range at |a| = 1.
  if (A >= 1) return Fail(FE_OVERFLOW);
  const LD R = 0.5L * std::log1p(2 * A / (1 - A));
  return std::signbit(X) ? -R : R;
}

// Next value of the program's one generator: a multiple of 2^-32 in [0, 1).
// e^a as libm gives it; an infinite a is inf - inf in the split, an invalid operation.
LD RefExpL(LD X) {
  if (std::isinf(X)) return Fail(FE_INVALID);
  return std::exp(X);
}

LD RefPowerL(LD B, LD X) {
  if (X == 0) return 1;
  if (B == 0 && X > 0) return 0;
  if (X == 2) return B * B;
  const double Xd = static_cast<double>(X);
  const bool Whole =
      Xd == X ? std::fabs(Xd) <= 2147483647.0 && static_cast<double>(static_cast<int32_t>(Xd)) == Xd
              : std::fabs(X) <= 2147483647.0L && X == std::floor(X);
  if (Whole) {
    uint32_t Bits = static_cast<uint32_t>(std::fabs(X));
    LD R = 1, S = B;
    for (;;) {
      if (Bits & 1u) R *= S;
      Bits >>= 1;
      if (Bits == 0) break;
      S *= S;
    }
    return X < 0 ? 1 / R : R;
  }
  return RefExpL(X * std::log(B));
}

LD NextRandom() {
  RandomSeed = RandomSeed * 134775813u + 1u;
  return static_cast<LD>(RandomSeed) / 4294967296.0L;
}

LD Func1(int32_t Id, LD X) {
  switch (Id) {
    case idNeg:
      return -X;
    case idAbs:
      return std::fabs(X);
    case idSgn:
      return X < 0 ? -1 : X > 0 ? 1 : 0;
    case idNot:
      return X == 0 ? 1 : 0;
    case idRound:
      return FitsInt64(X) ? static_cast<LD>(RoundToInt64(X)) : Fail(FE_INVALID);
    case idTrunc:
      return FitsInt64(X) ? static_cast<LD>(static_cast<int64_t>(X)) : Fail(FE_INVALID);
    case idInt:
      return std::trunc(X);
    case idFrac:
      return X - std::trunc(X);
    case idSqr:
      return X * X;
    case idSqrt:
      return X < 0 ? DomainFail() : std::sqrt(X);
    case idExp:
      return RefExpL(X);
    case idLn:
      return X <= 0 ? DomainFail() : std::log(X);
    case idLg:
      return X <= 0 ? DomainFail() : std::log10(X);
    case idLd:
      return X <= 0 ? DomainFail() : std::log2(X);
    case idDeg2Rad:
      return X * kPiOver180;
    case idRad2Deg:
      return X * k180OverPi;
    case idRnd:
      return X * NextRandom();
    case idSin:
      return SinL(X);
    case idCos:
      return CosL(X);
    case idTan:
      return TanL(X);
    case idSec:
      return 1 / CosL(X);
    case idCsc:
      return 1 / SinL(X);
    case idCot:
      return 1 / TanL(X);
    case idArcSin:
      return ArcSinL(X);
    case idArcCos:
      return ArcCosL(X);
    case idArcTan:
      return ArcTanL(X);
    // The inverse reciprocals form 1/a first, a division by zero at a = 0, and then fail
    // exactly where the inner function fails for 1/a.
    case idArcSec:
      return X == 0 ? Fail(FE_DIVBYZERO) : ArcCosL(1 / X);
    case idArcCsc:
      return X == 0 ? Fail(FE_DIVBYZERO) : ArcSinL(1 / X);
    case idArcCot:
      return X == 0 ? Fail(FE_DIVBYZERO) : ArcTanL(1 / X);
    case idSinh:
      return SinhL(X);
    case idCosh:
      return CoshL(X);
    case idTanh:
      return TanhL(X);
    case idSech:
      return 1 / CoshL(X);
    case idCsch:
      return 1 / SinhL(X);
    case idCoth:
      return 1 / TanhL(X);
    case idArcSinh:
      return ArcSinhL(X);
    case idArcCosh:
      return ArcCoshL(X);
    case idArcTanh:
      return ArcTanhL(X);
    case idArcSech:
      return X == 0 ? Fail(FE_DIVBYZERO) : ArcCoshL(1 / X);
    case idArcCsch:
      return X == 0 ? Fail(FE_DIVBYZERO) : ArcSinhL(1 / X);
    case idArcCoth:
      return X == 0 ? Fail(FE_DIVBYZERO) : ArcTanhL(1 / X);
    default:
      return DomainFail();
  }
}

LD Func2(int32_t Id, LD A, LD B) {
  switch (Id) {
    case idLog: {
      // Base first. A non-positive argument is the logarithm's own invalid operation or
      // division by zero; base 1 divides by log2(1) = 0.
      if (A < 0 || B < 0) return Fail(FE_INVALID);
      if (A == 0 || B == 0) return Fail(FE_DIVBYZERO);
      const LD LogB = std::log2(B), LogA = std::log2(A);
      // inf/0 raises nothing in IEEE arithmetic, so log(1, inf) needs the check.
      if (LogA == 0) return Fail(LogB == 0 ? FE_INVALID : FE_DIVBYZERO);
      return LogB / LogA;
    }
    case idRoot:
      // 1/b goes to the power operation unrounded; an infinite b makes it a^0 = 1.
      if (B == 0) return Fail(FE_DIVBYZERO);
      return RefPowerL(A, 1 / B);
    case idMod: {
      if (!FitsInt64(B) || !FitsInt64(A)) return Fail(FE_INVALID);
      const int64_t Divisor = RoundToInt64(B);
      const int64_t Dividend = RoundToInt64(A);
      if (Divisor == 0) return Fail(FE_DIVBYZERO);
      // INT64_MIN % -1 traps on x86 although the remainder is 0.
      if (Divisor == -1) return 0;
      return static_cast<LD>(Dividend % Divisor);
    }
    case idFMod: {
      if (B == 0) return Fail(A == 0 ? FE_INVALID : FE_DIVBYZERO);
      const LD Q = std::trunc(A / B);
      if (!FitsInt64(Q)) return Fail(FE_INVALID);
      return A - static_cast<LD>(static_cast<int64_t>(Q)) * B;
    }
    case idAnd:
      return A != 0 && B != 0 ? 1 : 0;
    case idOr:
      return A != 0 || B != 0 ? 1 : 0;
    default:
      return DomainFail();
  }
}

// The one rounding to double: a result beyond the double range raises the overflow here.
// A NaN can only come from an operation that has already raised invalid; it never leaves.
double ToDouble(LD R) {
  if (std::isnan(R)) return static_cast<double>(Fail(FE_INVALID));
  return static_cast<double>(R);
}

}  // namespace

double ReferenceFunc1(int32_t Id, double X) {
  return ToDouble(Func1(Id, X));
}

double ReferenceFunc2(int32_t Id, double A, double B) {
  return ToDouble(Func2(Id, A, B));
}

double ReferencePower(double B, double X) {
  return ToDouble(RefPowerL(B, X));
}
