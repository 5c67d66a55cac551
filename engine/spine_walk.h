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
template <typename TPolicy>
double WalkTree(PExprNode Root, TPolicy& P) {
  static_assert(alignof(TExprNode) >= 2);
  std::vector<uintptr_t>& Nodes = WalkStacks.Nodes;
  std::vector<double>& Lefts = WalkStacks.Lefts;
  const size_t Base = Nodes.size();
  auto Apply = [&P](PExprNode Op, double L, double R) {
    if (Op->Kind == nkFunc2) return P.Call2(Op->Index, L, R);
    return WithOperator(
        OperatorRow(Op->OpChar), [&]<int K>() { return P.template Operate<K>(L, R); },
        [&] { return P.NoOperator(); });
  };
  PExprNode N = Root;
  double V;
  for (;;) {
    // Down: the value of N is wanted.
    if (TPolicy::StopsAfterFailure && MathFailed) {
      V = 0;
    } else {
      while (N != nullptr && HasOperands(N)) {
        Nodes.push_back(reinterpret_cast<uintptr_t>(N));
        N = N->Left;
      }
      V = P.Leaf(N);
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
        V = Apply(Op, L, V);
        continue;
      }
      if (Op->Kind == nkFunc1) {
        Nodes.pop_back();
        V = P.Call1(Op->Index, V);
        continue;
      }
      if (Op->Kind == nkOperator) {
        const int Row = OperatorRow(Op->OpChar);
        if (Row >= 0 && Operators[Row].Decides >= 0 && (V != 0) == (Operators[Row].Decides != 0)) {
          Nodes.pop_back();
          V = Operators[Row].Decides;
          continue;
        }
      }
      const PExprNode R = Op->Right;
      if (R != nullptr && !HasOperands(R)) {
        const double RV = TPolicy::StopsAfterFailure && MathFailed ? 0 : P.Leaf(R);
        Nodes.pop_back();
        V = Apply(Op, V, RV);
        continue;
      }
      Nodes.back() = Top | 1;
      Lefts.push_back(V);
      N = R;
      break;
    }
  }
}
