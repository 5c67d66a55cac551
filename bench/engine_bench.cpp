// Expression engine: parse only, evaluate only, parse + evaluate, long flat sums and
// deep nesting of every link; muparser and fparser run the same expressions in the same
// binary when installed.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/fparse.h"

#ifdef NOMIRA_HAVE_MUPARSER
#include <muParser.h>
#endif
#ifdef NOMIRA_HAVE_FPARSER
#include <fparser.hh>
#endif

namespace {

// A row's position is its benchmark argument: DenseRange(0, 3) runs the first four, and the
// moving-x rows pick 0, 4 and 5. Inserting or reordering entries therefore changes what those
// numbers measure. All three evaluators get the same text, so a new entry must use syntax they
// share.
const char* const kExpressions[] = {
    "sin(x)^2+cos(x)^2",
    "(x+1)*(x-1)/(x*x+1)",
    "2^10",
    "x*3.5+y/2-z",
    // The steps of the first: one function, its square, then the pair.
    "sin(x)",
    "sin(x)^2",
};

// Vars is engine state indexed by the variable's letter. The values match those in TMuParser and
// in the fparser V arrays; change them together or the evaluators no longer compute the same
// thing.
void SetVariables() {
  Vars['x'] = 0.7;
  Vars['y'] = 1.9;
  Vars['z'] = -3.25;
}

// The benchmark's name shows only the index, so the label carries the expression text.
void Label(benchmark::State& State, int Index) { State.SetLabel(kExpressions[Index]); }

// The release is inside the timed loop: each pass builds a new tree, and keeping them would make
// memory grow with the iteration count.
void BM_Nomira_Parse(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  for (auto _ : State) {
    PExprNode T = ParseExpression(kExpressions[I]);
    benchmark::DoNotOptimize(T);
    FreeExpression(T);
  }
  Label(State, I);
}

// One tree serves the whole loop and x, y and z never change, so each pass repeats the same
// computation; BM_Nomira_EvalMovingX is the counterpart with a changing x.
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
// K = 0 gives -3.999, K = 512 gives 0.001 and K = 1023 gives about 3.993. The added 1e-3 keeps the
// middle value off exact zero.
double MovingX(size_t K) { return -4.0 + 8.0 * static_cast<double>(K) / kMovingCount + 1e-3; }

void BM_Nomira_EvalMovingX(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  SetVariables();
  PExprNode T = ParseExpression(kExpressions[I]);
  size_t K = 0;
  for (auto _ : State) {
    // K runs on and the remainder wraps it, so the 1024 values repeat in the same order. Computing
    // and storing x is part of the measured time, here and in the peers' versions.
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

// Terms ones joined by plus signs, 2 * Terms - 1 characters: 3 gives "1+1+1". A count of 1 or less
// still gives "1".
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
  // Items are terms, not expressions, so the rates of short and long sums compare directly, and a
  // falling rate shows a cost that grows faster than the length.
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
  // Each level opens two parentheses, which the "))" below closes: Depth = 2 gives
  // "1+(-sin(1+(-sin(1))))".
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

// Deep nesting of each link a tree nests along: OPEN repeated, INNER, CLOSE as often.
struct TLink {
  const char* Open;
  const char* Inner;
  const char* Close;
};
// The position is both the first benchmark argument and the LINK number handed to the child, so a
// new row must also be added to the ArgsProduct list. Open leaves exactly one parenthesis open,
// which one Close ends.
constexpr TLink Links[] = {
    {"abs(", "-1", ")"},   // calls
    {"-(", "1", ")"},      // signs
    {"1+(", "1", ")"},     // right operands
    {"or(0,", "1", ")"},   // second arguments
    {"1^(", "2", ")"},     // right operands of the power
};

// Links[3] with two levels gives "or(0,or(0,1))".
std::string DeepLine(const TLink& L, int64_t Levels) {
  std::string S;
  for (int64_t I = 0; I < Levels; ++I) S += L.Open;
  S += L.Inner;
  for (int64_t I = 0; I < Levels; ++I) S += L.Close;
  return S;
}

// Memory is measured in a fresh run of this program, so that nothing the engine keeps
// from earlier rows (node blocks, stacks, scan tables) hides what a deep line needs: the
// growth of the peak resident set over one parse, two evaluations and the release. The child is
// this program started again with NOMIRA_NESTING_CHILD="LINK LEVELS"; it prints the growth in KiB
// and ends.
long PeakKiB() {
  // The peak is a high-water mark that never falls during a process's life, and Linux reports it
  // in KiB.
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_maxrss;
}

// The initialiser runs during static initialisation, so a child does its measurement and exits
// before the benchmark's own main starts. Without the environment variable it yields false and the
// program goes on as usual.
const bool NestingChild = [] {
  const char* Arg = std::getenv("NOMIRA_NESTING_CHILD");
  if (Arg == nullptr) return false;
  int Link = 0;
  long long Levels = 0;
  // A malformed value ends the child with nothing printed, which the parent reads as -1.
  if (std::sscanf(Arg, "%d %lld", &Link, &Levels) != 2) std::_Exit(2);
  EngineStartup();  // the engine's own start-up may not have run yet
  const std::string Text = DeepLine(Links[Link], Levels);
  // The text is built before this first reading, so that its own memory is not counted as growth.
  const long Before = PeakKiB();
  PExprNode T = ParseExpression(Text);
  EvaluateExpression(T);
  EvaluateExpression(T);
  FreeExpression(T);
  std::printf("%ld\n", PeakKiB() - Before);
  // _Exit does not flush stdio, and output to a pipe is buffered, so without this the parent would
  // get no number.
  std::fflush(stdout);
  std::_Exit(0);
}();

// Returns -1 when the program's path cannot be read, the child cannot be started or it prints no
// number. The quotes in the command keep "LINK LEVELS" together as one value.
double ChildGrowthKiB(int Link, int64_t Levels) {
  char Self[4096];
  // readlink writes no terminating zero, so one byte of the buffer is held back for it.
  const ssize_t N = readlink("/proc/self/exe", Self, sizeof Self - 1);
  if (N <= 0) return -1;
  Self[N] = '\0';
  const std::string Command = "NOMIRA_NESTING_CHILD='" + std::to_string(Link) + " " +
                              std::to_string(Levels) + "' '" + Self + "'";
  FILE* P = popen(Command.c_str(), "r");
  if (P == nullptr) return -1;
  long KiB = -1;
  if (std::fscanf(P, "%ld", &KiB) != 1) KiB = -1;
  pclose(P);
  return static_cast<double>(KiB);
}

// Time per level (items per second, like the flat sums) of parse + evaluate + release,
// and bytes per level (bytes_per_level) from the fresh run above.
void BM_Nomira_NestingParseEval(benchmark::State& State) {
  const int Link = static_cast<int>(State.range(0));
  const int64_t Levels = State.range(1);
  const std::string Text = DeepLine(Links[Link], Levels);
  for (auto _ : State) {
    PExprNode T = ParseExpression(Text);
    benchmark::DoNotOptimize(EvaluateExpression(T));
    FreeExpression(T);
  }
  State.SetItemsProcessed(State.iterations() * Levels);
  const TLink& L = Links[Link];
  State.SetLabel(std::string(L.Open) + "…" + L.Inner + "…" + L.Close);
  // KiB become bytes per level: a growth of 100000 KiB over 1000000 levels is 102.4. A failed
  // child shows as a tiny negative figure. The child runs after the timed loop, so it adds nothing
  // to the measured time.
  State.counters["bytes_per_level"] =
      ChildGrowthKiB(Link, Levels) * 1024 / static_cast<double>(Levels);
}

BENCHMARK(BM_Nomira_NestingParseEval)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1000000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nomira_MixedChainParseEval)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Nomira_NestedParseEval)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Nomira_Parse)->DenseRange(0, 3);
BENCHMARK(BM_Nomira_Eval)->DenseRange(0, 3);
BENCHMARK(BM_Nomira_EvalMovingX)->Arg(0)->Arg(4)->Arg(5);
BENCHMARK(BM_Nomira_ParseEval)->DenseRange(0, 3);
BENCHMARK(BM_Nomira_FlatSumParse)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Nomira_FlatSumParseEval)->Arg(1000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

#ifdef NOMIRA_HAVE_MUPARSER
// DefineVar keeps the addresses of X, Y and Z, so a write to M.X is seen by the next Eval. For the
// same reason the object must stay where it was built: a copy's parser would still point at the
// original's fields.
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
  // muparser parses on the first evaluation, so this untimed call keeps the parse out of the loop.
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
    // Setting the expression discards the earlier parse, so every Eval here parses again.
    M.P.SetExpr(kExpressions[I]);
    benchmark::DoNotOptimize(M.P.Eval());
  }
  Label(State, I);
}

// Eval is what makes muparser parse, so this row includes one evaluation and its counterpart is
// BM_Nomira_FlatSumParseEval.
void BM_MuParser_FlatSumParse(benchmark::State& State) {
  const std::string Text = FlatSum(State.range(0));
  TMuParser M;
  for (auto _ : State) {
    try {
      M.P.SetExpr(Text);
      benchmark::DoNotOptimize(M.P.Eval());
    } catch (const mu::Parser::exception_type& E) {
      // SkipWithError does not leave the loop by itself; the break must follow it.
      State.SkipWithError("muparser refused the expression");
      break;
    }
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

BENCHMARK(BM_MuParser_Parse)->DenseRange(0, 3);
BENCHMARK(BM_MuParser_Eval)->DenseRange(0, 3);
BENCHMARK(BM_MuParser_EvalMovingX)->Arg(0)->Arg(4)->Arg(5);
BENCHMARK(BM_MuParser_ParseEval)->DenseRange(0, 3);
BENCHMARK(BM_MuParser_FlatSumParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
#endif

#ifdef NOMIRA_HAVE_FPARSER
void BM_FParser_Parse(benchmark::State& State) {
  const int I = static_cast<int>(State.range(0));
  FunctionParser F;
  // The names listed here fix the order of the values Eval reads: x, y, z. Parse returns -1 on
  // success, otherwise the position of the error.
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
  // Not const, unlike in BM_FParser_Eval, because element 0 is x and is rewritten on each pass.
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
  // The sum uses no variable, but Parse declares three, so Eval is still given three values.
  const double V[] = {0, 0, 0};
  for (auto _ : State) {
    F.Parse(Text, "x,y,z");
    benchmark::DoNotOptimize(F.Eval(V));
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

// The indices are the same as in the Nomira and muparser registrations, so that rows with equal
// arguments measure the same expression.
BENCHMARK(BM_FParser_Parse)->DenseRange(0, 3);
BENCHMARK(BM_FParser_Eval)->DenseRange(0, 3);
BENCHMARK(BM_FParser_EvalMovingX)->Arg(0)->Arg(4)->Arg(5);
BENCHMARK(BM_FParser_ParseEval)->DenseRange(0, 3);
BENCHMARK(BM_FParser_FlatSumParse)->Arg(1000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
