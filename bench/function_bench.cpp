// One function at a time: f(x) parsed once, then evaluated with a new x each time, drawn
// from the function's usual domain, for Nomira, muparser and fparser in this binary.
// bench/run-bench prints the rows side by side with their ratios.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/function_rows.h"
#include "engine/fparse.h"

#ifdef NOMIRA_HAVE_MUPARSER
#include <muParser.h>
#endif
#ifdef NOMIRA_HAVE_FPARSER
#include <fparser.hh>
#endif

namespace {

// 1024 arguments of row K, the same for every evaluator: uniform in the row's domain.
constexpr size_t kArgCount = RowArgumentCount;
const std::vector<double>& Arguments(size_t K) {
  static std::vector<std::vector<double>> Cache(std::size(FunctionRows));
  std::vector<double>& A = Cache[K];
  if (A.empty()) A = RowArguments(K);
  return A;
}

void Label(benchmark::State& State, const char* Text) {
  State.SetLabel(Text);
}

void BM_Nomira_Function(benchmark::State& State) {
  const size_t K = static_cast<size_t>(State.range(0));
  const std::vector<double>& A = Arguments(K);
  PExprNode T = ParseExpression(FunctionRows[K].Nomira);
  EvaluateExpression(T);
  size_t I = 0;
  for (auto _ : State) {
    Vars['x'] = A[I++ % kArgCount];
    benchmark::DoNotOptimize(EvaluateExpression(T));
  }
  FreeExpression(T);
  Label(State, FunctionRows[K].Nomira);
}
BENCHMARK(BM_Nomira_Function)->DenseRange(0, std::size(FunctionRows) - 1);

#ifdef NOMIRA_HAVE_MUPARSER
void BM_MuParser_Function(benchmark::State& State) {
  const size_t K = static_cast<size_t>(State.range(0));
  const char* Text = FunctionRows[K].MuParser;
  if (Text == nullptr) {
    State.SkipWithError("no such function");
    for (auto _ : State) {
    }
    return;
  }
  const std::vector<double>& A = Arguments(K);
  double X = 0;
  mu::Parser P;
  P.DefineVar("x", &X);
  P.SetExpr(Text);
  P.Eval();
  size_t I = 0;
  for (auto _ : State) {
    X = A[I++ % kArgCount];
    benchmark::DoNotOptimize(P.Eval());
  }
  Label(State, Text);
}
BENCHMARK(BM_MuParser_Function)->DenseRange(0, std::size(FunctionRows) - 1);
#endif

#ifdef NOMIRA_HAVE_FPARSER
void BM_FParser_Function(benchmark::State& State) {
  const size_t K = static_cast<size_t>(State.range(0));
  const char* Text = FunctionRows[K].FParser;
  if (Text == nullptr) {
    State.SkipWithError("no such function");
    for (auto _ : State) {
    }
    return;
  }
  const std::vector<double>& A = Arguments(K);
  FunctionParser F;
  F.Parse(Text, "x");
  double X[1] = {0};
  size_t I = 0;
  for (auto _ : State) {
    X[0] = A[I++ % kArgCount];
    benchmark::DoNotOptimize(F.Eval(X));
  }
  Label(State, Text);
}
BENCHMARK(BM_FParser_Function)->DenseRange(0, std::size(FunctionRows) - 1);
#endif

}  // namespace
