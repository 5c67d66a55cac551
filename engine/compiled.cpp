#include "engine/compiled.h"

#include "engine/fpu.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

enum TCode : uint8_t {
  cConst,
  cVar,
  cAdd,
  cSub,
  cMul,
  cDiv,
  cPow,
  cLess,
  cEqual,
  cGreater,
  cAndJump,  // &: left operand 0 -> result 0 and jump past the right operand
  cOrJump,   // |: left operand non-zero -> result 1 and jump past the right operand
  cBool,     // right operand of & or |: non-zero -> 1
  cFunc1,
  cFunc2,
  // An operation whose right operand is a constant (Value) or a variable (cell Arg),
  // fused into one instruction.
  cAddC, cSubC, cMulC, cDivC, cLessC, cEqualC, cGreaterC,
  cAddV, cSubV, cMulV, cDivV, cLessV, cEqualV, cGreaterV,
  cEnd,  // closes every program, so the loop needs no bounds test
};

// The fused form of a basic operation or comparison: +0 with a constant, +7 with a
// variable as its right operand.
constexpr int FusedOffset(TCode Op) {
  switch (Op) {
    case cAdd: return cAddC - cAdd;
    case cSub: return cSubC - cSub;
    case cMul: return cMulC - cMul;
    case cDiv: return cDivC - cDiv;
    case cLess: return cLessC - cLess;
    case cEqual: return cEqualC - cEqual;
    case cGreater: return cGreaterC - cGreater;
    default: return -1;
  }
}

struct TInstr {
  TCode Code;
  int32_t Arg;  // variable cell, table row or jump target
  double Value;
};

struct TCompiled {
  std::vector<TInstr> Code;
  int32_t MaxStack = 0;
  bool NeedsFlags = false;
};

struct TSlot {
  PExprNode Root = nullptr;
  TCompiled* Program = nullptr;
  bool Failed = false;  // the tree cannot be compiled (a node the parser never builds)
  uint32_t Uses = 0;
};

constexpr size_t SlotBits = 10;
TSlot Cache[size_t{1} << SlotBits];

inline TSlot& SlotOf(PExprNode P) {
  const uint64_t H = (reinterpret_cast<uintptr_t>(P) >> 4) * 0x9E3779B97F4A7C15ull;
  return Cache[H >> (64 - SlotBits)];
}

void Clear(TSlot& S) {
  delete S.Program;
  S = TSlot{};
}

int OperatorCode(int32_t Op) {
  switch (Op) {
    case '+': return cAdd;
    case '-': return cSub;
    case '*': return cMul;
    case '/': return cDiv;
    case '^': return cPow;
    case '<': return cLess;
    case '=': return cEqual;
    case '>': return cGreater;
    case '&': return cAndJump;
    case '|': return cOrJump;
    default: return -1;
  }
}

bool IsRandom(int32_t Row) { return Func1Table[static_cast<size_t>(Row)].Id == 0x8051; }

// A node whose operands are all constants is computed once here, with the checked
// evaluation, when it neither fails nor draws a random number: its code becomes one
// constant. Otherwise a right operand that is a constant or a variable is fused into
// the operation.
void FoldOrFuse(std::vector<TInstr>& Code, PExprNode N) {
  const size_t Len = Code.size();
  const TInstr Op = Code[Len - 1];
  const bool Binary = Op.Code == cFunc2 || (Op.Code >= cAdd && Op.Code <= cGreater);
  const size_t Operands = Binary ? 2 : (Op.Code == cFunc1 ? 1 : 0);
  if (Operands == 0 || Len < Operands + 1) return;
  bool AllConst = true;
  for (size_t K = 1; K <= Operands; ++K) AllConst = AllConst && Code[Len - 1 - K].Code == cConst;
  if (AllConst && !(Op.Code == cFunc1 && IsRandom(Op.Arg))) {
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
      Code.push_back({cConst, 0, V});
      return;
    }
  }
  const int Offset = FusedOffset(Op.Code);
  if (Offset < 0) return;
  const TInstr Right = Code[Len - 2];
  if (Right.Code == cConst) {
    Code.resize(Len - 2);
    Code.push_back({static_cast<TCode>(Op.Code + Offset), 0, Right.Value});
  } else if (Right.Code == cVar) {
    Code.resize(Len - 2);
    Code.push_back({static_cast<TCode>(Op.Code + Offset + 7), Right.Arg, 0});
  }
}

// Post-order translation with a stack of our own (trees can be a million nodes deep
// along their left operands). Returns null for a tree the parser never builds.
TCompiled* Compile(PExprNode Root) {
  struct TFrame {
    PExprNode Node;
    int State;
    size_t Jump;
  };
  auto* P = new TCompiled;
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
      delete P;
      return nullptr;
    }
    switch (N->Kind) {
      case nkConst:
        ++Depth;
        Push({cConst, 0, N->Value});
        Stack.pop_back();
        break;
      case nkVariable: {
        const unsigned char C = static_cast<unsigned char>(N->VarName);
        if (C < 95 || C > 122) {
          delete P;
          return nullptr;
        }
        ++Depth;
        Push({cVar, C - 95, 0});
        Stack.pop_back();
        break;
      }
      case nkFunc1:
        if (N->Index < 0 || static_cast<size_t>(N->Index) >= Func1Table.size()) {
          delete P;
          return nullptr;
        }
        if (F.State++ == 0) {
          Stack.push_back({N->Left, 0, 0});
        } else {
          P->NeedsFlags = true;
          Push({cFunc1, N->Index, 0});
          FoldOrFuse(P->Code, N);
          Stack.pop_back();
        }
        break;
      case nkFunc2:
        if (N->Index < 0 || static_cast<size_t>(N->Index) >= Func2Table.size()) {
          delete P;
          return nullptr;
        }
        if (F.State == 0) {
          F.State = 1;
          Stack.push_back({N->Left, 0, 0});
        } else if (F.State == 1) {
          F.State = 2;
          Stack.push_back({N->Right, 0, 0});
        } else {
          P->NeedsFlags = true;
          --Depth;
          Push({cFunc2, N->Index, 0});
          FoldOrFuse(P->Code, N);
          Stack.pop_back();
        }
        break;
      case nkOperator: {
        const int Code = OperatorCode(N->OpChar);
        if (Code < 0) {
          delete P;
          return nullptr;
        }
        if (F.State == 0) {
          F.State = 1;
          Stack.push_back({N->Left, 0, 0});
        } else if (F.State == 1) {
          F.State = 2;
          if (Code == cAndJump || Code == cOrJump) {
            F.Jump = P->Code.size();
            --Depth;  // on the way through, the left operand is dropped
            Push({static_cast<TCode>(Code), 0, 0});
          }
          Stack.push_back({N->Right, 0, 0});
        } else {
          if (Code == cAndJump || Code == cOrJump) {
            Push({cBool, 0, 0});
            P->Code[F.Jump].Arg = static_cast<int32_t>(P->Code.size());
          } else {
            if (Code == cPow) P->NeedsFlags = true;
            --Depth;
            Push({static_cast<TCode>(Code), 0, 0});
            FoldOrFuse(P->Code, N);
          }
          Stack.pop_back();
        }
        break;
      }
      default:
        delete P;
        return nullptr;
    }
  }
  // Only powers and calls that were not folded away need the flags tested.
  P->NeedsFlags = false;
  for (const TInstr& I : P->Code)
    if (I.Code == cPow || I.Code == cFunc1 || I.Code == cFunc2) P->NeedsFlags = true;
  P->Code.push_back({cEnd, 0, 0});
  return P;
}

std::vector<double>& ValueStack() {
  static std::vector<double> Stack;
  return Stack;
}

inline double Basic(double R, bool& Suspect) {
  if (!std::isfinite(R)) Suspect = true;
  return R;
}

[[gnu::always_inline]] inline double Run(const TCompiled& P, bool& Suspect) {
  // Most programs need a few slots; deep ones use a buffer that grows as needed.
  double Small[32];
  double* Base = Small;
  if (P.MaxStack >= 32) {
    std::vector<double>& Storage = ValueStack();
    if (Storage.size() < static_cast<size_t>(P.MaxStack) + 1) Storage.resize(P.MaxStack + 1);
    Base = Storage.data();
  }
  double* S = Base - 1;  // S[1] is the bottom; Top indexes the top
  size_t Top = 0;
  const TInstr* Code = P.Code.data();
  for (size_t Pc = 0;; ++Pc) {
    const TInstr& I = Code[Pc];
    switch (I.Code) {
      case cEnd: return S[1];
      case cConst: S[++Top] = I.Value; break;
      case cVar: S[++Top] = Vars.Cells[I.Arg]; break;
      case cAdd: --Top; S[Top] = Basic(S[Top] + S[Top + 1], Suspect); break;
      case cSub: --Top; S[Top] = Basic(S[Top] - S[Top + 1], Suspect); break;
      case cMul: --Top; S[Top] = Basic(S[Top] * S[Top + 1], Suspect); break;
      case cDiv: --Top; S[Top] = Basic(S[Top] / S[Top + 1], Suspect); break;
      case cPow: --Top; S[Top] = static_cast<double>(PowerL(S[Top], S[Top + 1])); break;
      case cLess: --Top; S[Top] = S[Top] < S[Top + 1] ? 1 : 0; break;
      case cEqual: --Top; S[Top] = S[Top] == S[Top + 1] ? 1 : 0; break;
      case cGreater: --Top; S[Top] = S[Top] > S[Top + 1] ? 1 : 0; break;
      case cAndJump:
        if (S[Top] == 0) {
          S[Top] = 0;
          Pc = static_cast<size_t>(I.Arg) - 1;
        } else {
          --Top;
        }
        break;
      case cOrJump:
        if (S[Top] != 0) {
          S[Top] = 1;
          Pc = static_cast<size_t>(I.Arg) - 1;
        } else {
          --Top;
        }
        break;
      case cBool: S[Top] = S[Top] != 0 ? 1 : 0; break;
      case cAddC: S[Top] = Basic(S[Top] + I.Value, Suspect); break;
      case cSubC: S[Top] = Basic(S[Top] - I.Value, Suspect); break;
      case cMulC: S[Top] = Basic(S[Top] * I.Value, Suspect); break;
      case cDivC: S[Top] = Basic(S[Top] / I.Value, Suspect); break;
      case cLessC: S[Top] = S[Top] < I.Value ? 1 : 0; break;
      case cEqualC: S[Top] = S[Top] == I.Value ? 1 : 0; break;
      case cGreaterC: S[Top] = S[Top] > I.Value ? 1 : 0; break;
      case cAddV: S[Top] = Basic(S[Top] + Vars.Cells[I.Arg], Suspect); break;
      case cSubV: S[Top] = Basic(S[Top] - Vars.Cells[I.Arg], Suspect); break;
      case cMulV: S[Top] = Basic(S[Top] * Vars.Cells[I.Arg], Suspect); break;
      case cDivV: S[Top] = Basic(S[Top] / Vars.Cells[I.Arg], Suspect); break;
      case cLessV: S[Top] = S[Top] < Vars.Cells[I.Arg] ? 1 : 0; break;
      case cEqualV: S[Top] = S[Top] == Vars.Cells[I.Arg] ? 1 : 0; break;
      case cGreaterV: S[Top] = S[Top] > Vars.Cells[I.Arg] ? 1 : 0; break;
      case cFunc1: {
        const TFunc1Entry& E = Func1Table[static_cast<size_t>(I.Arg)];
        S[Top] = E.Handler(E.Id, S[Top]);
        break;
      }
      case cFunc2: {
        const TFunc2Entry& E = Func2Table[static_cast<size_t>(I.Arg)];
        --Top;
        S[Top] = E.Handler(E.Id, S[Top], S[Top + 1]);
        break;
      }
    }
  }
  return S[1];
}

}  // namespace

void RegisterParsedTree(PExprNode Root) {
  if (Root == nullptr) return;
  TSlot& S = SlotOf(Root);
  Clear(S);
  S.Root = Root;
}

void ForgetTreeNode(PExprNode Node) {
  TSlot& S = SlotOf(Node);
  if (S.Root == Node) Clear(S);
}

bool RunCompiled(PExprNode Root, double& Value, bool& Suspect, bool& NeedsFlags) {
  if (Root == nullptr) return false;
  TSlot& S = SlotOf(Root);
  if (S.Root != Root || S.Failed) return false;
  if (S.Program == nullptr) {
    // One evaluation is not worth a translation; from the second on it is.
    if (++S.Uses < 2) return false;
    S.Program = Compile(Root);
    if (S.Program == nullptr) {
      S.Failed = true;
      return false;
    }
  }
  NeedsFlags = S.Program->NeedsFlags;
  Value = Run(*S.Program, Suspect);
  return true;
}
