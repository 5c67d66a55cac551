// Evaluates one row of bench/function_rows.h a given number of times, with the same 1024
// arguments as the function benchmark, for one evaluator:
//
//   function_count nomira|muparser|fparser ROW COUNT
//
// bench/function-floor runs it under callgrind at two counts: the difference of the
// instruction totals over the difference of the counts is the cost of one evaluation,
// the same from run to run whatever the load on the machine.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string_view>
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

const size_t kArgCount = RowArgumentCount;

// The function benchmark's arguments for row K.
std::vector<double> Arguments(size_t K) {
  return RowArguments(K);
}

volatile double Sink;

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 4) {
    std::fprintf(stderr, "usage: function_count nomira|muparser|fparser ROW COUNT\n");
    return 2;
  }
  const std::string_view Who = Argv[1];
  const size_t K = std::strtoul(Argv[2], nullptr, 10);
  const size_t Count = std::strtoul(Argv[3], nullptr, 10);
  if (K >= std::size(FunctionRows)) return 2;
  const TFunctionRow& Row = FunctionRows[K];
  const std::vector<double> A = Arguments(K);
  if (Who == "nomira") {
    PExprNode T = ParseExpression(Row.Nomira);
    for (size_t I = 0; I < Count; ++I) {
      Vars['x'] = A[I % kArgCount];
      Sink = EvaluateExpression(T);
    }
    FreeExpression(T);
    return 0;
  }
#ifdef NOMIRA_HAVE_MUPARSER
  if (Who == "muparser") {
    if (Row.MuParser == nullptr) return 3;
    double X = 0;
    mu::Parser P;
    P.DefineVar("x", &X);
    P.SetExpr(Row.MuParser);
    for (size_t I = 0; I < Count; ++I) {
      X = A[I % kArgCount];
      Sink = P.Eval();
    }
    return 0;
  }
#endif
#ifdef NOMIRA_HAVE_FPARSER
  if (Who == "fparser") {
    if (Row.FParser == nullptr) return 3;
    FunctionParser F;
    F.Parse(Row.FParser, "x");
    double X[1] = {0};
    for (size_t I = 0; I < Count; ++I) {
      X[0] = A[I % kArgCount];
      Sink = F.Eval(X);
    }
    return 0;
  }
#endif
  return 3;  // no such evaluator in this build
}
