// Engine-private: where tree nodes come from.
//
// Nodes are carved from blocks that are never returned, in address order; freed nodes go
// on a list threaded through their first bytes and are used first. When no node is
// alive the list is dropped and carving starts again at the first block, so the nodes
// of each new tree lie next to each other in the order the parser makes them (a list
// that had gone through many trees would scatter them over the whole pool).
//
// The parser allocates through NodePoolAllocate directly (inline); everyone else goes
// through TExprNode's operator new and delete, which use the same pool.
//
// Under AddressSanitizer the same pool runs, with its memory poisoned wherever no live
// node is: a new block is poisoned whole, a node is unpoisoned when it is handed out and
// poisoned again when it is released, so that a read or write of a freed node, or of a
// slot not carved yet, is reported as a use after poison. (The free list's link is read
// after its node is unpoisoned.)
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

#include "engine/fparse.h"

// GCC marks an AddressSanitizer build with __SANITIZE_ADDRESS__; clang (before 15) only
// answers __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define NOMIRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NOMIRA_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(NOMIRA_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
inline void PoisonPoolMemory(const void* P, size_t Bytes) noexcept { ASAN_POISON_MEMORY_REGION(P, Bytes); }
inline void UnpoisonPoolMemory(const void* P, size_t Bytes) noexcept { ASAN_UNPOISON_MEMORY_REGION(P, Bytes); }
#else
inline void PoisonPoolMemory(const void*, size_t) noexcept {}
inline void UnpoisonPoolMemory(const void*, size_t) noexcept {}
#endif

// A static object whose destructor never runs; it is constant-initialized.
template <class T>
union TNeverDestroyed {
  T Value;
  constexpr TNeverDestroyed() : Value() {}
  ~TNeverDestroyed() {}
};

union TPoolNode {
  TPoolNode* Next;
  alignas(TExprNode) unsigned char Bytes[sizeof(TExprNode)];
};

struct TNodePool {
  struct TBlock {
    TPoolNode* Nodes;
    size_t Count;
  };
  // The blocks stay until the process ends, and so does their list: it is never
  // destroyed, so that no exit handler leaves the blocks unreachable (a leak checker at
  // exit would report them).
  static inline constinit TNeverDestroyed<std::vector<TBlock>> BlockList;
  static inline std::vector<TBlock>& Blocks = BlockList.Value;
  static inline size_t CurrentBlock = 0;  // the block being carved
  static inline TPoolNode* CarveNext = nullptr;
  static inline TPoolNode* CarveEnd = nullptr;
  static inline TPoolNode* FreeNodes = nullptr;
  static inline size_t LiveNodes = 0;

  // The current block is used up: moves to the next one, making it when needed.
  static TPoolNode* CarveFromNextBlock();
};

inline void* NodePoolAllocate() {
  ++TNodePool::LiveNodes;
  if (TPoolNode* N = TNodePool::FreeNodes) {
    UnpoisonPoolMemory(N, sizeof(TPoolNode));
    TNodePool::FreeNodes = N->Next;
    return N;
  }
  if (TNodePool::CarveNext != TNodePool::CarveEnd) {
    UnpoisonPoolMemory(TNodePool::CarveNext, sizeof(TPoolNode));
    return TNodePool::CarveNext++;
  }
  TPoolNode* N = TNodePool::CarveFromNextBlock();
  UnpoisonPoolMemory(N, sizeof(TPoolNode));
  return N;
}

inline void NodePoolRelease(void* P) noexcept {
  if (P == nullptr) return;
  auto* N = static_cast<TPoolNode*>(P);
  if (--TNodePool::LiveNodes == 0) {
    PoisonPoolMemory(N, sizeof(TPoolNode));
    TNodePool::FreeNodes = nullptr;
    TNodePool::CurrentBlock = 0;
    TNodePool::CarveNext = TNodePool::Blocks[0].Nodes;
    TNodePool::CarveEnd = TNodePool::CarveNext + TNodePool::Blocks[0].Count;
    return;
  }
  N->Next = TNodePool::FreeNodes;
  TNodePool::FreeNodes = N;
  PoisonPoolMemory(N, sizeof(TPoolNode));
}

// Nodes are released without running a destructor.
static_assert(std::is_trivially_destructible_v<TExprNode>);

// A zeroed node from the pool.
inline PExprNode NewPoolNode() { return ::new (NodePoolAllocate()) TExprNode{}; }
