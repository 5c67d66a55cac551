// The function library's arithmetic as it was before the kernels of kernels.h came:
// libm's long double functions behind one switch on the Id. Kept as the reference the new paths are
// compared with (the accuracy run and kernels_test.cpp); never linked into the programs.
#pragma once

#include <cstdint>

// What Func1Handler and Func2Handler returned for these arguments, with the same
// failure routes (MathFailed, or a raised invalid, division by zero or overflow).
double ReferenceFunc1(int32_t Id, double X);
double ReferenceFunc2(int32_t Id, double A, double B);
// The power operator's value (the rounding to double included) before its exponential
// changed.
double ReferencePower(double B, double X);
