// Where tree nodes come from: the carving of the pool's blocks (see node_pool.h).
#include "engine/node_pool.h"

#include <algorithm>

void* TExprNode::operator new(std::size_t Size) {
  if (Size != sizeof(TExprNode)) return ::operator new(Size);
  return NodePoolAllocate();
}

void TExprNode::operator delete(void* P) noexcept { NodePoolRelease(P); }

#if !defined(NOMIRA_ADDRESS_SANITIZER)
TPoolNode* TNodePool::CarveFromNextBlock() {
  if (CarveEnd != nullptr) ++CurrentBlock;  // not the very first node
  if (CurrentBlock == Blocks.size()) {
    // Blocks double up to 65,536 nodes (1.5 MiB) and stay that size from then on.
    const size_t Count = Blocks.empty() ? 256 : std::min<size_t>(Blocks.back().Count * 2, 1 << 16);
    Blocks.push_back({static_cast<TPoolNode*>(::operator new(Count * sizeof(TPoolNode))), Count});
  }
  CarveNext = Blocks[CurrentBlock].Nodes;
  CarveEnd = CarveNext + Blocks[CurrentBlock].Count;
  return CarveNext++;
}
#endif
