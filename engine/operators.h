// Engine-private: the ten infix operators. Each row says once what its operator means:
// the set the parser splits at, the value it computes and how it fails. The parser's
// operator sets and both policies of the evaluation walk take their operators from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "engine/fparse.h"

// How an operator's own step can fail, and so how the fast walk, which does not test the
// floating-point flags at every node, notices it.
enum class TFailRule : uint8_t {
  Never,      // comparisons and logic: always exactly 0 or 1
  NonFinite,  // + - * / ^: a failure (invalid, division by zero, overflow) always
              // leaves an infinity or a NaN, so a finite result is clean
};

struct TOperator {
  char Char;
  uint8_t Set;  // the operator set the parser splits at: 0 binds loosest
  TFailRule Fail;
  // & and |: the truth of a left operand that decides the result alone (the right one
  // is then never evaluated) and is the result; -1 for the others.
  int8_t Decides;
  // The value from both operands. For & and | it is only called when the left operand
  // did not decide.
  double (*Apply)(double L, double R);
};

namespace operators {
inline double And(double L, double R) { return L != 0 && R != 0 ? 1 : 0; }
inline double Or(double L, double R) { return L != 0 || R != 0 ? 1 : 0; }
inline double Less(double L, double R) { return L < R ? 1 : 0; }
inline double Equal(double L, double R) { return L == R ? 1 : 0; }  // -0 equals 0
inline double Greater(double L, double R) { return L > R ? 1 : 0; }
inline double Add(double L, double R) { return L + R; }
inline double Subtract(double L, double R) { return L - R; }
inline double Multiply(double L, double R) { return L * R; }
inline double Divide(double L, double R) { return L / R; }
// Extended precision by the power rules; the rounding to double is where a result too
// large for a double overflows.
inline double Power(double L, double R) { return static_cast<double>(PowerL(L, R)); }
}  // namespace operators

// In the order of the sets, loosest first.
constexpr TOperator Operators[] = {
    {'&', 0, TFailRule::Never, 0, operators::And},
    {'|', 0, TFailRule::Never, 1, operators::Or},
    {'<', 1, TFailRule::Never, -1, operators::Less},
    {'=', 1, TFailRule::Never, -1, operators::Equal},
    {'>', 1, TFailRule::Never, -1, operators::Greater},
    {'+', 2, TFailRule::NonFinite, -1, operators::Add},
    {'-', 2, TFailRule::NonFinite, -1, operators::Subtract},
    {'*', 3, TFailRule::NonFinite, -1, operators::Multiply},
    {'/', 3, TFailRule::NonFinite, -1, operators::Divide},
    {'^', 4, TFailRule::NonFinite, -1, operators::Power},
};
constexpr int OperatorCount = static_cast<int>(std::size(Operators));
constexpr int OperatorSetCount = Operators[OperatorCount - 1].Set + 1;

// The characters of each operator set, loosest first (what FindOperator searches for).
struct TSetChars {
  char Chars[OperatorCount] = {};
  size_t Count = 0;
  constexpr std::string_view View() const { return {Chars, Count}; }
};
constexpr auto OperatorSets = [] {
  std::array<TSetChars, OperatorSetCount> Sets{};
  for (const TOperator& O : Operators) Sets[O.Set].Chars[Sets[O.Set].Count++] = O.Char;
  return Sets;
}();

// Row of each operator character, -1 for every other character.
constexpr auto OperatorRowTable = [] {
  std::array<int8_t, 256> T{};
  for (auto& E : T) E = -1;
  for (int R = 0; R < OperatorCount; ++R)
    T[static_cast<unsigned char>(Operators[R].Char)] = static_cast<int8_t>(R);
  return T;
}();

// The row of an operator node's OpChar, -1 when it is no operator.
inline int OperatorRow(int32_t OpChar) {
  return static_cast<uint32_t>(OpChar) < 256 ? OperatorRowTable[static_cast<size_t>(OpChar)] : -1;
}

// Calls Visit.template operator()<K>() for row K, with K a constant, so that each
// path's handling of an operator is compiled with the row's function inlined; Other()
// when Row is no row.
template <typename TVisit, typename TOther>
[[gnu::always_inline]] inline double WithOperator(int Row, TVisit&& Visit, TOther&& Other) {
  static_assert(OperatorCount == 10, "one case per row below");
  switch (Row) {
    case 0: return Visit.template operator()<0>();
    case 1: return Visit.template operator()<1>();
    case 2: return Visit.template operator()<2>();
    case 3: return Visit.template operator()<3>();
    case 4: return Visit.template operator()<4>();
    case 5: return Visit.template operator()<5>();
    case 6: return Visit.template operator()<6>();
    case 7: return Visit.template operator()<7>();
    case 8: return Visit.template operator()<8>();
    case 9: return Visit.template operator()<9>();
    default: return Other();
  }
}
