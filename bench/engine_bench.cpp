// Expression engine: parse only, evaluate only, parse + evaluate, and long flat sums;
// muparser and fparser run the same expressions in the same binary when installed.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/fparse.h"

#ifdef NOMIRA_HAVE_MUPARSER
#include <muParser.h>
#endif
#ifdef NOMIRA_HAVE_FPARSER
#include <fparser.hh>
#endif

namespace {

const char* const kExpressions[] = {
    "sin(x)^2+cos(x)^2",
    "(x+1)*(x-1)/(x*x+1)",
    "2^10",
    "x*3.5+y/2-z",
};

void SetVariables() {
  Vars['x'] = 0.7;
  Vars['y'] = 1.9;
  Vars['z'] = -3.25;
}

void Label(benchmark::State& State, int Index) { State.SetLabel(kExpressions[Index]); }

void BM_Nomira_Parse(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  for (auto _ : State) {
    PExprNode T = ParseExpression(kExpressions[I]);
    benchmark::DoNotOptimize(T);
    FreeExpression(T);
  }
  Label(State, I);
}

void BM_Nomira_Eval(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  SetVariables();
  PExprNode T = ParseExpression(kExpressions[I]);
  for (auto _ : State) benchmark::DoNotOptimize(EvaluateExpression(T));
  FreeExpression(T);
  Label(State, I);
}

// x takes a new value on every evaluation (1024 values in [-4, 4]), so nothing computed
// for one value can serve the next.
constexpr size_t kMovingCount = 1024;
double MovingX(size_t K) { return -4.0 + 8.0 * static_cast<double>(K) / kMovingCount + 1e-3; }

void BM_Nomira_EvalMovingX(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  SetVariables();
  PExprNode T = ParseExpression(kExpressions[I]);
  size_t K = 0;
  for (auto _ : State) {
    Vars['x'] = MovingX(K++ % kMovingCount);
    benchmark::DoNotOptimize(EvaluateExpression(T));
  }
  FreeExpression(T);
  Label(State, I);
}

void BM_Nomira_ParseEval(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  SetVariables();
  for (auto _ : State) {
    PExprNode T = ParseExpression(kExpressions[I]);
    benchmark::DoNotOptimize(EvaluateExpression(T));
    FreeExpression(T);
  }
  Label(State, I);
}

std::string FlatSum(int64_t Terms) {
  std::string S = "1";
  for (int64_t I = 1; I < Terms; ++I) S += "+1";
  return S;
}

void BM_Nomira_FlatSumParse(benchmark::State& State) {
  const std::string Text = FlatSum(State.range(0));
  for (auto _ : State) {
    PExprNode T = ParseExpression(Text);
    benchmark::DoNotOptimize(T);
    FreeExpression(T);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_Nomira_FlatSumParseEval(benchmark::State& State) {
  const std::string Text = FlatSum(State.range(0));
  for (auto _ : State) {
    PExprNode T = ParseExpression(Text);
    benchmark::DoNotOptimize(EvaluateExpression(T));
    FreeExpression(T);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

// Chains that use all five operator levels: "1*2/2+1-1^1<5=1|0&1" repeated.
std::string MixedChain(int64_t Terms) {
  static const char* const Units[] = {"*2", "/2", "+1", "-1", "^1", "<5", "=1", "|0", "&1"};
  std::string S = "1";
  for (int64_t I = 1; I < Terms; ++I) S += Units[I % 9];
  return S;
}

// Parentheses, signs and calls nested Depth deep: "1+(-sin(1+(-sin(…))))".
std::string Nested(int64_t Depth) {
  std::string S;
  for (int64_t I = 0; I < Depth; ++I) S += "1+(-sin(";
  S += "1";
  for (int64_t I = 0; I < Depth; ++I) S += "))";
  return S;
}

void BM_Nomira_MixedChainParseEval(benchmark::State& State) {
  const std::string Text = MixedChain(State.range(0));
  for (auto _ : State) {
    PExprNode T = ParseExpression(Text);
    benchmark::DoNotOptimize(EvaluateExpression(T));
    FreeExpression(T);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_Nomira_NestedParseEval(benchmark::State& State) {
  const std::string Text = Nested(State.range(0));
  for (auto _ : State) {
    PExprNode T = ParseExpression(Text);
    benchmark::DoNotOptimize(EvaluateExpression(T));
    FreeExpression(T);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

BENCHMARK(BM_Nomira_MixedChainParseEval)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Nomira_NestedParseEval)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Nomira_Parse)->DenseRange(0, 3);
BENCHMARK(BM_Nomira_Eval)->DenseRange(0, 3);
BENCHMARK(BM_Nomira_EvalMovingX)->Arg(0);
BENCHMARK(BM_Nomira_ParseEval)->DenseRange(0, 3);
BENCHMARK(BM_Nomira_FlatSumParse)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Nomira_FlatSumParseEval)->Arg(1000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

#ifdef NOMIRA_HAVE_MUPARSER
struct TMuParser {
  double X = 0.7, Y = 1.9, Z = -3.25;
  mu::Parser P;
  TMuParser() {
    P.DefineVar("x", &X);
    P.DefineVar("y", &Y);
    P.DefineVar("z", &Z);
  }
};

void BM_MuParser_Parse(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  TMuParser M;
  for (auto _ : State) {
    M.P.SetExpr(kExpressions[I]);
    benchmark::DoNotOptimize(M.P.GetUsedVar());  // forces the parse without evaluating
  }
  Label(State, I);
}

void BM_MuParser_Eval(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  TMuParser M;
  M.P.SetExpr(kExpressions[I]);
  M.P.Eval();
  for (auto _ : State) benchmark::DoNotOptimize(M.P.Eval());
  Label(State, I);
}

void BM_MuParser_EvalMovingX(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  TMuParser M;
  M.P.SetExpr(kExpressions[I]);
  M.P.Eval();
  size_t K = 0;
  for (auto _ : State) {
    M.X = MovingX(K++ % kMovingCount);
    benchmark::DoNotOptimize(M.P.Eval());
  }
  Label(State, I);
}

void BM_MuParser_ParseEval(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  TMuParser M;
  for (auto _ : State) {
    M.P.SetExpr(kExpressions[I]);
    benchmark::DoNotOptimize(M.P.Eval());
  }
  Label(State, I);
}

void BM_MuParser_FlatSumParse(benchmark::State& State) {
  const std::string Text = FlatSum(State.range(0));
  TMuParser M;
  for (auto _ : State) {
    try {
      M.P.SetExpr(Text);
      benchmark::DoNotOptimize(M.P.Eval());
    } catch (const mu::Parser::exception_type& E) {
      State.SkipWithError("muparser refused the expression");
      break;
    }
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

BENCHMARK(BM_MuParser_Parse)->DenseRange(0, 3);
BENCHMARK(BM_MuParser_Eval)->DenseRange(0, 3);
BENCHMARK(BM_MuParser_EvalMovingX)->Arg(0);
BENCHMARK(BM_MuParser_ParseEval)->DenseRange(0, 3);
BENCHMARK(BM_MuParser_FlatSumParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
#endif

#ifdef NOMIRA_HAVE_FPARSER
void BM_FParser_Parse(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  FunctionParser F;
  for (auto _ : State) benchmark::DoNotOptimize(F.Parse(kExpressions[I], "x,y,z"));
  Label(State, I);
}

void BM_FParser_Eval(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  FunctionParser F;
  F.Parse(kExpressions[I], "x,y,z");
  const double V[] = {0.7, 1.9, -3.25};
  for (auto _ : State) benchmark::DoNotOptimize(F.Eval(V));
  Label(State, I);
}

void BM_FParser_EvalMovingX(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  FunctionParser F;
  F.Parse(kExpressions[I], "x,y,z");
  double V[] = {0.7, 1.9, -3.25};
  size_t K = 0;
  for (auto _ : State) {
    V[0] = MovingX(K++ % kMovingCount);
    benchmark::DoNotOptimize(F.Eval(V));
  }
  Label(State, I);
}

void BM_FParser_ParseEval(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  FunctionParser F;
  const double V[] = {0.7, 1.9, -3.25};
  for (auto _ : State) {
    F.Parse(kExpressions[I], "x,y,z");
    benchmark::DoNotOptimize(F.Eval(V));
  }
  Label(State, I);
}

void BM_FParser_FlatSumParse(benchmark::State& State) {
  const std::string Text = FlatSum(State.range(0));
  FunctionParser F;
  const double V[] = {0, 0, 0};
  for (auto _ : State) {
    F.Parse(Text, "x,y,z");
    benchmark::DoNotOptimize(F.Eval(V));
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

BENCHMARK(BM_FParser_Parse)->DenseRange(0, 3);
BENCHMARK(BM_FParser_Eval)->DenseRange(0, 3);
BENCHMARK(BM_FParser_EvalMovingX)->Arg(0);
BENCHMARK(BM_FParser_ParseEval)->DenseRange(0, 3);
BENCHMARK(BM_FParser_FlatSumParse)->Arg(1000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
