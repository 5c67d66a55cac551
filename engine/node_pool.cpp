// Where tree nodes come from: the carving of the pool's blocks (see node_pool.h).
#include "engine/node_pool.h"

#include "engine/huge_pages.h"

void* TExprNode::operator new(std::size_t Size) {
  if (Size != sizeof(TExprNode)) return ::operator new(Size);
  return NodePoolAllocate();
}

void TExprNode::operator delete(void* P) noexcept { NodePoolRelease(P); }

namespace {
constexpr size_t MaxSmallBlockNodes = size_t{1} << 16;
constexpr size_t HugeBlockBytes = 2 * HugePageBytes;
}  // namespace

TPoolNode* TNodePool::CarveFromNextBlock() {
  if (CarveEnd != nullptr) ++CurrentBlock;  // not the very first node
  if (CurrentBlock == Blocks.size()) {
    // Blocks double up to 65,536 nodes (1.5 MiB). Beyond that a tree (or a long script's
    // trees) is big: the blocks that follow are 4 MiB of huge pages, so that filling them
    // takes two page faults each instead of a thousand.
    if (Blocks.empty() || Blocks.back().Count < MaxSmallBlockNodes) {
      const size_t Count = Blocks.empty() ? 256 : Blocks.back().Count * 2;
      Blocks.push_back({static_cast<TPoolNode*>(::operator new(Count * sizeof(TPoolNode))), Count});
    } else {
      Blocks.push_back({static_cast<TPoolNode*>(AllocateHugeBlock(HugeBlockBytes)),
                        HugeBlockBytes / sizeof(TPoolNode)});
    }
    // No node of a new block is handed out yet.
    PoisonPoolMemory(Blocks.back().Nodes, Blocks.back().Count * sizeof(TPoolNode));
  }
  CarveNext = Blocks[CurrentBlock].Nodes;
  CarveEnd = CarveNext + Blocks[CurrentBlock].Count;
  return CarveNext++;
}
