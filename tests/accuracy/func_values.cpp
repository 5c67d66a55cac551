// Prints, for each argument read from standard input (one C99 hexadecimal double a line),
// the value the library gives now and the value of the reference path, each with
// whether the call failed:  NEW NEW_FAILED OLD OLD_FAILED  (values as %a).
//
//   func_values NAME [B]   NAME a row of either function table, called as NAME(x) or,
//                          for a two-argument row, NAME(x, B); "pow" is the power
//                          operator x^B.
// accuracy.py compares both with a high-precision reference.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/fparse.h"
#include "tests/engine/reference_functions.h"

namespace {

constexpr int kTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

struct TOutcome {
  double Value;
  bool Failed;
};

template <typename TCall>
TOutcome Checked(TCall&& Call) {
  MathFailed = false;
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile double V = Call();
  const bool Failed = MathFailed || std::fetestexcept(kTrapped) != 0;
  return {Failed ? 0.0 : static_cast<double>(V), Failed};
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc < 2) {
    std::fprintf(stderr, "usage: func_values NAME [B] < arguments\n");
    return 2;
  }
  const std::string_view Name = Argv[1];
  const double B = Argc > 2 ? std::strtod(Argv[2], nullptr) : 0;
  int32_t Id1 = -1, Id2 = -1;
  for (const TFunc1Entry& E : Func1Table)
    if (E.Name == Name) Id1 = E.Id;
  for (const TFunc2Entry& E : Func2Table)
    if (E.Name == Name) Id2 = E.Id;
  const bool Power = Name == "pow";
  if (Id1 < 0 && Id2 < 0 && !Power) {
    std::fprintf(stderr, "func_values: no function %s\n", Argv[1]);
    return 2;
  }
  char Line[128];
  while (std::fgets(Line, sizeof Line, stdin) != nullptr) {
    const double X = std::strtod(Line, nullptr);
    TOutcome New, Old;
    if (Power) {
      New = Checked([&] { return static_cast<double>(PowerL(X, B)); });
      Old = Checked([&] { return ReferencePower(X, B); });
    } else if (Id1 >= 0) {
      New = Checked([&] { return Func1Handler(Id1, X); });
      Old = Checked([&] { return ReferenceFunc1(Id1, X); });
    } else {
      New = Checked([&] { return Func2Handler(Id2, X, B); });
      Old = Checked([&] { return ReferenceFunc2(Id2, X, B); });
    }
    std::printf("%a %d %a %d\n", New.Value, New.Failed, Old.Value, Old.Failed);
  }
  return 0;
}
