// Engine-private: the function library's start-up and shutdown.
#pragma once

// Fills Func1Table and Func2Table from their constant rows, in order.
void FillFunctionTables();
// Releases both tables.
void ReleaseFunctionTables();

// e^A at extended precision; an infinite A is an invalid operation (the exponential
// splits its argument into integer and fractional parts, and inf - inf is invalid).
long double ExpL(long double A);

#include <cstdint>

#include "engine/operators.h"

// A function's own entry, found by its Id: the value for the argument(s), rounded once to
// double, and the rule by which a failure shows (TFailRule, as for the operators): Never;
// NonFinite, when every trapped event leaves a NaN or an infinity in the value (a domain
// failure sets MathFailed, as the handlers do); Flags, when only the exception flags tell.
// An unknown Id gives an entry that fails as the handlers do. Func1Handler(Id, X) is
// Func1Kernel(Id).Compute(X) with a NaN turned into 0. Short: the entry is a few
// instructions and no kernel, so the evaluator's own call of it saves most of its cost.
struct TFunc1Kernel {
  double (*Compute)(double X);
  TFailRule Fail;
  bool Short = false;
};
struct TFunc2Kernel {
  double (*Compute)(double A, double B);
  TFailRule Fail;
};
TFunc1Kernel Func1Kernel(int32_t Id);
TFunc2Kernel Func2Kernel(int32_t Id);
