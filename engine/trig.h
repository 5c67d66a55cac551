// Engine-private: fast extended-precision sine and cosine (see trig.cpp).
#pragma once

long double SinExtended(long double X);
long double CosExtended(long double X);

// Both at once, each exactly as the functions above give it: one reduction serves both.
struct TSinCos {
  long double Sin, Cos;
};
TSinCos SinCosExtended(long double X);
