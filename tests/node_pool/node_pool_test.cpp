// The node pool that every tree comes from: carving in address order, reuse of freed
// nodes (the last freed first), the restart at the first block when no node is alive,
// the blocks beyond 65,536 nodes, and, under AddressSanitizer, the poisoning that
// makes a freed node's use a reported fault. The tests run in order in one process and
// read the pool's own state; each leaves no node alive.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/fparse.h"
#include "engine/node_pool.h"

#if defined(NOMIRA_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using TNodes = std::vector<TPoolNode*>;

TNodes Take(size_t Count) {
  TNodes Nodes;
  for (size_t I = 0; I < Count; ++I) Nodes.push_back(static_cast<TPoolNode*>(NodePoolAllocate()));
  return Nodes;
}

void ReleaseAll(TNodes& Nodes) {
  for (TPoolNode* N : Nodes) NodePoolRelease(N);
  Nodes.clear();
}

// Which block a node lies in, or -1.
int BlockOf(const TPoolNode* N) {
  for (size_t B = 0; B < TNodePool::Blocks.size(); ++B) {
    const TNodePool::TBlock& Block = TNodePool::Blocks[B];
    if (N >= Block.Nodes && N < Block.Nodes + Block.Count) return static_cast<int>(B);
  }
  return -1;
}

class NodePool : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TNodePool::LiveNodes, 0u); }
  void TearDown() override { EXPECT_EQ(TNodePool::LiveNodes, 0u); }
};

TEST_F(NodePool, CarvesTheFirstBlockInAddressOrderThenADoubledOne) {
  TNodes Nodes = Take(257);
  ASSERT_GE(TNodePool::Blocks.size(), 2u);
  EXPECT_EQ(TNodePool::Blocks[0].Count, 256u);
  EXPECT_EQ(TNodePool::Blocks[1].Count, 512u);
  EXPECT_EQ(Nodes[0], TNodePool::Blocks[0].Nodes);
  for (size_t I = 1; I < 256; ++I) ASSERT_EQ(Nodes[I], Nodes[I - 1] + 1) << I;
  EXPECT_EQ(Nodes[256], TNodePool::Blocks[1].Nodes);
  EXPECT_EQ(TNodePool::LiveNodes, 257u);
  ReleaseAll(Nodes);
}

TEST_F(NodePool, FreedNodesComeBackLastFreedFirstWhileOthersLive) {
  TNodes Nodes = Take(10);
  NodePoolRelease(Nodes[3]);
  NodePoolRelease(Nodes[7]);
  EXPECT_EQ(TNodePool::LiveNodes, 8u);
  // The list is used before any new carving.
  EXPECT_EQ(NodePoolAllocate(), Nodes[7]);
  EXPECT_EQ(NodePoolAllocate(), Nodes[3]);
  EXPECT_EQ(NodePoolAllocate(), Nodes[9] + 1);
  Nodes.push_back(Nodes[9] + 1);
  ReleaseAll(Nodes);
}

TEST_F(NodePool, CarvingStartsAgainAtTheFirstBlockWhenNoNodeIsAlive) {
  // Nodes spread over three blocks, freed in an order that leaves a scattered list until
  // the last one goes.
  TNodes Nodes = Take(1000);
  for (size_t I = 0; I < Nodes.size(); I += 2) NodePoolRelease(Nodes[I]);
  for (size_t I = 1; I < Nodes.size(); I += 2) NodePoolRelease(Nodes[I]);
  Nodes.clear();
  EXPECT_EQ(TNodePool::FreeNodes, nullptr);
  const size_t BlocksBefore = TNodePool::Blocks.size();
  Nodes = Take(300);
  EXPECT_EQ(Nodes[0], TNodePool::Blocks[0].Nodes);
  for (size_t I = 1; I < 256; ++I) ASSERT_EQ(Nodes[I], Nodes[I - 1] + 1) << I;
  EXPECT_EQ(BlockOf(Nodes[299]), 1);
  EXPECT_EQ(TNodePool::Blocks.size(), BlocksBefore);  // nothing new was made
  ReleaseAll(Nodes);
}

TEST_F(NodePool, BeyondTheDoublingBlocksStayAtTheirSizeAndAreKeptForTheNextTree) {
  // 256 + 512 + ... + 65,536 nodes fill the doubling blocks; the next node opens a block
  // of 65,536 nodes again.
  size_t Small = 0;
  for (size_t Count = 256; Count <= 65536; Count *= 2) Small += Count;
  const size_t BigNodes = 65536;
  TNodes Nodes = Take(Small + BigNodes + 1);
  ASSERT_EQ(TNodePool::Blocks.size(), 11u);
  for (size_t B : {8u, 9u, 10u}) EXPECT_EQ(TNodePool::Blocks[B].Count, 65536u);
  EXPECT_EQ(Nodes[Small], TNodePool::Blocks[9].Nodes);
  EXPECT_EQ(Nodes[Small + BigNodes - 1], TNodePool::Blocks[9].Nodes + BigNodes - 1);
  EXPECT_EQ(Nodes[Small + BigNodes], TNodePool::Blocks[10].Nodes);
  // Every node of a big block is a whole node that holds what is written into it.
  for (TPoolNode* N : {Nodes[Small], Nodes[Small + BigNodes - 1], Nodes.back()}) {
    auto* Node = ::new (N) TExprNode{};
    Node->Kind = nkConst;
    Node->Value = 2.5;
    EXPECT_EQ(reinterpret_cast<TExprNode*>(N)->Value, 2.5);
  }
  ReleaseAll(Nodes);
  // A tree as big again is carved from the same blocks.
  Nodes = Take(Small + BigNodes + 1);
  EXPECT_EQ(TNodePool::Blocks.size(), 11u);
  EXPECT_EQ(Nodes.back(), TNodePool::Blocks[10].Nodes);
  ReleaseAll(Nodes);
}

TEST_F(NodePool, ParsedTreesLiveInThePoolAndGiveItBack) {
  PExprNode Tree = ParseExpression("sin(x)+2*(y-1)");
  ASSERT_NE(Tree, nullptr);
  EXPECT_GE(BlockOf(reinterpret_cast<TPoolNode*>(Tree)), 0);
  EXPECT_GE(BlockOf(reinterpret_cast<TPoolNode*>(Tree->Left)), 0);
  EXPECT_GT(TNodePool::LiveNodes, 0u);
  FreeExpression(Tree);
  EXPECT_EQ(Tree, nullptr);
}

#if defined(NOMIRA_ADDRESS_SANITIZER)

bool Poisoned(const void* P) {
  return __asan_region_is_poisoned(const_cast<void*>(P), sizeof(TPoolNode)) != nullptr;
}

TEST_F(NodePool, OnlyLiveNodesAreAddressable) {
  TNodes Nodes = Take(3);
  for (TPoolNode* N : Nodes) EXPECT_FALSE(Poisoned(N));
  EXPECT_TRUE(Poisoned(Nodes[2] + 1));  // not carved yet
  EXPECT_TRUE(Poisoned(TNodePool::Blocks[0].Nodes + 255));
  NodePoolRelease(Nodes[1]);
  EXPECT_TRUE(Poisoned(Nodes[1]));
  EXPECT_EQ(NodePoolAllocate(), Nodes[1]);  // the list's link is read in spite of the poison
  EXPECT_FALSE(Poisoned(Nodes[1]));
  ReleaseAll(Nodes);
  // With no node alive, the whole first block is poisoned again.
  EXPECT_TRUE(Poisoned(TNodePool::Blocks[0].Nodes));
  EXPECT_EQ(__asan_region_is_poisoned(TNodePool::Blocks[0].Nodes, 256 * sizeof(TPoolNode)),
            static_cast<void*>(TNodePool::Blocks[0].Nodes));
}

// A node read after its tree was freed.
double ReadAfterFree() {
  PExprNode Tree = ParseExpression("1+2");
  PExprNode Right = Tree->Right;
  FreeExpression(Tree);
  const volatile double* Value = &Right->Value;  // read even though nobody uses it
  return *Value;
}

TEST_F(NodePool, UseOfAFreedTreeNodeIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ReadAfterFree(), "AddressSanitizer: use-after-poison");
}

#endif

}  // namespace
