// The compiled form: postfix code for a parsed tree evaluated more than once.
//
// Rules that keep it correct (read them before editing; the test that guards each is
// named after it):
//  1. It gives exactly what the checked evaluation (EvalNode) gives, or it says that it
//     cannot tell (TCompiledRun::Suspect, or MathFailed set) and the tree is evaluated
//     again by the checked path, which decides. So a handler here may assume that every
//     operand it meets is the value the checked path would have had until the first
//     failure; after a failure its value is never used. (FastPaths.AgreeWithTheChecked
//     EvaluationOnRandomExpressions, FusedOperandsAgreeWithTheCheckedEvaluation.)
//  2. A failure is noticed by the rule of the operator or function (TFailRule): the
//     family operators (+ - * / and comparisons) and the function entries marked
//     NonFinite show every failure as a non-finite value, which marks the run Suspect;
//     Never cannot fail; the power (cPow) is NonFinite as well; only the entries marked
//     Flags (sech, csch) make the run test the exception flags once at its end (the
//     program closes with cEndFlags instead of cEnd). A domain failure
//     of a function's own sets MathFailed, which the caller tests. An entry with a wrong
//     rule would pass a failed call's finite value on as clean: FastPaths.EveryFunctions
//     EntryAgreesWithTheCheckedEvaluation calls every row where it fails.
//  3. Calls go to the row's entry (Func1Kernel/Func2Kernel), found once here; a row
//     whose Handler is not Func1Handler/Func2Handler is not compiled at all. A program
//     that is one call of a Short entry on a variable and closes with cEnd is made by the
//     evaluator from its head (THeadForm::Call), with cFunc1V's own test of the value: so
//     only an entry whose failures show in its value is called that way.
//     (EveryFunctionsEntryAgrees... calls each function on a bare variable again and
//     again.)
//  4. Folding computes a call or operation with constant operands through EvalNode and
//     keeps it only when it did not fail and the row is Foldable (never the random
//     functions, whose draws must happen at run time; the evaluator restores
//     RandomSeed before a checked re-run). (FastPaths.AgreeWith... compares the seed.)
//  5. A fused handler (cOpC .. cOpCV, cFunc1V) may assume that its leaf operands are
//     exactly the constant or variable cell in the instruction: fusion happens only when
//     the left operand's code is a single leaf instruction (for a call, its operand's),
//     so no operand's evaluation is skipped or reordered (left before right, as EvalNode
//     does). (FusedOperandsAgree..., and EveryFunctionsEntryAgrees... with each function
//     called on a bare variable.)
//  6. A program is keyed by its root and dropped when the root is freed, so a stale
//     program never runs for a new tree at the same address (FastPaths.AFreedTreeNever
//     RunsAsAnotherTreeAtTheSameAddress).
//  7. The stack lives in T (top) and below Sp; MaxStack is counted at translation, so
//     the run does no bounds test; programs of 32 slots and more use a heap buffer
//     (DeepNesting.EvaluatesExactlyTypedAndInALoop, 10^6 levels). Translation keeps its
//     own work stack: no recursion, whatever the nesting.
//  8. Speed, not meaning (guarded by the "evaluate parsed" and function rows of
//     `make bench`, never by a unit test): EvaluateExpression starts a 64-byte cache
//     line and RunProgram a 4 KiB page, so that the loop of a script does not speed up
//     or slow down when unrelated code grows and shifts them. While RunProgram moved by
//     multiples of 64 bytes with unrelated code, arccosh(x) took anywhere from 42 to
//     56 ns with the same kernel at the same address; our guess is the branch predictor,
//     whose tables the handlers' fifty-odd jumps share with the kernels' branches by
//     address bits below the page. This file is built with -fno-crossjumping
//     (engine/CMakeLists.txt), so that GCC keeps one indirect jump at the end of every
//     handler (threaded dispatch, each jump predicted on its own) instead of merging
//     their identical tails into one shared jump, which made evaluation about a third
//     slower.
#include "engine/compiled.h"

#include "engine/fpu.h"
#include "engine/functions.h"
#include "engine/operators.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

TCompiledHead CompiledHeads[size_t{1} << CompiledSlotBits];

namespace {

// The power has one instruction of its own (cPow), not a family member's six: its value
// is a call out of line, which fused operands would not shorten, and six more handlers
// moved the others (x and x*2.5 ran 5-8 % slower). Like the family, it shows every
// failure in its value; no operator needs the flags tested.
constexpr int PowerRow = OperatorRowTable['^'];
static_assert(Operators[PowerRow].Fail == TFailRule::NonFinite);
static_assert([] {
  for (const TOperator& O : Operators)
    if (O.Fail == TFailRule::Flags) return false;
  return true;
}());

// The family operators: every other operator that does not short-circuit (the
// comparisons and + - * /), as family members 0..6 in the order of their rows. Each has a
// plain instruction and five fused forms.
constexpr int FamilySize = [] {
  int Count = 0;
  for (int R = 0; R < OperatorCount; ++R) Count += Operators[R].Decides < 0 && R != PowerRow;
  return Count;
}();
constexpr auto FamilyRows = [] {
  std::array<int, FamilySize> Rows{};
  int Count = 0;
  for (int R = 0; R < OperatorCount; ++R)
    if (Operators[R].Decides < 0 && R != PowerRow) Rows[Count++] = R;
  return Rows;
}();
// Family member of each operator row, -1 for the others.
constexpr auto FamilyOfRow = [] {
  std::array<int, OperatorCount> Of{};
  for (int& F : Of) F = -1;
  for (int K = 0; K < FamilySize; ++K) Of[FamilyRows[K]] = K;
  return Of;
}();

enum TCode : uint8_t {
  cConst,
  cVar,
  cPow,       // the power: a non-finite value is suspect
  cJumpIf0,   // left operand 0 decides (&): result 0, jump past the right operand
  cJumpIf1,   // left operand non-zero decides (|): result 1, jump past the right operand
  cBool,      // right operand of & or |: non-zero -> 1
  cFunc1,
  cFunc1V,    // a one-argument call on a variable (cell Cell), pushing its result
  cFunc2,
  cOp,        // family member K: both operands on the stack; cOp + K
  // Fused forms, each a block of the seven members: the right operand a constant
  // (Value) or a variable (cell Arg); both operands fused as well, pushing the result:
  // variable op constant (cell Arg, Value), variable op variable (cells Arg & 0xFF and
  // Arg >> 8), constant op variable (Value, cell Arg).
  cOpC = cOp + FamilySize,
  cOpV = cOpC + FamilySize,
  cOpVC = cOpV + FamilySize,
  cOpVV = cOpVC + FamilySize,
  cOpCV = cOpVV + FamilySize,
  cEnd = cOpCV + FamilySize,  // closes every program, so the loop needs no bounds test
  cEndFlags,                  // closes a program that must test the exception flags
};

struct TInstr {
  TCode Code;
  uint8_t Cell;  // cFunc1V: the variable's cell
  int32_t Arg;   // variable cell, table row or jump target
  union {
    double Value;
    double (*Call1)(double X);            // cFunc1, cFunc1V: the row's entry (Func1Kernel)
    double (*Call2)(double A, double B);  // cFunc2: the row's entry (Func2Kernel)
  };
};

}  // namespace

struct TCompiled {
  std::vector<TInstr> Code;
  int32_t MaxStack = 0;
  bool Constant = false;  // folded into one constant: Code[0].Value is the result
};

namespace {

// The rest of a slot: its root is in CompiledHeads.
struct TSlot {
  std::unique_ptr<TCompiled> Program;
  bool Failed = false;  // the tree cannot be compiled (a node the parser never builds)
  uint32_t Uses = 0;
};

TSlot Cache[size_t{1} << CompiledSlotBits];

// Empties slot K.
void Clear(size_t K) {
  TSlot& S = Cache[K];
  S.Program.reset();
  S.Failed = false;
  S.Uses = 0;
  CompiledHeads[K] = TCompiledHead{nullptr, THeadForm::Program, 0, {0}, nullptr};
}

int OperatorCode(int32_t OpChar) {
  const int Row = OperatorRow(OpChar);
  if (Row < 0) return -1;
  const TOperator& O = Operators[Row];
  if (O.Decides >= 0) return O.Decides == 0 ? cJumpIf0 : cJumpIf1;
  if (Row == PowerRow) return cPow;
  return cOp + FamilyOfRow[static_cast<size_t>(Row)];
}

bool IsFoldable(const TInstr& Op) {
  if (Op.Code == cFunc1) return Func1Table[static_cast<size_t>(Op.Arg)].Foldable;
  if (Op.Code == cFunc2) return Func2Table[static_cast<size_t>(Op.Arg)].Foldable;
  return true;
}

// A node whose operands are all constants is computed once here, with the checked
// evaluation, when it neither fails nor draws a random number: its code becomes one
// constant. Otherwise a right operand that is a constant or a variable is fused into
// the operation.
void FoldOrFuse(std::vector<TInstr>& Code, PExprNode N) {
  const size_t Len = Code.size();
  const TInstr Op = Code[Len - 1];
  const bool Binary = Op.Code == cFunc2 || Op.Code == cPow || (Op.Code >= cOp && Op.Code < cOpC);
  const size_t Operands = Binary ? 2 : (Op.Code == cFunc1 ? 1 : 0);
  if (Operands == 0 || Len < Operands + 1) return;
  bool AllConst = true;
  for (size_t K = 1; K <= Operands; ++K) AllConst = AllConst && Code[Len - 1 - K].Code == cConst;
  if (AllConst && IsFoldable(Op)) {
    TExprNode L{}, R{}, Tmp{};
    L.Kind = R.Kind = nkConst;
    L.Value = Code[Len - 1 - Operands].Value;
    R.Value = Code[Len - 2].Value;
    Tmp.Kind = N->Kind;
    Tmp.OpChar = N->OpChar;  // or Index: the same slot
    Tmp.Left = &L;
    Tmp.Right = Operands == 2 ? &R : nullptr;
    const bool SavedFailed = MathFailed;
    MathFailed = false;
    const double V = EvalNode(&Tmp);
    const bool Failed = MathFailed;
    MathFailed = SavedFailed;
    ClearFpuFlags();
    if (!Failed) {
      Code.resize(Len - Operands - 1);
      Code.push_back({cConst, 0, 0, V});
      return;
    }
  }
  if (Op.Code == cFunc1) {
    // A call whose operand is one variable reads the variable itself: the code before
    // the call ends in a leaf only when the operand is that leaf.
    if (Code[Len - 2].Code == cVar) {
      TInstr Call = Op;
      Call.Code = cFunc1V;
      Call.Cell = static_cast<uint8_t>(Code[Len - 2].Arg);
      Code.resize(Len - 2);
      Code.push_back(Call);
    }
    return;
  }
  if (Op.Code < cOp || Op.Code >= cOpC) return;
  const TInstr Right = Code[Len - 2];
  if (Right.Code != cConst && Right.Code != cVar) return;
  const int Family = Op.Code - cOp;
  // The left operand is one instruction when the code before the right one ends in a
  // leaf: every other subtree's code ends with the instruction of its root.
  const TInstr Left = Len >= 3 ? Code[Len - 3] : TInstr{cEnd, 0, 0, 0};
  const bool LeftLeaf = Left.Code == cConst || Left.Code == cVar;
  if (LeftLeaf && !(Left.Code == cConst && Right.Code == cConst)) {
    Code.resize(Len - 3);
    if (Left.Code == cVar && Right.Code == cConst)
      Code.push_back({static_cast<TCode>(cOpVC + Family), 0, Left.Arg, Right.Value});
    else if (Left.Code == cVar)
      Code.push_back({static_cast<TCode>(cOpVV + Family), 0, Left.Arg | (Right.Arg << 8), 0});
    else
      Code.push_back({static_cast<TCode>(cOpCV + Family), 0, Right.Arg, Left.Value});
    return;
  }
  Code.resize(Len - 2);
  if (Right.Code == cConst)
    Code.push_back({static_cast<TCode>(cOpC + Family), 0, 0, Right.Value});
  else
    Code.push_back({static_cast<TCode>(cOpV + Family), 0, Right.Arg, 0});
}

// Post-order translation with a stack of our own (trees can be a million nodes deep
// along any link). Returns null for a tree the parser never builds.
std::unique_ptr<TCompiled> Compile(PExprNode Root) {
  struct TFrame {
    PExprNode Node;
    int State;
    size_t Jump;
  };
  auto P = std::make_unique<TCompiled>();
  std::vector<TFrame> Stack{{Root, 0, 0}};
  int32_t Depth = 0;
  auto Push = [&](TInstr I) {
    P->Code.push_back(I);
    if (Depth > P->MaxStack) P->MaxStack = Depth;
  };
  while (!Stack.empty()) {
    TFrame& F = Stack.back();
    PExprNode N = F.Node;
    if (N == nullptr) {
      return nullptr;
    }
    switch (N->Kind) {
      case nkConst:
        ++Depth;
        Push({cConst, 0, 0, N->Value});
        Stack.pop_back();
        break;
      case nkVariable: {
        if (!IsVariableChar(N->VarName)) {
          return nullptr;
        }
        ++Depth;
        Push({cVar, 0, VarCell(N->VarName), 0});
        Stack.pop_back();
        break;
      }
      case nkFunc1:
        if (N->Index < 0 || static_cast<size_t>(N->Index) >= Func1Table.size()) {
          return nullptr;
        }
        if (F.State++ == 0) {
          Stack.push_back({N->Left, 0, 0});
        } else {
          const TFunc1Entry& E = Func1Table[static_cast<size_t>(N->Index)];
          // A row with a handler of its own would be called through it: not here.
          if (E.Handler != Func1Handler) return nullptr;
          TInstr Call{cFunc1, 0, N->Index, 0};
          Call.Call1 = Func1Kernel(E.Id).Compute;
          Push(Call);
          FoldOrFuse(P->Code, N);
          Stack.pop_back();
        }
        break;
      case nkFunc2:
        if (N->Index < 0 || static_cast<size_t>(N->Index) >= Func2Table.size()) {
          return nullptr;
        }
        if (F.State == 0) {
          F.State = 1;
          Stack.push_back({N->Left, 0, 0});
        } else if (F.State == 1) {
          F.State = 2;
          Stack.push_back({N->Right, 0, 0});
        } else {
          const TFunc2Entry& E = Func2Table[static_cast<size_t>(N->Index)];
          if (E.Handler != Func2Handler) return nullptr;
          --Depth;
          TInstr Call{cFunc2, 0, N->Index, 0};
          Call.Call2 = Func2Kernel(E.Id).Compute;
          Push(Call);
          FoldOrFuse(P->Code, N);
          Stack.pop_back();
        }
        break;
      case nkOperator: {
        const int Code = OperatorCode(N->OpChar);
        if (Code < 0) {
          return nullptr;
        }
        if (F.State == 0) {
          F.State = 1;
          Stack.push_back({N->Left, 0, 0});
        } else if (F.State == 1) {
          F.State = 2;
          if (Code == cJumpIf0 || Code == cJumpIf1) {
            F.Jump = P->Code.size();
            --Depth;  // on the way through, the left operand is dropped
            Push({static_cast<TCode>(Code), 0, 0, 0});
          }
          Stack.push_back({N->Right, 0, 0});
        } else {
          if (Code == cJumpIf0 || Code == cJumpIf1) {
            Push({cBool, 0, 0, 0});
            P->Code[F.Jump].Arg = static_cast<int32_t>(P->Code.size());
          } else {
            --Depth;
            Push({static_cast<TCode>(Code), 0, 0, 0});
            FoldOrFuse(P->Code, N);
          }
          Stack.pop_back();
        }
        break;
      }
      default:
        return nullptr;
    }
  }
  // Only powers and the calls whose failure the value may not show (TFailRule::Flags)
  // need the flags tested, when they were not folded away.
  bool NeedsFlags = false;
  for (const TInstr& I : P->Code) {
    const size_t Row = static_cast<size_t>(I.Arg);
    const bool Call1 = I.Code == cFunc1 || I.Code == cFunc1V;
    if ((Call1 && Func1Kernel(Func1Table[Row].Id).Fail == TFailRule::Flags) ||
        (I.Code == cFunc2 && Func2Kernel(Func2Table[Row].Id).Fail == TFailRule::Flags))
      NeedsFlags = true;
  }
  P->Constant = P->Code.size() == 1 && P->Code[0].Code == cConst;
  P->Code.push_back({NeedsFlags ? cEndFlags : cEnd, 0, 0, 0});
  return P;
}

std::vector<double>& ValueStack() {
  static std::vector<double> Stack;
  return Stack;
}

// Family member K, with its row's failure rule: a non-finite result is suspect.
template <int K>
[[gnu::always_inline]] inline double Apply(double A, double B, bool& Suspect) {
  constexpr TOperator O = Operators[FamilyRows[K]];
  const double R = O.Apply(A, B);
  if constexpr (O.Fail == TFailRule::NonFinite) {
    if (!std::isfinite(R)) Suspect = true;
  }
  return R;
}

}  // namespace

// The handlers' identical tails must stay apart (no cross-jumping: see CMakeLists.txt).
// Starts a page (rule 8): where the loop of a script spends its time should not move with
// the size of unrelated code.
[[gnu::noinline, gnu::aligned(4096)]] TCompiledResult RunProgram(const TCompiled& P) {
  bool Suspect = false;
  // The top of the stack lives in T; the values under it from Base up to below Sp. Most
  // programs need a few slots; deep ones use a buffer that grows as needed.
  double Small[32];
  double* Base = Small;
  if (P.MaxStack >= 32) {
    std::vector<double>& Storage = ValueStack();
    if (Storage.size() < static_cast<size_t>(P.MaxStack) + 1) Storage.resize(P.MaxStack + 1);
    Base = Storage.data();
  }
  double* Sp = Base;
  double T = 0;
  const double* V = Vars.Cells;
  const TInstr* Code = P.Code.data();
  const TInstr* I = Code;
  // Threaded dispatch: every handler ends in a jump of its own to the next handler,
  // which predicts better than one shared jump. The table follows the order of TCode.
#define NOMIRA_LABELS(F) &&F##0, &&F##1, &&F##2, &&F##3, &&F##4, &&F##5, &&F##6
  static const void* const Handlers[] = {
      &&LConst, &&LVar, &&LPow, &&LJumpIf0, &&LJumpIf1, &&LBool, &&LFunc1, &&LFunc1V,
      &&LFunc2, NOMIRA_LABELS(LS), NOMIRA_LABELS(LC), NOMIRA_LABELS(LV), NOMIRA_LABELS(LVC),
      NOMIRA_LABELS(LVV), NOMIRA_LABELS(LCV), &&LEnd, &&LEndFlags,
  };
#undef NOMIRA_LABELS
  static_assert(std::size(Handlers) == cEndFlags + 1 && cOp == 9 && FamilySize == 7);
#define NOMIRA_NEXT goto* Handlers[(++I)->Code]
  goto* Handlers[I->Code];
#define NOMIRA_FAMILY(K)                                   \
  LS##K : T = Apply<K>(*--Sp, T, Suspect);                 \
  NOMIRA_NEXT;                                             \
  LC##K : T = Apply<K>(T, I->Value, Suspect);              \
  NOMIRA_NEXT;                                             \
  LV##K : T = Apply<K>(T, V[I->Arg], Suspect);             \
  NOMIRA_NEXT;                                             \
  LVC##K : *Sp++ = T;                                      \
  T = Apply<K>(V[I->Arg], I->Value, Suspect);              \
  NOMIRA_NEXT;                                             \
  LVV##K : *Sp++ = T;                                      \
  T = Apply<K>(V[I->Arg & 0xFF], V[I->Arg >> 8], Suspect); \
  NOMIRA_NEXT;                                             \
  LCV##K : *Sp++ = T;                                      \
  T = Apply<K>(I->Value, V[I->Arg], Suspect);              \
  NOMIRA_NEXT;
  NOMIRA_FAMILY(0)
  NOMIRA_FAMILY(1)
  NOMIRA_FAMILY(2)
  NOMIRA_FAMILY(3)
  NOMIRA_FAMILY(4)
  NOMIRA_FAMILY(5)
  NOMIRA_FAMILY(6)
#undef NOMIRA_FAMILY
LConst:
  *Sp++ = T;
  T = I->Value;
  NOMIRA_NEXT;
LVar:
  *Sp++ = T;
  T = V[I->Arg];
  NOMIRA_NEXT;
LPow:
  T = Operators[PowerRow].Apply(*--Sp, T);
  if (!std::isfinite(T)) Suspect = true;  // the row's rule, NonFinite (asserted above)
  NOMIRA_NEXT;
LJumpIf0:
  if (T == 0) {
    T = 0;
    I = Code + I->Arg;
    goto* Handlers[I->Code];
  }
  T = *--Sp;
  NOMIRA_NEXT;
LJumpIf1:
  if (T != 0) {
    T = 1;
    I = Code + I->Arg;
    goto* Handlers[I->Code];
  }
  T = *--Sp;
  NOMIRA_NEXT;
LBool:
  T = T != 0 ? 1 : 0;
  NOMIRA_NEXT;
LFunc1:
  T = I->Call1(T);
  if (!std::isfinite(T)) Suspect = true;
  NOMIRA_NEXT;
LFunc1V:
  *Sp++ = T;
  T = I->Call1(V[I->Cell]);
  if (!std::isfinite(T)) Suspect = true;
  NOMIRA_NEXT;
LFunc2:
  T = I->Call2(*--Sp, T);
  if (!std::isfinite(T)) Suspect = true;
  NOMIRA_NEXT;
LEndFlags: {
  // A copy goes through memory, so that T itself stays in a register in every handler.
  double Done = T;
  FpuBarrier(Done);
  return {Done, Suspect || FpuFailed() ? TCompiledRun::Suspect : TCompiledRun::Clean};
}
LEnd:
  return {T, Suspect ? TCompiledRun::Suspect : TCompiledRun::Clean};
#undef NOMIRA_NEXT
}

void RegisterParsedTree(PExprNode Root) {
  if (Root == nullptr) return;
  const size_t K = CompiledSlotOf(Root);
  // A slot whose root is null is already empty.
  if (CompiledHeads[K].Root != nullptr) Clear(K);
  CompiledHeads[K].Root = Root;
}

void ForgetTreeNode(PExprNode Node) {
  const size_t K = CompiledSlotOf(Node);
  if (CompiledHeads[K].Root == Node) Clear(K);
}

// The first evaluations of a registered tree: it is translated on the second one, and
// from then on the evaluator answers a folded tree from its head and runs any other
// program directly.
TCompiledResult RunCompiled(size_t Slot) {
  TSlot& S = Cache[Slot];
  TCompiledHead& Head = CompiledHeads[Slot];
  // A null root here is a null tree that met an empty slot, which stays empty.
  if (Head.Root == nullptr || S.Failed || ++S.Uses < 2) return {0, TCompiledRun::None};
  S.Program = Compile(Head.Root);
  if (S.Program == nullptr) {
    S.Failed = true;
    return {0, TCompiledRun::None};
  }
  if (S.Program->Constant) {
    Head.Form = THeadForm::Folded;
    Head.Value = S.Program->Code[0].Value;
    return {Head.Value, TCompiledRun::Clean};
  }
  // One call of a short entry on a variable, closed by cEnd (the entry's failures show in
  // its value), is made by the evaluator itself: the program's run would more than double
  // its cost. (Called from there, the kernels ran as many fewer instructions but no
  // faster: cosh took 12-27 % longer in interleaved function_count runs. So they keep
  // the program's call.)
  const std::vector<TInstr>& Code = S.Program->Code;
  if (Code.size() == 2 && Code[0].Code == cFunc1V && Code[1].Code == cEnd &&
      Func1Kernel(Func1Table[static_cast<size_t>(Code[0].Arg)].Id).Short) {
    Head.Form = THeadForm::Call;
    Head.Cell = Code[0].Cell;
    Head.Call1 = Code[0].Call1;
  }
  Head.Program = S.Program.get();
  return RunProgram(*S.Program);
}
