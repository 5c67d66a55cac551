// Engine-private: the function library's start-up and shutdown.
#pragma once

// Fills Func1Table and Func2Table from their constant rows, in order.
void FillFunctionTables();
// Releases both tables.
void ReleaseFunctionTables();

// e^A at extended precision; an infinite A is an invalid operation (the exponential
// splits its argument into integer and fractional parts, and inf - inf is invalid).
long double ExpL(long double A);
