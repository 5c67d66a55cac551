// Engine-private: the left-spine walk, the one evaluation walk over a tree. The checked
// evaluation and the fast path are this walk with different rules for a node's own step.
//
// Nodes are evaluated in the order of the recursive definition (left operand or first
// argument, then right operand or second argument, then the node), but the pending
// nodes live on a stack of our own, so that nesting along any link (a chain's left
// operands, calls, signs, right operands) costs heap memory and never machine stack.
// From a node the walk follows the left links down to a leaf, noting every node it
// passes; it then goes back up through them. A node whose right operand is still to be
// evaluated is marked, its left value kept aside, and the walk goes down that operand's
// spine in turn; a right operand that is a leaf is read at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fparse.h"
#include "engine/operators.h"

// The nodes passed on the way down, each with a mark once its right operand is being
// evaluated (the low bit: nodes are 8-byte aligned), and the left values of the marked
// ones. Both are kept from one walk to the next like the parser's work stack: their
// capacity is that of the deepest tree walked so far, 8 bytes a level and 8 more for a
// level waiting on its right operand.
struct TWalkStacks {
  std::vector<uintptr_t> Nodes;
  std::vector<double> Lefts;
};
inline TWalkStacks WalkStacks;

// An operator or a call: a node with operands.
inline bool HasOperands(PExprNode N) {
  static_assert(nkOperator == 1 && nkFunc1 == 2 && nkFunc2 == 3);
  return static_cast<uint32_t>(N->Kind) - 1u <= 2u;
}

// TPolicy gives a node's own step:
//   static constexpr bool StopsAfterFailure: a node entered while MathFailed is set
//     yields 0 without being looked at (the checked evaluation);
//   double Leaf(PExprNode N): N is null, a constant, a variable or of no known kind;
//   template <int K> double Operate(double L, double R): operator row K;
//   double NoOperator(): an operator node whose OpChar is no operator;
//   double Call1(int32_t Row, double X), double Call2(int32_t Row, double A, double B).
// A node's own step under policy P, once the values of its operands are known.
template <typename TPolicy>
struct TNodeSteps {
  TPolicy& P;

  // The operator row of an operator node, -1 for a call (or no operator).
  static int RowOf(PExprNode Op) { return Op->Kind == nkOperator ? OperatorRow(Op->OpChar) : -1; }
  static bool IsLeaf(PExprNode N) { return N != nullptr && !HasOperands(N); }
  // Whether every operand of N is a leaf: then N is finished at once, without an entry on
  // the stack. Most nodes of the lines users type are such (the nomira-cli loop rows).
  static bool OfLeaves(PExprNode N) {
    return IsLeaf(N->Left) && (N->Kind == nkFunc1 || IsLeaf(N->Right));
  }

  double Apply(PExprNode Op, int Row, double L, double R) {
    if (Op->Kind == nkFunc2) return P.Call2(Op->Index, L, R);
    return WithOperator(
        Row, [&]<int K>() { return P.template Operate<K>(L, R); }, [&] { return P.NoOperator(); });
  }

  // Finishes Op, whose left operand's (or argument's) value is V, unless it needs the
  // value of a right operand that has operands of its own.
  bool Finish(PExprNode Op, double& V) {
    if (Op->Kind == nkFunc1) {
      V = P.Call1(Op->Index, V);
      return true;
    }
    const int Row = RowOf(Op);
    if (Row >= 0 && Operators[Row].Decides >= 0 && (V != 0) == (Operators[Row].Decides != 0)) {
      V = Operators[Row].Decides;
      return true;
    }
    const PExprNode R = Op->Right;
    if (!IsLeaf(R)) return false;
    const double RV = TPolicy::StopsAfterFailure && MathFailed ? 0 : P.Leaf(R);
    V = Apply(Op, Row, V, RV);
    return true;
  }
};

template <typename TPolicy>
double WalkTree(PExprNode Root, TPolicy& P) {
  static_assert(alignof(TExprNode) >= 2);
  using TSteps = TNodeSteps<TPolicy>;
  TSteps Steps{P};
  // A leaf, or a node of leaves, is answered without the stacks (the nomira-cli loop rows:
  // «i:=i+1», «if i<n»).
  if (!(TPolicy::StopsAfterFailure && MathFailed)) {
    if (Root == nullptr || !HasOperands(Root)) return P.Leaf(Root);
    if (TSteps::OfLeaves(Root)) {
      double V = P.Leaf(Root->Left);
      Steps.Finish(Root, V);
      return V;
    }
  }
  std::vector<uintptr_t>& Nodes = WalkStacks.Nodes;
  std::vector<double>& Lefts = WalkStacks.Lefts;
  const size_t Base = Nodes.size();
  PExprNode N = Root;
  double V;
  for (;;) {
    // Down: the value of N is wanted.
    if (TPolicy::StopsAfterFailure && MathFailed) {
      V = 0;
    } else {
      while (N != nullptr && HasOperands(N) && !TSteps::OfLeaves(N)) {
        Nodes.push_back(reinterpret_cast<uintptr_t>(N));
        N = N->Left;
      }
      if (N != nullptr && HasOperands(N)) {
        V = P.Leaf(N->Left);
        Steps.Finish(N, V);  // its right operand is a leaf, if it has one
      } else {
        V = P.Leaf(N);
      }
    }
    // Up: V is the value of an operand of the top node.
    for (;;) {
      if (Nodes.size() == Base) return V;
      const uintptr_t Top = Nodes.back();
      const PExprNode Op = reinterpret_cast<PExprNode>(Top & ~uintptr_t{1});
      if (Top & 1) {  // V is the right operand's value
        const double L = Lefts.back();
        Lefts.pop_back();
        Nodes.pop_back();
        V = Steps.Apply(Op, TSteps::RowOf(Op), L, V);
        continue;
      }
      if (Steps.Finish(Op, V)) {
        Nodes.pop_back();
        continue;
      }
      Nodes.back() = Top | 1;
      Lefts.push_back(V);
      N = Op->Right;
      break;
    }
  }
}
