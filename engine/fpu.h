// Engine-private: the floating-point status as the evaluator uses it.
//
// Failures are detected through the sticky exception flags of both units that may do
// the work (x87 for long double, SSE for double). The barriers stop the compiler from
// moving arithmetic across a clear or a test of the flags.
#pragma once

#include <cstdint>

// The flags that make a node fail: invalid operation, division by zero, overflow.
constexpr uint32_t FpuFailMask = 0x01 | 0x04 | 0x08;

inline void ClearFpuFlags() {
  uint32_t Csr;
  asm volatile("fnclex\n\tstmxcsr %0" : "=m"(Csr) : : "memory");
  Csr &= ~0x3Fu;
  asm volatile("ldmxcsr %0" : : "m"(Csr) : "memory");
}

inline bool FpuFailed() {
  uint16_t Sw;
  uint32_t Csr;
  asm volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(Sw), "=m"(Csr) : : "memory");
  return ((Sw | Csr) & FpuFailMask) != 0;
}

// Forces X to be computed before this point and read again after it.
template <typename T>
inline void FpuBarrier(T& X) {
  asm volatile("" : "+m"(X) : : "memory");
}
