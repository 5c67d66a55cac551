// The evaluator and the variable store.
//
// Every node computes its own operation at extended precision and rounds it to double;
// it fails exactly when that operation or rounding raises invalid operation, division
// by zero or overflow in the floating-point status (x87 and SSE), or when its handler
// leaves such a flag. The flags are cleared right before a node's own operation and
// tested right after it; compiler barriers keep the arithmetic between the two.
#include <cmath>
#include <vector>

#include "engine/fparse.h"
#include "engine/fpu.h"
#include "engine/functions.h"

TVarStore Vars = {};
bool MathFailed = false;

long double PowerL(long double B, long double X) {
  if (X == 0) return 1;
  if (B == 0 && X > 0) return 0;
  if (std::fabs(X) <= 2147483647.0L && X == std::floor(X)) {
    // Repeated squaring at extended precision; s is not squared after the highest bit,
    // so an overflow of the extended range fails only when the squares really reach it.
    uint32_t Bits = static_cast<uint32_t>(std::fabs(X));
    long double R = 1, S = B;
    for (;;) {
      if (Bits & 1u) R *= S;
      Bits >>= 1;
      if (Bits == 0) break;
      S *= S;
    }
    return X < 0 ? 1 / R : R;
  }
  return ExpL(X * std::log(B));
}

long double ExpL(long double A) {
  // exp splits its argument into an integer and a fractional part; for an infinite
  // argument that split is inf - inf, an invalid operation.
  if (std::isinf(A)) {
    RaiseInvalid();
    return 0;
  }
  return std::exp(A);
}

namespace {

std::vector<PExprNode>& SpineStack() {
  static std::vector<PExprNode> Stack;
  return Stack;
}

inline double Fail() {
  MathFailed = true;
  return 0;
}

// The node's own operation on two operands already evaluated. Kept out of line (like
// the handler calls below) so that the frames of the recursive path stay small.
[[gnu::noinline]] double Arithmetic(int32_t Op, double L, double R) {
  ClearFpuFlags();
  FpuBarrier(L);
  FpuBarrier(R);
  long double X;
  switch (Op) {
    case '+': X = static_cast<long double>(L) + R; break;
    case '-': X = static_cast<long double>(L) - R; break;
    case '*': X = static_cast<long double>(L) * R; break;
    case '/': X = static_cast<long double>(L) / R; break;
    case '^': X = PowerL(L, R); break;
    default: return Fail();  // not an operator the parser builds
  }
  double D = static_cast<double>(X);
  FpuBarrier(D);
  if (FpuFailed()) return Fail();
  return D;
}

double ApplyOperator(PExprNode Node, double L) {
  const int32_t Op = Node->OpChar;
  switch (Op) {
    case '&':
      if (L == 0) return 0;
      return EvalNode(Node->Right) != 0 ? 1 : 0;
    case '|':
      if (L != 0) return 1;
      return EvalNode(Node->Right) != 0 ? 1 : 0;
    case '<': return L < EvalNode(Node->Right) ? 1 : 0;
    case '=': return L == EvalNode(Node->Right) ? 1 : 0;
    case '>': return L > EvalNode(Node->Right) ? 1 : 0;
    default: {
      const double R = EvalNode(Node->Right);
      return Arithmetic(Op, L, R);
    }
  }
}

[[gnu::noinline]] double Invoke1(int32_t Row, double X) {
  if (Row < 0 || static_cast<size_t>(Row) >= Func1Table.size()) return Fail();
  const TFunc1Entry& Entry = Func1Table[static_cast<size_t>(Row)];
  ClearFpuFlags();
  double D = Entry.Handler(Entry.Id, X);
  FpuBarrier(D);
  if (FpuFailed()) return Fail();
  return D;
}

[[gnu::noinline]] double Invoke2(int32_t Row, double A, double B) {
  if (Row < 0 || static_cast<size_t>(Row) >= Func2Table.size()) return Fail();
  const TFunc2Entry& Entry = Func2Table[static_cast<size_t>(Row)];
  ClearFpuFlags();
  double D = Entry.Handler(Entry.Id, A, B);
  FpuBarrier(D);
  if (FpuFailed()) return Fail();
  return D;
}

double CallFunc1(PExprNode Node) { return Invoke1(Node->Index, EvalNode(Node->Left)); }

double CallFunc2(PExprNode Node) {
  const double A = EvalNode(Node->Left);
  const double B = EvalNode(Node->Right);
  return Invoke2(Node->Index, A, B);
}

}  // namespace

double EvalNode(PExprNode Node) {
  if (MathFailed) return 0;
  if (Node == nullptr) return Fail();
  switch (Node->Kind) {
    case nkConst: return Node->Value;
    case nkVariable: {
      const unsigned char C = static_cast<unsigned char>(Node->VarName);
      if (C < 95 || C > 122) return Fail();
      return Vars[Node->VarName];
    }
    case nkFunc1: return CallFunc1(Node);
    case nkFunc2: return CallFunc2(Node);
    case nkOperator: break;
    default: return Fail();
  }
  // A chain «1+1+…+1» is a tree as deep as it is long along its left operands: walk
  // that spine with a stack of our own, then apply the operators from the bottom up.
  // Nothing is evaluated while descending, so MathFailed cannot change on the way down.
  std::vector<PExprNode>& Spine = SpineStack();
  const size_t Base = Spine.size();
  PExprNode Cur = Node;
  while (Cur != nullptr && Cur->Kind == nkOperator) {
    Spine.push_back(Cur);
    Cur = Cur->Left;
  }
  double V = EvalNode(Cur);
  while (Spine.size() > Base) {
    PExprNode Op = Spine.back();
    Spine.pop_back();
    V = ApplyOperator(Op, V);
  }
  return V;
}

double EvaluateExpression(PExprNode Tree) {
  MathFailed = false;
  const double V = EvalNode(Tree);
  Vars[AnsVar] = V;
  return V;
}

void FreeExpression(PExprNode& Tree) {
  if (Tree == nullptr) return;
  static std::vector<PExprNode> Pending;
  const size_t Base = Pending.size();
  Pending.push_back(Tree);
  while (Pending.size() > Base) {
    PExprNode N = Pending.back();
    Pending.pop_back();
    switch (N->Kind) {
      case nkOperator:
      case nkFunc2:
        if (N->Right) Pending.push_back(N->Right);
        if (N->Left) Pending.push_back(N->Left);
        break;
      case nkFunc1:
        if (N->Left) Pending.push_back(N->Left);
        break;
      default: break;
    }
    delete N;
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
