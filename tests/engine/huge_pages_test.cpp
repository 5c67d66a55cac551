// Huge-page blocks: the node pool carves every byte of them, so each must be exactly as
// long as asked (rounded up to whole huge pages), aligned, zeroed and its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/huge_pages.h"

namespace {

TEST(HugePages, BlocksAreAlignedWholeZeroedAndDisjoint) {
  struct TCase {
    size_t Asked;
    size_t Usable;
  };
  const TCase Cases[] = {
      {1, HugePageBytes},
      {HugePageBytes, HugePageBytes},
      {HugePageBytes + 1, 2 * HugePageBytes},
      {2 * HugePageBytes, 2 * HugePageBytes},
  };
  std::vector<std::pair<uintptr_t, uintptr_t>> Taken;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Asked);
    auto* Block = static_cast<unsigned char*>(AllocateHugeBlock(C.Asked));
    ASSERT_NE(Block, nullptr);
    const auto Start = reinterpret_cast<uintptr_t>(Block);
    EXPECT_EQ(Start % HugePageBytes, 0u);
    // Every page reads as zero and takes a write, up to the last byte of the rounded size.
    for (size_t At = 0; At < C.Usable; At += 4096) {
      ASSERT_EQ(Block[At], 0) << At;
      Block[At] = 0xA5;
    }
    EXPECT_EQ(Block[C.Usable - 1], 0);
    Block[C.Usable - 1] = 0x5A;
    for (const auto& [From, To] : Taken) EXPECT_TRUE(Start + C.Usable <= From || To <= Start);
    Taken.emplace_back(Start, Start + C.Usable);
  }
}

// Advice changes no contents, wherever the range starts and however short it is.
TEST(HugePages, AdviceKeepsContents) {
  std::vector<unsigned char> Bytes(5 * HugePageBytes + 123);
  for (size_t I = 0; I < Bytes.size(); ++I) Bytes[I] = static_cast<unsigned char>(I * 7);
  AdviseHugePages(Bytes.data() + 1, Bytes.size() - 1);
  AdviseHugePages(Bytes.data(), 10);
  AdviseHugePages(nullptr, 0);
  for (size_t I = 0; I < Bytes.size(); ++I) ASSERT_EQ(Bytes[I], static_cast<unsigned char>(I * 7)) << I;
}

}  // namespace
