// The evaluator and the variable store.
//
// Every node computes its own operation at extended precision and rounds it to double;
// it fails exactly when that operation or rounding raises invalid operation, division
// by zero or overflow in the floating-point status (x87 and SSE), or when its handler
// leaves such a flag. The flags are cleared right before a node's own operation and
// tested right after it; compiler barriers keep the arithmetic between the two.
//
// One walk (spine_walk.h) evaluates every tree, with one of two policies for a node's
// own step:
//  1. The checked evaluation (EvalNode) is the meaning; the fast walk either gives its
//     exact result or hands the tree to it, with RandomSeed and MathFailed restored
//     first (FastPaths.AgreeWithTheCheckedEvaluationOnRandomExpressions).
//  2. The fast walk may not know where a failure happened, only that one may have:
//     a non-finite value of an operator (+ - * / ^), a call (one test of the sticky flags
//     at the end), MathFailed, or a node only the checked walk can judge (Broken).
//  3. Flags left by work outside the evaluator send a tree down the checked path, which
//     clears them; they never fail an evaluation
//     (FastPaths.LeftoverFlagsFromOutsideDoNotFailAnEvaluation).
#include <cmath>
#include <limits>
#include <vector>

#include "engine/fparse.h"
#include "engine/parser_oracle.h"
#include "engine/fpu.h"
#include "engine/functions.h"
#include "engine/kernels.h"
#include "engine/node_pool.h"
#include "engine/operators.h"
#include "engine/spine_walk.h"

TVarStore Vars = {};
bool MathFailed = false;

namespace {

// B^N for a whole exponent N = +-Bits: repeated squaring at extended precision; s is not
// squared after the highest bit, so an overflow of the extended range fails only when the
// squares really reach it. The reciprocal of a product that overflowed (of a finite base)
// would be a finite 0 that hides the failure; it is a NaN instead (the overflow is raised
// all the same), so that every failing power shows in its value.
long double WholePower(long double B, uint32_t Bits, bool Negative) {
  long double R = 1, S = B;
  for (;;) {
    if (Bits & 1u) R *= S;
    Bits >>= 1;
    if (Bits == 0) break;
    S *= S;
  }
  if (!Negative) return R;
  return std::isinf(R) && std::isfinite(B) ? std::numeric_limits<long double>::quiet_NaN()
                                            : 1 / R;
}

// Whether an exponent is a whole number that WholePower takes. A double's truncation is
// one SSE instruction (an x87 one switches the rounding mode twice); a root's 1/n is
// rarely a double, and its test is rint, one frndint in the current mode: whatever the
// mode, a whole number is its own rint and no other number is.
bool IsWholeExponent(double X) {
  return std::fabs(X) <= 2147483647.0 && static_cast<double>(static_cast<int32_t>(X)) == X;
}
bool IsWholeExponent(long double X) {
  return std::fabs(X) <= 2147483647.0L && X == std::rint(X);
}

// B^X by the power rules, for a power's double exponent or a root's unrounded 1/n. Kernel
// computes a positive finite base's power; any other base (zero, negative, infinite, NaN)
// goes to libm's logl, whose failures (division by zero, invalid) and infinities the
// exponential carries on.
template <typename TExponent, typename TKernel>
long double ByPowerRules(double B, TExponent X, TKernel Kernel) {
  if (X == 0) return 1;
  if (B == 0 && X > 0) return 0;
  // Squares are the most common power; WholePower gives exactly this product.
  if (X == 2) return static_cast<long double>(B) * B;
  if (IsWholeExponent(X)) return WholePower(B, static_cast<uint32_t>(std::fabs(X)), X < 0);
  if (B > 0 && B <= std::numeric_limits<double>::max()) return Kernel();
  return ExpL(X * std::log(static_cast<long double>(B)));
}

}  // namespace

// The operands are doubles (every caller's are): the rules' tests run on SSE registers,
// and the kernel splits the exponent there.
long double PowerL(double B, double X) {
  return ByPowerRules(B, X, [&] { return PowerKernel(B, X); });
}

// B^(1/N), with the exponent 1/N unrounded: the kernel carries 1/N's rounding error
// beside it.
long double RootL(double B, double N) {
  const long double X = 1 / static_cast<long double>(N);
  return ByPowerRules(B, X, [&] {
    const TRootExponent E = RootExponent(X, N);
    return PowerKernel<true>(B, E.Hi, E.Lo);
  });
}

namespace {

inline double Fail() {
  MathFailed = true;
  return 0;
}

// The checked evaluation: each node's own step between a clear and a test of the flags.
// The steps are kept out of line, so that the walk's loop stays small.
struct TCheckedStep {
  static constexpr bool StopsAfterFailure = true;

  [[gnu::noinline]] static double Leaf(PExprNode N) {
    if (N == nullptr) return Fail();
    switch (N->Kind) {
      case nkConst: return N->Value;
      case nkVariable: {
        if (!IsVariableChar(N->VarName)) return Fail();
        return Vars[N->VarName];
      }
      default: return Fail();
    }
  }

  template <int K>
  static double Operate(double L, double R) {
    constexpr TOperator O = Operators[K];
    if constexpr (O.Fail == TFailRule::Never) {
      return O.Apply(L, R);
    } else {
      return Guarded(O.Apply, L, R);
    }
  }

  [[gnu::noinline]] static double Guarded(double (*Apply)(double, double), double L, double R) {
    ClearFpuFlags();
    FpuBarrier(L);
    FpuBarrier(R);
    double D = Apply(L, R);
    FpuBarrier(D);
    if (FpuFailed()) return Fail();
    return D;
  }

  static double NoOperator() { return Fail(); }

  [[gnu::noinline]] static double Call1(int32_t Row, double X) {
    if (Row < 0 || static_cast<size_t>(Row) >= Func1Table.size()) return Fail();
    const TFunc1Entry& Entry = Func1Table[static_cast<size_t>(Row)];
    ClearFpuFlags();
    double D = Entry.Handler(Entry.Id, X);
    FpuBarrier(D);
    if (FpuFailed()) return Fail();
    return D;
  }

  [[gnu::noinline]] static double Call2(int32_t Row, double A, double B) {
    if (Row < 0 || static_cast<size_t>(Row) >= Func2Table.size()) return Fail();
    const TFunc2Entry& Entry = Func2Table[static_cast<size_t>(Row)];
    ClearFpuFlags();
    double D = Entry.Handler(Entry.Id, A, B);
    FpuBarrier(D);
    if (FpuFailed()) return Fail();
    return D;
  }
};

// The fast path: the same computation without a flag test per node. Only then, when
// something may have failed, is the tree evaluated again with a test per node, which
// decides the values exactly. "May have failed" is judged by each operator's failure
// rule: a non-finite result of an operator marks the evaluation as suspect (an infinity
// from an infinite operand too, which the checked path then judges); function calls may
// fail inside their own computation, so they ask for one test of the sticky exception
// flags at the end.
struct TFastStep {
  static constexpr bool StopsAfterFailure = false;
  bool Broken = false;      // a node only the checked path can judge (null, unknown kind)
  bool Suspect = false;     // a basic operation gave a non-finite result
  bool NeedsFlags = false;  // a function ran

  double Leaf(PExprNode N) {
    if (N != nullptr) {
      if (N->Kind == nkConst) return N->Value;
      if (N->Kind == nkVariable && IsVariableChar(N->VarName)) return Vars[N->VarName];
    }
    Broken = true;
    return 0;
  }

  template <int K>
  double Operate(double L, double R) {
    constexpr TOperator O = Operators[K];
    const double D = O.Apply(L, R);
    if constexpr (O.Fail == TFailRule::NonFinite) {
      if (!std::isfinite(D)) Suspect = true;
    }
    return D;
  }

  double NoOperator() {
    Broken = true;
    return 0;
  }

  double Call1(int32_t Row, double X) {
    if (Row < 0 || static_cast<size_t>(Row) >= Func1Table.size()) return NoOperator();
    const TFunc1Entry& Entry = Func1Table[static_cast<size_t>(Row)];
    NeedsFlags = true;
    return Entry.Handler(Entry.Id, X);
  }

  double Call2(int32_t Row, double A, double B) {
    if (Row < 0 || static_cast<size_t>(Row) >= Func2Table.size()) return NoOperator();
    const TFunc2Entry& Entry = Func2Table[static_cast<size_t>(Row)];
    NeedsFlags = true;
    return Entry.Handler(Entry.Id, A, B);
  }
};

}  // namespace

double EvalNode(PExprNode Node) {
  TCheckedStep Step;
  return WalkTree(Node, Step);
}

double EvaluateExpression(PExprNode Tree) {
  MathFailed = false;
  const uint32_t Seed = RandomSeed;
  TFastStep Fast;
  double V = WalkTree(Tree, Fast);
  FpuBarrier(V);
  // A flag left over from work outside the evaluator also sends us down the checked
  // path, which is exact whatever the flags held before; afterwards they are clear.
  if (!Fast.Broken && !Fast.Suspect && !MathFailed && !(Fast.NeedsFlags && FpuFailed())) {
    Vars[AnsVar] = V;
    return V;
  }
  RandomSeed = Seed;
  return EvaluateExpressionChecked(Tree);
}

double EvaluateExpressionChecked(PExprNode Tree) {
  MathFailed = false;
  const double V = EvalNode(Tree);
  ClearFpuFlags();
  Vars[AnsVar] = V;
  return V;
}

void FreeExpression(PExprNode& Tree) {
  if (Tree == nullptr) return;
  // Left links are followed in a loop and leaves released at once, so a chain's right
  // operands do not pile up on the stack of pending subtrees.
  static std::vector<PExprNode> Pending;
  const size_t Base = Pending.size();
  Pending.push_back(Tree);
  while (Pending.size() > Base) {
    PExprNode N = Pending.back();
    Pending.pop_back();
    while (N != nullptr) {
      PExprNode Next = nullptr;
      switch (N->Kind) {
        case nkOperator:
        case nkFunc2:
          if (PExprNode R = N->Right) {
            if (R->Kind == nkConst || R->Kind == nkVariable)
              NodePoolRelease(R);
            else
              Pending.push_back(R);
          }
          Next = N->Left;
          break;
        case nkFunc1: Next = N->Left; break;
        default: break;
      }
      NodePoolRelease(N);  // nodes are trivially destructible: the pool takes them back
      N = Next;
    }
  }
  Tree = nullptr;
}

void EngineStartup() {
  Vars = {};
  MathFailed = false;
  ParseFailed = false;
  FillFunctionTables();
}

void EngineShutdown() { ReleaseFunctionTables(); }

namespace {
// The engine starts before main(): variables zeroed, function tables filled.
struct TEngineLifetime {
  TEngineLifetime() { EngineStartup(); }
} EngineLifetime;
}  // namespace
