// The functions Nomira shares with muparser or fparser, each as the three evaluators
// spell it (null where a peer has no such function), and the domain its arguments are
// drawn from. The row's position is its benchmark argument; run-bench reads the text
// back from each benchmark's label.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

struct TFunctionRow {
  const char* Nomira;
  const char* MuParser;
  const char* FParser;
  double Low, High;
};

inline constexpr TFunctionRow FunctionRows[] = {
    {"sin(x)", "sin(x)", "sin(x)", -10, 10},
    {"cos(x)", "cos(x)", "cos(x)", -10, 10},
    {"tan(x)", "tan(x)", "tan(x)", -1.5, 1.5},
    {"arcsin(x)", "asin(x)", "asin(x)", -1, 1},
    {"arccos(x)", "acos(x)", "acos(x)", -1, 1},
    {"arctan(x)", "atan(x)", "atan(x)", -10, 10},
    {"sinh(x)", "sinh(x)", "sinh(x)", -20, 20},
    {"cosh(x)", "cosh(x)", "cosh(x)", -20, 20},
    {"tanh(x)", "tanh(x)", "tanh(x)", -10, 10},
    {"arcsinh(x)", "asinh(x)", "asinh(x)", -100, 100},
    {"arccosh(x)", "acosh(x)", "acosh(x)", 1, 100},
    {"arctanh(x)", "atanh(x)", "atanh(x)", -0.999, 0.999},
    {"exp(x)", "exp(x)", "exp(x)", -50, 50},
    {"ln(x)", "ln(x)", "log(x)", 1e-3, 1e3},
    {"lg(x)", "log10(x)", "log10(x)", 1e-3, 1e3},
    {"ld(x)", "log2(x)", "log2(x)", 1e-3, 1e3},
    {"sqrt(x)", "sqrt(x)", "sqrt(x)", 0, 1e3},
    {"abs(x)", "abs(x)", "abs(x)", -1e3, 1e3},
    {"sgn(x)", "sign(x)", nullptr, -1e3, 1e3},
    {"round(x)", "rint(x)", "int(x)", -1e3, 1e3},
    {"fmod(x,3)", nullptr, "x%3", -1e3, 1e3},
    {"x^2.5", "x^2.5", "pow(x,2.5)", 0, 1e3},
    {"root(x,3)", "x^(1/3)", "cbrt(x)", 0, 1e3},
    // The cost of the evaluation around a call: a bare variable and one operator node.
    {"x", "x", "x", -1e3, 1e3},
    {"x*2.5", "x*2.5", "x*2.5", -1e3, 1e3},
};

// The arguments every evaluator gets for row K: RowArgumentCount draws, uniform in the
// row's domain, from a generator seeded by K (the bench and the instruction counter
// evaluate the same values).
inline constexpr size_t RowArgumentCount = 1024;
inline std::vector<double> RowArguments(size_t K) {
  std::vector<double> A;
  A.reserve(RowArgumentCount);
  std::mt19937_64 Gen(12345 + K);
  std::uniform_real_distribution<double> D(FunctionRows[K].Low, FunctionRows[K].High);
  for (size_t I = 0; I < RowArgumentCount; ++I) A.push_back(D(Gen));
  return A;
}
