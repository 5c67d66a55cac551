// Engine-private: fast extended-precision sine and cosine (see trig.cpp).
#pragma once

long double SinExtended(long double X);
long double CosExtended(long double X);
