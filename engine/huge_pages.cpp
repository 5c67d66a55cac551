#include "engine/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {
constexpr uintptr_t HugeMask = HugePageBytes - 1;
}

void AdviseHugePages(void* Start, size_t Bytes) noexcept {
  if (Start == nullptr || Bytes < 2 * HugePageBytes) return;
  const uintptr_t From = (reinterpret_cast<uintptr_t>(Start) + HugeMask) & ~HugeMask;
  const uintptr_t To = (reinterpret_cast<uintptr_t>(Start) + Bytes) & ~HugeMask;
  if (To <= From) return;
#if defined(MADV_HUGEPAGE)
  // Refused advice (no THP in this kernel) leaves ordinary pages: nothing to report.
  (void)::madvise(reinterpret_cast<void*>(From), To - From, MADV_HUGEPAGE);
#endif
}

void* AllocateHugeBlock(size_t Bytes) {
  Bytes = (Bytes + HugeMask) & ~HugeMask;
  // Map one huge page more than asked, then unmap the ragged ends around the aligned part.
  const size_t Mapped = Bytes + HugePageBytes;
  void* Raw = ::mmap(nullptr, Mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Raw == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t Base = reinterpret_cast<uintptr_t>(Raw);
  const uintptr_t Aligned = (Base + HugeMask) & ~HugeMask;
  if (Aligned > Base) ::munmap(Raw, Aligned - Base);
  const uintptr_t End = Base + Mapped;
  if (End > Aligned + Bytes) ::munmap(reinterpret_cast<void*>(Aligned + Bytes), End - (Aligned + Bytes));
#if defined(MADV_HUGEPAGE)
  (void)::madvise(reinterpret_cast<void*>(Aligned), Bytes, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(Aligned);
}
