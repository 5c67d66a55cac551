// Large memory that a long script fills: backed by 2 MiB pages where the kernel offers
// them ("madvise" mode of transparent huge pages), so that filling a few hundred
// megabytes takes a few hundred page faults instead of tens of thousands.
#pragma once

#include <cstddef>

// The size of a huge page.
inline constexpr size_t HugePageBytes = size_t{2} << 20;

// Asks for huge pages for every whole 2 MiB page inside [Start, Start + Bytes). Only
// advice: it changes no contents and may be refused. Worth it before the memory is first
// touched, and only for ranges of several huge pages (smaller ones are left alone).
void AdviseHugePages(void* Start, size_t Bytes) noexcept;

// A fresh block of Bytes (rounded up to whole huge pages), 2 MiB aligned and advised for
// huge pages, zero-filled. It is never given back: its owner keeps it until the process
// ends. Throws std::bad_alloc when there is no memory.
void* AllocateHugeBlock(size_t Bytes);
