// Engine-private: the left-spine walk, the one evaluation walk over a tree. The checked
// evaluation and the fast path are this walk with different rules for a node's own step.
//
// Nodes are evaluated in the order of the recursive definition (left operand or first
// argument, then right operand or second argument, then the node), but the pending
// nodes live on a stack of our own, so that nesting along any link (a chain's left
// operands, calls, signs, right operands) costs heap memory and never machine stack.
// From a node the walk follows the left links down to a leaf, noting every node it
// passes; it then goes back up through them. A node whose right operand is still to be
// evaluated keeps its left value in its frame and sends the walk down that operand's
// spine in turn; a right operand that is a leaf is read at once, without a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fparse.h"
#include "engine/operators.h"

struct TWalkFrame {
  PExprNode Node;
  double Left;   // the left value, while the right operand is being evaluated
  bool OnRight;  // the right operand is being evaluated
};

// The frames of the walk, kept from one walk to the next like the parser's work stack:
// its capacity is that of the deepest tree walked so far (24 bytes a level).
inline std::vector<TWalkFrame> WalkFrames;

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
  std::vector<TWalkFrame>& Frames = WalkFrames;
  const size_t Base = Frames.size();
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
        Frames.push_back({N, 0, false});
        N = N->Left;
      }
      V = P.Leaf(N);
    }
    // Up: V is the value of an operand of the top frame's node.
    for (;;) {
      if (Frames.size() == Base) return V;
      TWalkFrame& F = Frames.back();
      const PExprNode Op = F.Node;
      if (Op->Kind == nkFunc1) {
        Frames.pop_back();
        V = P.Call1(Op->Index, V);
        continue;
      }
      if (F.OnRight) {
        const double L = F.Left;
        Frames.pop_back();
        V = Apply(Op, L, V);
        continue;
      }
      if (Op->Kind == nkOperator) {
        const int Row = OperatorRow(Op->OpChar);
        if (Row >= 0 && Operators[Row].Decides >= 0 && (V != 0) == (Operators[Row].Decides != 0)) {
          Frames.pop_back();
          V = Operators[Row].Decides;
          continue;
        }
      }
      const PExprNode R = Op->Right;
      if (R != nullptr && !HasOperands(R)) {
        const double RV = TPolicy::StopsAfterFailure && MathFailed ? 0 : P.Leaf(R);
        Frames.pop_back();
        V = Apply(Op, V, RV);
        continue;
      }
      F.Left = V;
      F.OnRight = true;
      N = R;
      break;
    }
  }
}
