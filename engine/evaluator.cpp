// The evaluator and the variable store.
//
// Every node computes its own operation at extended precision and rounds it to double;
// it fails exactly when that operation or rounding raises invalid operation, division
// by zero or overflow in the floating-point status (x87 and SSE), or when its handler
// leaves such a flag. The flags are cleared right before a node's own operation and
// tested right after it; compiler barriers keep the arithmetic between the two.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/fparse.h"
#include "engine/compiled.h"
#include "engine/parser_oracle.h"
#include "engine/fpu.h"
#include "engine/functions.h"
#include "engine/node_pool.h"

TVarStore Vars = {};
bool MathFailed = false;

long double PowerL(long double B, long double X) {
  if (X == 0) return 1;
  if (B == 0 && X > 0) return 0;
  // Squares are the most common power; the loop below gives exactly this product.
  if (X == 2) return B * B;
  // A whole exponent. Exponents are doubles in practice, whose truncation is one SSE
  // instruction (an x87 truncation switches the rounding mode, and floorl is a call).
  const double Xd = static_cast<double>(X);
  const bool Whole = Xd == X ? std::fabs(Xd) <= 2147483647.0 &&
                                   static_cast<double>(static_cast<int32_t>(Xd)) == Xd
                             : std::fabs(X) <= 2147483647.0L && X == std::floor(X);
  if (Whole) {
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
  double D;
  switch (Op) {
    case '+': D = L + R; break;
    case '-': D = L - R; break;
    case '*': D = L * R; break;
    case '/': D = L / R; break;
    case '^': D = static_cast<double>(PowerL(L, R)); break;
    default: return Fail();  // not an operator the parser builds
  }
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

namespace {

// The fast path: the same computation without a flag test per node. Only then, when
// something may have failed, is the tree evaluated again with a test per node, which
// decides the values exactly. "May have failed" is judged cheaply:
// - + - * / on doubles fail exactly when they produce an infinity or a NaN (overflow
//   and division by zero give an infinity, invalid operations a NaN), so a non-finite
//   result marks the evaluation as suspect (an infinity from an infinite operand too,
//   which the checked path then judges);
// - powers and function calls may fail inside their own computation, so they ask for
//   one test of the sticky exception flags at the end.
bool FastBroken;         // a node only the checked path can judge (null, unknown kind)
bool FastSuspect;        // a basic operation gave a non-finite result
bool FastNeedsFlags;     // a power or a function ran
int32_t FastLeftFrames;  // left links currently followed by recursion

inline double Checked(double D) {
  if (!std::isfinite(D)) FastSuspect = true;
  return D;
}

double FastEval(PExprNode N);

inline double FastApply(PExprNode Op, double L) {
  switch (Op->OpChar) {
    case '&':
      if (L == 0) return 0;
      return FastEval(Op->Right) != 0 ? 1 : 0;
    case '|':
      if (L != 0) return 1;
      return FastEval(Op->Right) != 0 ? 1 : 0;
    case '<': return L < FastEval(Op->Right) ? 1 : 0;
    case '=': return L == FastEval(Op->Right) ? 1 : 0;
    case '>': return L > FastEval(Op->Right) ? 1 : 0;
    case '+': return Checked(L + FastEval(Op->Right));
    case '-': return Checked(L - FastEval(Op->Right));
    case '*': return Checked(L * FastEval(Op->Right));
    case '/': return Checked(L / FastEval(Op->Right));
    case '^': {
      const double R = FastEval(Op->Right);
      FastNeedsFlags = true;
      return static_cast<double>(PowerL(L, R));
    }
    default: FastBroken = true; return 0;
  }
}

double FastEval(PExprNode N) {
  if (N == nullptr) {
    FastBroken = true;
    return 0;
  }
  switch (N->Kind) {
    case nkConst: return N->Value;
    case nkVariable: {
      const unsigned char C = static_cast<unsigned char>(N->VarName);
      if (C < 95 || C > 122) {
        FastBroken = true;
        return 0;
      }
      return Vars.Cells[C - 95];
    }
    case nkFunc1: {
      const double X = FastEval(N->Left);
      const int32_t Row = N->Index;
      if (Row < 0 || static_cast<size_t>(Row) >= Func1Table.size()) {
        FastBroken = true;
        return 0;
      }
      const TFunc1Entry& Entry = Func1Table[static_cast<size_t>(Row)];
      FastNeedsFlags = true;
      return Entry.Handler(Entry.Id, X);
    }
    case nkFunc2: {
      const double A = FastEval(N->Left);
      const double B = FastEval(N->Right);
      const int32_t Row = N->Index;
      if (Row < 0 || static_cast<size_t>(Row) >= Func2Table.size()) {
        FastBroken = true;
        return 0;
      }
      const TFunc2Entry& Entry = Func2Table[static_cast<size_t>(Row)];
      FastNeedsFlags = true;
      return Entry.Handler(Entry.Id, A, B);
    }
    case nkOperator: break;
    default: FastBroken = true; return 0;
  }
  // Short left spines by recursion; a long chain with a stack of our own, so that the
  // machine stack never holds more than a bounded number of left links.
  if (FastLeftFrames < 1024) {
    ++FastLeftFrames;
    const double L = FastEval(N->Left);
    --FastLeftFrames;
    return FastApply(N, L);
  }
  std::vector<PExprNode>& Spine = SpineStack();
  const size_t Base = Spine.size();
  PExprNode Cur = N;
  while (Cur != nullptr && Cur->Kind == nkOperator) {
    Spine.push_back(Cur);
    Cur = Cur->Left;
  }
  double V = FastEval(Cur);
  while (Spine.size() > Base) {
    PExprNode Op = Spine.back();
    Spine.pop_back();
    V = FastApply(Op, V);
  }
  return V;
}

}  // namespace

double EvaluateExpression(PExprNode Tree) {
  MathFailed = false;
  // A tree folded into one constant costs a lookup.
  const size_t Slot = CompiledSlotOf(Tree);
  const TFoldedRoot& Folded = FoldedRoots[Slot];
  if (Folded.Root == Tree && Tree != nullptr) {
    Vars[AnsVar] = Folded.Value;
    return Folded.Value;
  }
  const uint32_t Seed = RandomSeed;
  double V;
  const TCompiledRun Run = RunCompiled(Tree, Slot, V);
  if (Run == TCompiledRun::Clean && !MathFailed) {
    Vars[AnsVar] = V;
    return V;
  }
  if (Run == TCompiledRun::None) {
    FastBroken = FastSuspect = FastNeedsFlags = false;
    FastLeftFrames = 0;
    V = FastEval(Tree);
    FpuBarrier(V);
    // A flag left over from work outside the evaluator also sends us down the checked
    // path, which is exact whatever the flags held before; afterwards they are clear.
    if (!FastBroken && !FastSuspect && !MathFailed && !(FastNeedsFlags && FpuFailed())) {
      Vars[AnsVar] = V;
      return V;
    }
  }
  RandomSeed = Seed;
  MathFailed = false;
  V = EvalNode(Tree);
  ClearFpuFlags();
  Vars[AnsVar] = V;
  return V;
}

double EvaluateExpressionChecked(PExprNode Tree) {
  MathFailed = false;
  const double V = EvalNode(Tree);
  ClearFpuFlags();
  Vars[AnsVar] = V;
  return V;
}

void* TExprNode::operator new(std::size_t Size) {
  if (Size != sizeof(TExprNode)) return ::operator new(Size);
  return NodePoolAllocate();
}

void TExprNode::operator delete(void* P) noexcept { NodePoolRelease(P); }

#if !defined(NOMIRA_ADDRESS_SANITIZER)
TPoolNode* TNodePool::CarveFromNextBlock() {
  if (CarveEnd != nullptr) ++CurrentBlock;  // not the very first node
  if (CurrentBlock == Blocks.size()) {
    const size_t Count = Blocks.empty() ? 256 : std::min<size_t>(Blocks.back().Count * 2, 1 << 16);
    Blocks.push_back({static_cast<TPoolNode*>(::operator new(Count * sizeof(TPoolNode))), Count});
  }
  CarveNext = Blocks[CurrentBlock].Nodes;
  CarveEnd = CarveNext + Blocks[CurrentBlock].Count;
  return CarveNext++;
}
#endif

void FreeExpression(PExprNode& Tree) {
  if (Tree == nullptr) return;
  // Only roots returned by the parser have compiled forms.
  ForgetTreeNode(Tree);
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
              delete R;
            else
              Pending.push_back(R);
          }
          Next = N->Left;
          break;
        case nkFunc1: Next = N->Left; break;
        default: break;
      }
      delete N;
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
