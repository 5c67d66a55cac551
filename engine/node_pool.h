// Engine-private: where tree nodes come from.
//
// Nodes are carved from blocks that are never returned, in address order; freed nodes go
// on a list threaded through their first bytes and are used first. When no node is
// alive the list is dropped and carving starts again at the first block, so the nodes
// of each new tree lie next to each other in the order the parser makes them (a list
// that had gone through many trees would scatter them over the whole pool).
//
// The parser allocates through NodePoolAllocate directly (inline); everyone else goes
// through TExprNode's operator new and delete, which use the same pool. Under
// AddressSanitizer every node is its own allocation, so that a use after free or a leak
// of a single node is caught.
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

inline void* NodePoolAllocate() { return ::operator new(sizeof(TExprNode)); }
inline void NodePoolRelease(void* P) noexcept { ::operator delete(P); }

#else

union TPoolNode {
  TPoolNode* Next;
  alignas(TExprNode) unsigned char Bytes[sizeof(TExprNode)];
};

struct TNodePool {
  struct TBlock {
    TPoolNode* Nodes;
    size_t Count;
  };
  static inline std::vector<TBlock> Blocks;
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
    TNodePool::FreeNodes = N->Next;
    return N;
  }
  if (TNodePool::CarveNext != TNodePool::CarveEnd) return TNodePool::CarveNext++;
  return TNodePool::CarveFromNextBlock();
}

inline void NodePoolRelease(void* P) noexcept {
  if (P == nullptr) return;
  if (--TNodePool::LiveNodes == 0) {
    TNodePool::FreeNodes = nullptr;
    TNodePool::CurrentBlock = 0;
    TNodePool::CarveNext = TNodePool::Blocks[0].Nodes;
    TNodePool::CarveEnd = TNodePool::CarveNext + TNodePool::Blocks[0].Count;
    return;
  }
  auto* N = static_cast<TPoolNode*>(P);
  N->Next = TNodePool::FreeNodes;
  TNodePool::FreeNodes = N;
}

#endif

// Nodes are released without running a destructor.
static_assert(std::is_trivially_destructible_v<TExprNode>);

// A zeroed node from the pool.
inline PExprNode NewPoolNode() { return ::new (NodePoolAllocate()) TExprNode{}; }
