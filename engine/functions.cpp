// The named functions of the expression language: the two name tables, the one random
// generator and the two handlers that compute every function.
//
// Every handler loads its arguments into long double (x87 80-bit), computes there and rounds
// once to double on return. A failure reaches the calling node in one of two ways: the
// domain checks of sqrt, ln, lg, ld and an unknown Id set MathFailed and return 0; every
// other failure is left in the floating-point exception flags (invalid, division by zero,
// overflow), either raised by the computation itself or raised explicitly where libm's
// long double functions would not signal what the calculator requires.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include <immintrin.h>

#include "engine/fparse.h"
#include "engine/functions.h"
#include "engine/kernels.h"
#include "engine/trig.h"

std::vector<TFunc1Entry> Func1Table;
std::vector<TFunc2Entry> Func2Table;
uint32_t RandomSeed = 0;

namespace {

// Row order is part of the tree format: nodes store row positions, and the parser builds
// unary minus as a call of row 0. The Foldable column says whether a call with constant
// arguments may be computed once, ahead of the evaluation: not for the random rows. The
// form, the English and the German meaning are what hints, completion and the help
// pages' function tables show (one meaning, no full stop; «…» encloses what is typed,
// code in the help pages).
constexpr TFunc1Entry kFunc1Rows[] = {
    {"neg", idNeg, Func1Handler, true,
     "neg(x)",
     "-x; the same as a leading minus sign",
     "-x; dasselbe wie ein vorangestelltes Minuszeichen"},
    {"abs", idAbs, Func1Handler, true,
     "abs(x)",
     "absolute value",
     "Betrag"},
    {"sgn", idSgn, Func1Handler, true,
     "sgn(x)",
     "sign: -1, 0 or 1",
     "Vorzeichen: -1, 0 oder 1"},
    {"not", idNot, Func1Handler, true,
     "not(x)",
     "1 when x is 0, else 0",
     "1, wenn x gleich 0 ist, sonst 0"},
    {"round", idRound, Func1Handler, true,
     "round(x)",
     "nearest integer, an exact half to the even one: «round(2.5)» is 2; fails beyond ±9.22E18",
     "nächste ganze Zahl, eine genaue Hälfte zur geraden: «round(2.5)» ist 2; schlägt jenseits von ±9.22E18 fehl"},
    {"trunc", idTrunc, Func1Handler, true,
     "trunc(x)",
     "integer toward zero; fails beyond ±9.22E18",
     "ganze Zahl in Richtung null; schlägt jenseits von ±9.22E18 fehl"},
    {"int", idInt, Func1Handler, true,
     "int(x)",
     "integer part toward zero, for numbers of any size",
     "ganzzahliger Teil in Richtung null, für Zahlen jeder Größe"},
    {"frac", idFrac, Func1Handler, true,
     "frac(x)",
     "fractional part, x - int(x), with the sign of x",
     "Nachkommateil, x - int(x), mit dem Vorzeichen von x"},
    {"sqr", idSqr, Func1Handler, true,
     "sqr(x)",
     "square, x*x",
     "Quadrat, x*x"},
    {"sqrt", idSqrt, Func1Handler, true,
     "sqrt(x)",
     "square root; fails for x < 0",
     "Quadratwurzel; schlägt für x < 0 fehl"},
    {"exp", idExp, Func1Handler, true,
     "exp(x)",
     "e to the power x",
     "e hoch x"},
    {"ln", idLn, Func1Handler, true,
     "ln(x)",
     "natural logarithm; fails for x ≤ 0",
     "natürlicher Logarithmus; schlägt für x ≤ 0 fehl"},
    {"lg", idLg, Func1Handler, true,
     "lg(x)",
     "logarithm to base 10; fails for x ≤ 0",
     "Logarithmus zur Basis 10; schlägt für x ≤ 0 fehl"},
    {"ld", idLd, Func1Handler, true,
     "ld(x)",
     "logarithm to base 2; fails for x ≤ 0",
     "Logarithmus zur Basis 2; schlägt für x ≤ 0 fehl"},
    {"deg2rad", idDeg2Rad, Func1Handler, true,
     "deg2rad(x)",
     "degrees to radians",
     "Grad in Bogenmaß"},
    {"rad2deg", idRad2Deg, Func1Handler, true,
     "rad2deg(x)",
     "radians to degrees",
     "Bogenmaß in Grad"},
    {"rnd", idRnd, Func1Handler, false,
     "rnd(x)",
     "random number from 0 up to x, x excluded",
     "Zufallszahl von 0 bis ausschließlich x"},
    {"rand", idRnd, Func1Handler, false,
     "rand(x)",
     "the same as rnd",
     "dasselbe wie rnd"},
    {"random", idRnd, Func1Handler, false,
     "random(x)",
     "the same as rnd",
     "dasselbe wie rnd"},
    {"sin", idSin, Func1Handler, true,
     "sin(x)",
     "sine",
     "Sinus"},
    {"cos", idCos, Func1Handler, true,
     "cos(x)",
     "cosine",
     "Kosinus"},
    {"tan", idTan, Func1Handler, true,
     "tan(x)",
     "tangent",
     "Tangens"},
    {"sec", idSec, Func1Handler, true,
     "sec(x)",
     "secant, 1/cos(x)",
     "Sekans, 1/cos(x)"},
    {"csc", idCsc, Func1Handler, true,
     "csc(x)",
     "cosecant, 1/sin(x)",
     "Kosekans, 1/sin(x)"},
    {"cot", idCot, Func1Handler, true,
     "cot(x)",
     "cotangent, 1/tan(x)",
     "Kotangens, 1/tan(x)"},
    {"arcsin", idArcSin, Func1Handler, true,
     "arcsin(x)",
     "inverse sine, for -1 ≤ x ≤ 1",
     "Arkussinus, für -1 ≤ x ≤ 1"},
    {"asn", idArcSin, Func1Handler, true,
     "asn(x)",
     "the same as arcsin",
     "dasselbe wie arcsin"},
    {"arccos", idArcCos, Func1Handler, true,
     "arccos(x)",
     "inverse cosine, for -1 ≤ x ≤ 1",
     "Arkuskosinus, für -1 ≤ x ≤ 1"},
    {"acs", idArcCos, Func1Handler, true,
     "acs(x)",
     "the same as arccos",
     "dasselbe wie arccos"},
    {"arctan", idArcTan, Func1Handler, true,
     "arctan(x)",
     "inverse tangent",
     "Arkustangens"},
    {"atn", idArcTan, Func1Handler, true,
     "atn(x)",
     "the same as arctan",
     "dasselbe wie arctan"},
    {"arcsec", idArcSec, Func1Handler, true,
     "arcsec(x)",
     "inverse secant, arccos(1/x)",
     "Arkussekans, arccos(1/x)"},
    {"arccsc", idArcCsc, Func1Handler, true,
     "arccsc(x)",
     "inverse cosecant, arcsin(1/x)",
     "Arkuskosekans, arcsin(1/x)"},
    {"arccot", idArcCot, Func1Handler, true,
     "arccot(x)",
     "inverse cotangent, arctan(1/x)",
     "Arkuskotangens, arctan(1/x)"},
    {"sinh", idSinh, Func1Handler, true,
     "sinh(x)",
     "hyperbolic sine",
     "Sinus hyperbolicus"},
    {"cosh", idCosh, Func1Handler, true,
     "cosh(x)",
     "hyperbolic cosine",
     "Kosinus hyperbolicus"},
    {"tanh", idTanh, Func1Handler, true,
     "tanh(x)",
     "hyperbolic tangent",
     "Tangens hyperbolicus"},
    {"sech", idSech, Func1Handler, true,
     "sech(x)",
     "hyperbolic secant, 1/cosh(x)",
     "Sekans hyperbolicus, 1/cosh(x)"},
    {"csch", idCsch, Func1Handler, true,
     "csch(x)",
     "hyperbolic cosecant, 1/sinh(x)",
     "Kosekans hyperbolicus, 1/sinh(x)"},
    {"coth", idCoth, Func1Handler, true,
     "coth(x)",
     "hyperbolic cotangent, 1/tanh(x)",
     "Kotangens hyperbolicus, 1/tanh(x)"},
    {"arcsinh", idArcSinh, Func1Handler, true,
     "arcsinh(x)",
     "inverse hyperbolic sine",
     "Areasinus hyperbolicus"},
    {"arccosh", idArcCosh, Func1Handler, true,
     "arccosh(x)",
     "inverse hyperbolic cosine, for x ≥ 1",
     "Areakosinus hyperbolicus, für x ≥ 1"},
    {"arctanh", idArcTanh, Func1Handler, true,
     "arctanh(x)",
     "inverse hyperbolic tangent, for -1 < x < 1",
     "Areatangens hyperbolicus, für -1 < x < 1"},
    {"arcsech", idArcSech, Func1Handler, true,
     "arcsech(x)",
     "inverse hyperbolic secant, arccosh(1/x)",
     "Areasekans hyperbolicus, arccosh(1/x)"},
    {"arccsch", idArcCsch, Func1Handler, true,
     "arccsch(x)",
     "inverse hyperbolic cosecant, arcsinh(1/x)",
     "Areakosekans hyperbolicus, arcsinh(1/x)"},
    {"arccoth", idArcCoth, Func1Handler, true,
     "arccoth(x)",
     "inverse hyperbolic cotangent, arctanh(1/x)",
     "Areakotangens hyperbolicus, arctanh(1/x)"},
    // Upper case, so a lower-cased name never finds it; its Id is unknown to the handler.
    {"NULL", 0, Func1Handler, true, "", "", ""},
};
static_assert(std::size(kFunc1Rows) == 47);

constexpr TFunc2Entry kFunc2Rows[] = {
    {"log", idLog, Func2Handler, true,
     "log(base,x)",
     "logarithm of x to the base (the base comes first): «log(2,8)» is 3",
     "Logarithmus von x zur Basis (die Basis zuerst): «log(2,8)» ist 3"},
    {"root", idRoot, Func2Handler, true,
     "root(x,n)",
     "the n-th root of x, x to the power 1/n by the rules of ^: «root(27,3)» is 3, «root(-8,1)» is -8, «root(-4,0.5)» is 16; a negative x fails unless 1/n is a whole number: «root(-8,3)» fails",
     "n-te Wurzel aus x, x hoch 1/n nach den Regeln von ^: «root(27,3)» ist 3, «root(-8,1)» ist -8, «root(-4,0.5)» ist 16; ein negatives x schlägt fehl, außer 1/n ist ganz: «root(-8,3)» schlägt fehl"},
    {"mod", idMod, Func2Handler, true,
     "mod(a,b)",
     "remainder of the division of a by b, both first rounded to integers; it has the sign of a: «mod(-7,3)» is -1",
     "Rest der Division von a durch b, beide zuvor auf ganze Zahlen gerundet; er hat das Vorzeichen von a: «mod(-7,3)» ist -1"},
    {"fmod", idFMod, Func2Handler, true,
     "fmod(a,b)",
     "floating-point remainder, a - b*trunc(a/b): «fmod(5.5,2)» is 1.5",
     "Gleitkomma-Rest, a - b*trunc(a/b): «fmod(5.5,2)» ist 1.5"},
    {"and", idAnd, Func2Handler, true,
     "and(a,b)",
     "1 when both are non-zero, else 0; unlike «&» it always evaluates both arguments",
     "1, wenn beide ungleich 0 sind, sonst 0; anders als «&» wertet es immer beide Argumente aus"},
    {"or", idOr, Func2Handler, true,
     "or(a,b)",
     "1 when either is non-zero, else 0; unlike «|» it always evaluates both arguments",
     "1, wenn eines ungleich 0 ist, sonst 0; anders als «|» wertet es immer beide Argumente aus"},
    {"NULL", 0, Func2Handler, true, "", "", ""},
};
static_assert(std::size(kFunc2Rows) == 7);

using LD = long double;

constexpr LD kLn2 = 0.693147180559945309417232121458176568L;
constexpr LD kPiOver180 = 0.0174532925199432957692369076848861271L;
constexpr LD k180OverPi = 57.2957795130823208767981548141051703L;
constexpr LD kTwoTo63 = 9223372036854775808.0L;
// Beyond this magnitude tanh is exactly +-1; below it e^(2a) stays inside the extended range.
constexpr LD kTanhLimit = 5678.22249441322L;
// Above this the inverse hyperbolic functions drop the +-1 under the root instead of
// squaring a huge argument.
constexpr LD kHugeArg = 1e10L;

// Raises a trapped event for the calling node. The quiet NaN it gives flows on through
// the rest of the call's arithmetic without raising more (the handlers turn it into 0);
// the node discards the value either way.
LD Fail(int Event) {
  std::feraiseexcept(Event);
  return std::numeric_limits<LD>::quiet_NaN();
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

// Within the fast range the tangent is the quotient of the sine and cosine kernels of one
// reduction (each within about an extended unit, so the quotient within about three):
// libm's tanl costs as much as both kernels three times over.
LD TanL(LD X) {
  if (std::fabs(X) <= FastTrigLimit) {
    TTrigArgument A;
    const LD S = SinReducing(X, A);
    return S / CosOfReduced(A);
  }
  return std::fabs(X) < kTwoTo63 ? std::tan(X) : Fail(FE_INVALID);
}

// The root goes negative beyond |a| = 1: that is the invalid operation of these two.
// 1 - a^2 is formed as (1 - a)(1 + a): both factors are exact for a double a (within
// the 64-bit significand), so near |a| = 1 the small difference keeps its digits, where
// a^2 rounded to 64 bits would leave 1 - a^2 with a relative error of 2^-64 / (1 - a^2).
LD OneMinusSquare(LD X) {
  return (1 - X) * (1 + X);
}
// The two-argument arctangent is the kernel of kernels.h (libm's atan2l is the x87
// fpatan, some 100 cycles).
LD ArcSinL(LD X) {
  return AtanKernel2(X, SqrtL(OneMinusSquare(X)));
}
LD ArcCosL(LD X) {
  return AtanKernel2(SqrtL(OneMinusSquare(X)), X);
}
LD ArcTanL(LD X) {
  return AtanKernel2(X, 1.0L);
}

// arccos(1/a) and arcsin(1/a) for a double a: 1/a rounded would lose the digits of 1 - 1/a^2
// near |a| = 1 (all of them at |a| = 1 + 1e-15). With cos t = 1/a and sin t = sqrt(a^2 - 1)/|a|,
// both scaled by |a|, t = atan2(sqrt((|a| - 1)(|a| + 1)), sign a), whose factors are exact
// (and the root +0, not -0, at |a| = 1: arcsec(-1) is pi). Below |a| = 1 the root goes
// negative: the invalid operation of arccos(1/a).
LD SqrtOfSquareLessOne(double X) {
  const LD A = std::fabs(static_cast<LD>(X));
  return SqrtL((A - 1) * (A + 1));
}
LD ArcSecL(double X) {
  return AtanKernel2(SqrtOfSquareLessOne(X), X < 0 ? -1.0L : 1.0L);
}
LD ArcCscL(double X) {
  return AtanKernel2(X < 0 ? -1.0L : 1.0L, SqrtOfSquareLessOne(X));
}

// sinh and cosh and their reciprocals share t = e^a/2, kept at extended precision; the
// reciprocals divide by these intermediates before any rounding to double. 1/(4t) is
// formed as 0.25/t: 4t would leave the extended range for a just below the point where
// e^a itself does.
//
// Below |a| = 1, t - 1/(4t) would cancel (for |a| = 1e-12 all but 25 bits): there sinh
// is (E + E/(E + 1))/2 from E = e^|a| - 1 (Expm1Kernel, within 3.5 extended units), a sum
// of two positive terms, with the sign of a. So sinh(a) and tanh(a) are a, not 0, for the
// tiniest a, and csch and coth fail only at 0 (or where 1/a overflows a double).
LD SinhL(LD X) {
  if (std::fabs(X) < 1) {
    const LD E = Expm1Kernel(std::fabs(X));
    const LD R = (E + E / (E + 1)) / 2;
    return std::signbit(X) ? -R : R;
  }
  const LD T = ExpL(X) / 2;
  return T - 0.25L / T;
}

LD CoshL(LD X) {
  const LD T = ExpL(X) / 2;
  return T + 0.25L / T;
}

LD TanhL(LD X) {
  if (X > kTanhLimit) return 1;
  if (X < -kTanhLimit) return -1;
  // (e^(2a) - 1)/(e^(2a) + 1) cancels below |a| = 1/2; there tanh is E/(E + 2) with
  // E = e^(2|a|) - 1 (Expm1Kernel), with the sign of a.
  if (std::fabs(X) < 0.5L) {
    const LD E = Expm1Kernel(2 * std::fabs(X));
    const LD R = E / (E + 2);
    return std::signbit(X) ? -R : R;
  }
  const LD E = ExpL(X);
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
    R = Log1pKernel(A + A * A / (std::sqrt(A * A + 1) + 1));
  }
  return std::signbit(X) ? -R : R;
}

// ln(a + sqrt(a^2 - 1)), written as ln(1 + (a - 1) + sqrt((a - 1)(a + 1))) so that arguments
// just above 1 do not lose their digits to a^2 - 1.
LD ArcCoshL(LD X) {
  if (!(X >= 1)) return Fail(FE_INVALID);
  if (X > kHugeArg) return kLn2 + std::log(X);
  const LD D = X - 1;
  return Log1pKernel(D + std::sqrt(D * (X + 1)));
}

// arccosh(1/a) for a double a: with 1/a - 1 = (1 - a)/a (1 - a exact, one rounding), so
// that arguments just below 1 keep the digits that 1/a rounded would lose; as arccosh, an
// invalid operation outside 0 < a <= 1.
LD ArcSechL(double X) {
  if (!(X > 0 && X <= 1)) return Fail(FE_INVALID);
  const LD A = X;
  if (1 / A > kHugeArg) return kLn2 + std::log(1 / A);
  const LD D = (1 - A) / A;
  return Log1pKernel(D + std::sqrt(D * (D + 2)));
}

LD ArcTanhL(LD X) {
  if (X == 0) return X;
  const LD A = std::fabs(X);
  // (1 + a)/(1 - a) leaves every range at |a| = 1.
  if (A >= 1) return Fail(FE_OVERFLOW);
  const LD R = 0.5L * Log1pKernel(2 * A / (1 - A));
  return std::signbit(X) ? -R : R;
}

// The logarithm kernel for positive finite arguments; +infinity is its own logarithm.
LD LogL(double X, TLogBase Base) {
  if (X < std::numeric_limits<double>::infinity()) return LogKernel(X, Base);
  return X;
}

// arctanh(1/a) fails where |1/a| >= 1, with an overflow, as arctanh does. Elsewhere it
// is computed as +-1/2 ln(1 + 2/(|a| - 1)): |a| - 1 is exact for a double a below 2^63,
// while 1/a rounded first would be amplified by 1/(1 - (1/a)^2) near |a| = 1.
LD ArcCothL(LD X) {
  const LD A = std::fabs(X);
  if (A <= 1) return Fail(FE_OVERFLOW);
  const LD R = 0.5L * Log1pKernel(2 / (A - 1));
  return std::signbit(X) ? -R : R;
}

// Next value of the program's one generator: a multiple of 2^-32 in [0, 1).
LD NextRandom() {
  RandomSeed = RandomSeed * 134775813u + 1u;
  return static_cast<LD>(RandomSeed) / 4294967296.0L;
}

// The one rounding to double: a result beyond the double range raises the overflow here
// (and becomes an infinity). A NaN can only come from an operation that has already
// raised invalid; it stays a NaN until the handler turns it into 0.
double ToDouble(LD R) {
  if (std::isnan(R)) return static_cast<double>(Fail(FE_INVALID));
  return static_cast<double>(R);
}

}  // namespace

// The exponential splits its argument into integer and fractional parts, so an infinite
// argument is inf - inf there, an invalid operation, in either direction. sinh, cosh,
// sech and csch inherit the failure, and so do powers through it.
// Within the kernel's range (results inside the double range) the polynomial kernel of
// kernels.h; beyond it libm's expl, which also makes the overflows and underflows of
// the extended range that powers and the hyperbolic reciprocals rely on.
LD ExpL(LD X) {
  if (std::fabs(X) <= ExpKernelLimit) return ExpKernel(X);
  if (std::isinf(X)) return Fail(FE_INVALID);
  return std::exp(X);
}

void FillFunctionTables() {
  Func1Table.assign(std::begin(kFunc1Rows), std::end(kFunc1Rows));
  Func2Table.assign(std::begin(kFunc2Rows), std::end(kFunc2Rows));
}

void ReleaseFunctionTables() {
  std::vector<TFunc1Entry>().swap(Func1Table);
  std::vector<TFunc2Entry>().swap(Func2Table);
}

// Each case computes its function at extended precision and rounds once (those whose
// value a double computes exactly, such as abs, sgn and round, work on the double). A
// failed computation's value may be a NaN (see Fail): the handler gives 0 instead, with
// the call's flags raised.
double Func1Handler(int32_t Id, double X) {
  // One line a function where it fits: the switch reads as a table.
  // clang-format off
  const double V = [Id, X]() -> double {
    switch (Id) {
      case idNeg: return -X;
      case idAbs: return std::fabs(X);
      case idSgn: return X < 0 ? -1 : X > 0 ? 1 : 0;
      case idNot: return X == 0 ? 1 : 0;
      // The conversions round (with the environment's ties to even) or truncate the
      // double itself; the integer converted back is exact, and never a negative zero.
      case idRound:
        return FitsInt64(X) ? static_cast<double>(_mm_cvtsd_si64(_mm_set_sd(X)))
                            : ToDouble(Fail(FE_INVALID));
      case idTrunc:
        return FitsInt64(X) ? static_cast<double>(static_cast<int64_t>(X))
                            : ToDouble(Fail(FE_INVALID));
      case idInt: return std::trunc(X);
      // Exact in double; an infinity gives inf - inf, invalid.
      case idFrac: return X - std::trunc(X);
      case idSqr: return ToDouble(static_cast<LD>(X) * X);
      // The double's own square root is correctly rounded: one rounding of the exact
      // root. (The extended root rounded again to double lands on a midpoint now and
      // then, and then goes the wrong way in about one case of 4000.)
      case idSqrt: {
        const __m128d D = _mm_set_sd(X);
        return X < 0 ? ToDouble(DomainFail()) : _mm_cvtsd_f64(_mm_sqrt_sd(D, D));
      }
      case idExp: return ToDouble(ExpL(X));
      case idLn: return X <= 0 ? ToDouble(DomainFail()) : ToDouble(LogL(X, TLogBase::E));
      case idLg: return X <= 0 ? ToDouble(DomainFail()) : ToDouble(LogL(X, TLogBase::Ten));
      case idLd: return X <= 0 ? ToDouble(DomainFail()) : ToDouble(LogL(X, TLogBase::Two));
      case idDeg2Rad: return ToDouble(X * kPiOver180);
      case idRad2Deg: return ToDouble(X * k180OverPi);
      case idRnd: return ToDouble(X * NextRandom());
      case idSin: return ToDouble(SinL(X));
      case idCos: return ToDouble(CosL(X));
      case idTan: return ToDouble(TanL(X));
      case idSec: return ToDouble(1 / CosL(X));
      case idCsc: return ToDouble(1 / SinL(X));
      case idCot: return ToDouble(1 / TanL(X));
      case idArcSin: return ToDouble(ArcSinL(X));
      case idArcCos: return ToDouble(ArcCosL(X));
      case idArcTan: return ToDouble(ArcTanL(X));
      // The inverse reciprocals fail with a division by zero at a = 0, as 1/a would,
      // and then exactly where the inner function fails for 1/a (arcsec, arccsc and
      // arcsech compute from a itself, so that |a| near 1 keeps its digits).
      case idArcSec: return ToDouble(X == 0 ? Fail(FE_DIVBYZERO) : ArcSecL(X));
      case idArcCsc: return ToDouble(X == 0 ? Fail(FE_DIVBYZERO) : ArcCscL(X));
      case idArcCot: return ToDouble(X == 0 ? Fail(FE_DIVBYZERO) : ArcTanL(1 / static_cast<LD>(X)));
      case idSinh: return ToDouble(SinhL(X));
      case idCosh: return ToDouble(CoshL(X));
      case idTanh: return ToDouble(TanhL(X));
      // An intermediate beyond the extended range, then inverted, fails with a finite
      // value here: only the flags tell.
      case idSech: return ToDouble(1 / CoshL(X));
      case idCsch: return ToDouble(1 / SinhL(X));
      case idCoth: return ToDouble(1 / TanhL(X));
      case idArcSinh: return ToDouble(ArcSinhL(X));
      case idArcCosh: return ToDouble(ArcCoshL(X));
      case idArcTanh: return ToDouble(ArcTanhL(X));
      case idArcSech: return ToDouble(X == 0 ? Fail(FE_DIVBYZERO) : ArcSechL(X));
      case idArcCsch:
        return ToDouble(X == 0 ? Fail(FE_DIVBYZERO) : ArcSinhL(1 / static_cast<LD>(X)));
      case idArcCoth: return ToDouble(X == 0 ? Fail(FE_DIVBYZERO) : ArcCothL(X));
      default: return ToDouble(DomainFail());
    }
  }();
  // clang-format on
  return std::isnan(V) ? 0 : V;
}

double Func2Handler(int32_t Id, double A, double B) {
  const double V = [Id, A, B]() -> double {
    switch (Id) {
      case idLog: {
        // Base first. A non-positive argument is the logarithm's own invalid operation
        // or division by zero; base 1 divides by log2(1) = 0.
        if (A < 0 || B < 0) return ToDouble(Fail(FE_INVALID));
        if (A == 0 || B == 0) return ToDouble(Fail(FE_DIVBYZERO));
        const LD LogB = std::log2(static_cast<LD>(B)), LogA = std::log2(static_cast<LD>(A));
        // inf/0 raises nothing in IEEE arithmetic, so log(1, inf) needs the check.
        if (LogA == 0) return ToDouble(Fail(LogB == 0 ? FE_INVALID : FE_DIVBYZERO));
        return ToDouble(LogB / LogA);
      }
      // 1/b goes to the power operation unrounded, with its rounding error beside it
      // (RootL); an infinite b makes it a^0 = 1.
      case idRoot:
        return B == 0 ? ToDouble(Fail(FE_DIVBYZERO)) : ToDouble(RootL(A, B));
      case idMod: {
        if (!FitsInt64(B) || !FitsInt64(A)) return ToDouble(Fail(FE_INVALID));
        const int64_t Divisor = RoundToInt64(B);
        const int64_t Dividend = RoundToInt64(A);
        if (Divisor == 0) return ToDouble(Fail(FE_DIVBYZERO));
        // INT64_MIN % -1 traps on x86 although the remainder is 0.
        if (Divisor == -1) return 0.0;
        return static_cast<double>(Dividend % Divisor);
      }
      case idFMod: {
        if (B == 0) return ToDouble(Fail(A == 0 ? FE_INVALID : FE_DIVBYZERO));
        const LD Q = std::trunc(static_cast<LD>(A) / B);
        if (!FitsInt64(Q)) return ToDouble(Fail(FE_INVALID));
        return ToDouble(A - static_cast<LD>(static_cast<int64_t>(Q)) * B);
      }
      case idAnd:
        return A != 0 && B != 0 ? 1 : 0;
      case idOr:
        return A != 0 || B != 0 ? 1 : 0;
      default:
        return ToDouble(DomainFail());
    }
  }();
  return std::isnan(V) ? 0 : V;
}
