// Where tree nodes come from: the carving of the pool's blocks (see node_pool.h).
#include "engine/node_pool.h"

#include <algorithm>

void* TExprNode::operator new(std::size_t Size) {
  if (Size != sizeof(TExprNode)) return ::operator new(Size);
  return NodePoolAllocate();
}

void TExprNode::operator delete(void* P) noexcept { NodePoolRelease(P); }

namespace {
constexpr size_t MostBlockNodes = size_t{1} << 16;
}  // namespace

TPoolNode* TNodePool::CarveFromNextBlock() {
  if (CarveEnd != nullptr) ++CurrentBlock;  // not the very first node
  if (CurrentBlock == Blocks.size()) {
    // Blocks double up to 65,536 nodes (1.5 MiB), and stay at that size beyond.
    const size_t Count = Blocks.empty() ? 256 : std::min(Blocks.back().Count * 2, MostBlockNodes);
    Blocks.push_back({static_cast<TPoolNode*>(::operator new(Count * sizeof(TPoolNode))), Count});
    // No node of a new block is handed out yet.
    PoisonPoolMemory(Blocks.back().Nodes, Blocks.back().Count * sizeof(TPoolNode));
  }
  CarveNext = Blocks[CurrentBlock].Nodes;
  CarveEnd = CarveNext + Blocks[CurrentBlock].Count;
  return CarveNext++;
}
