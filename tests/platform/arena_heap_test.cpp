#include "platform/arena_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace fontskim::platform {
namespace {

constexpr std::uint64_t kBlock = 65'000;

TEST(ArenaHeap, FullImageBlocksLieBackToBack) {
  ArenaHeap heap(10 * kBlock);
  const Address first = heap.Obtain(kBlock);
  ASSERT_NE(first, kNoAddress);
  for (std::uint64_t k = 1; k < 10; ++k) {
    EXPECT_EQ(heap.Obtain(kBlock), first + k * kBlock) << "block " << k;
  }
}

TEST(ArenaHeap, LargestBlockIsWhatIsLeftOfTheAllowance) {
  ArenaHeap heap(1'000'000);
  EXPECT_EQ(heap.LargestBlock(), 1'000'000u);
  ASSERT_NE(heap.Obtain(kBlock), kNoAddress);
  EXPECT_EQ(heap.LargestBlock(), 1'000'000u - kBlock);
  ASSERT_NE(heap.Obtain(4), kNoAddress);
  EXPECT_EQ(heap.LargestBlock(), 1'000'000u - kBlock - 4);

  // The answer is exact: that much can be had, one byte more cannot.
  const std::uint64_t left = heap.LargestBlock();
  EXPECT_EQ(heap.Obtain(left + 1), kNoAddress);
  EXPECT_NE(heap.Obtain(left), kNoAddress);
  EXPECT_EQ(heap.LargestBlock(), 0u);
  EXPECT_EQ(heap.Obtain(1), kNoAddress);
}

TEST(ArenaHeap, ZeroedBlocksAreZeroEvenWhereAnEarlierBlockWrote) {
  ArenaHeap heap(1'000);
  const Address scribbled = heap.Obtain(100);
  std::memset(heap.Memory(scribbled), 0xAB, 100);
  heap.Return(scribbled, 100);

  // Partly over the returned block's bytes, partly over memory never handed out.
  const Address zeroed = heap.ObtainZeroed(300);
  ASSERT_EQ(zeroed, scribbled);
  const unsigned char* bytes = heap.Memory(zeroed);
  EXPECT_EQ(std::count(bytes, bytes + 300, 0), 300);
}

TEST(ArenaHeap, TheDefaultAllowanceIs64MiB) {
  ArenaHeap heap;
  EXPECT_EQ(heap.LargestBlock(), 64u * 1024 * 1024);
}

TEST(ArenaHeap, GapModeKeepsConsecutiveBlocksApart) {
  ArenaHeap heap(10 * kBlock, 16);
  const Address first = heap.Obtain(kBlock);
  const Address second = heap.Obtain(kBlock);
  ASSERT_NE(first, kNoAddress);
  ASSERT_NE(second, kNoAddress);
  EXPECT_GT(second, first + kBlock);
  // The gap costs nothing of the allowance.
  EXPECT_EQ(heap.LargestBlock(), 8 * kBlock);
}

TEST(ArenaHeap, ReturningInReverseOrderGivesTheSpaceBack) {
  ArenaHeap heap(3 * kBlock);
  const Address a = heap.Obtain(kBlock);
  const Address b = heap.Obtain(kBlock);
  const Address c = heap.Obtain(kBlock);
  heap.Return(c, kBlock);
  EXPECT_EQ(heap.LargestBlock(), kBlock);
  EXPECT_EQ(heap.Obtain(kBlock), c);  // the freed top is used again
  heap.Return(c, kBlock);
  heap.Return(b, kBlock);
  heap.Return(a, kBlock);
  EXPECT_EQ(heap.LargestBlock(), 3 * kBlock);
  EXPECT_EQ(heap.Obtain(3 * kBlock), a);
}

TEST(ArenaHeap, ReturningOutOfOrderGivesTheSpaceBack) {
  struct Case {
    const char* name;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"first to last", {0, 1, 2}},
      {"middle, first, last", {1, 0, 2}},
      {"middle, last, first", {1, 2, 0}},
      {"first, last, middle", {0, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArenaHeap heap(3 * kBlock);
    const Address blocks[] = {heap.Obtain(kBlock), heap.Obtain(kBlock), heap.Obtain(kBlock)};
    for (int i : c.order) heap.Return(blocks[i], kBlock);
    EXPECT_EQ(heap.LargestBlock(), 3 * kBlock);
    EXPECT_EQ(heap.Obtain(3 * kBlock), blocks[0]);
  }
}

TEST(ArenaHeap, AHoleBelowTheTopIsReclaimedOnceTheTopGoes) {
  ArenaHeap heap(4 * kBlock);
  const Address a = heap.Obtain(kBlock);
  const Address b = heap.Obtain(kBlock);
  const Address c = heap.Obtain(kBlock);
  heap.Return(b, kBlock);
  heap.Return(c, kBlock);
  // Both b and c are free again, so the next block starts where b did.
  EXPECT_EQ(heap.Obtain(2 * kBlock), b);
  EXPECT_NE(a, kNoAddress);
}

// The blocks returned below the top are remembered in fixed storage of 64: returning a block
// never allocates. Past that, a hole comes back once every block is returned.
TEST(ArenaHeap, HolesBeyondTheRememberedOnesComeBackWhenAllIsReturned) {
  for (std::size_t holes : {std::size_t{64}, std::size_t{65}}) {
    SCOPED_TRACE(holes);
    ArenaHeap heap(1'000'000);
    const Address base = heap.Obtain(8);
    std::vector<Address> blocks;
    for (std::size_t i = 0; i < holes; ++i) blocks.push_back(heap.Obtain(8));
    const Address top = heap.Obtain(8);
    for (Address block : blocks) heap.Return(block, 8);
    heap.Return(top, 8);
    // With every hole remembered, the space down to the base block is free again.
    if (holes == 64) {
      const Address next = heap.Obtain(8);
      EXPECT_EQ(next, base + 8);
      heap.Return(next, 8);
    }
    heap.Return(base, 8);
    EXPECT_EQ(heap.LargestBlock(), 1'000'000u);
    EXPECT_EQ(heap.Obtain(8), base);
  }
}

TEST(ArenaHeap, LargestBlockCanAlwaysBeObtained) {
  // A block returned below one still in use leaves a hole. Whatever the heap then answers as
  // its largest block must still be obtainable: callers size a table by it and then obtain.
  ArenaHeap heap(1'000'000);
  const Address big = heap.Obtain(900'000);
  ASSERT_NE(heap.Obtain(100'000), kNoAddress);
  heap.Return(big, 900'000);
  const std::uint64_t largest = heap.LargestBlock();
  if (largest > 0) {
    EXPECT_NE(heap.Obtain(largest), kNoAddress) << "largest block " << largest;
  }
}

TEST(ArenaHeap, BlocksAreUsableMemoryAndDoNotOverlap) {
  ArenaHeap heap(3 * kBlock);
  const Address a = heap.Obtain(kBlock);
  const Address b = heap.Obtain(2 * kBlock);
  unsigned char* ma = heap.Memory(a);
  unsigned char* mb = heap.Memory(b);
  ASSERT_NE(ma, nullptr);
  ASSERT_NE(mb, nullptr);
  EXPECT_EQ(mb, ma + kBlock);  // the addresses' distance is the memory's distance
  std::memset(ma, 0xA5, kBlock);
  std::memset(mb, 0x5A, 2 * kBlock);
  EXPECT_EQ(ma[0], 0xA5);
  EXPECT_EQ(ma[kBlock - 1], 0xA5);
  EXPECT_EQ(mb[0], 0x5A);
  EXPECT_EQ(mb[2 * kBlock - 1], 0x5A);
}

TEST(ArenaHeap, NoAddressNamesNoBlock) {
  ArenaHeap heap(kBlock);
  EXPECT_EQ(heap.Memory(kNoAddress), nullptr);
  EXPECT_EQ(heap.Obtain(0), kNoAddress);
  const Address a = heap.Obtain(kBlock);
  heap.Return(kNoAddress, kBlock);  // ignored: nothing was given back
  EXPECT_EQ(heap.LargestBlock(), 0u);
  heap.Return(a, kBlock);
  EXPECT_EQ(heap.LargestBlock(), kBlock);
}

TEST(ArenaHeap, AGuardAfterTheTopmostBlockCostsNothingOfTheAllowance) {
  ArenaHeap heap(1'000'000);
  const Address image = heap.Obtain(kBlock);
  heap.GuardAfter(image, kBlock);
  EXPECT_EQ(heap.LargestBlock(), 1'000'000u - kBlock);
  const Address rest = heap.Obtain(1'000'000u - kBlock);
  ASSERT_NE(rest, kNoAddress);
  EXPECT_GT(rest, image + kBlock + 4'095);  // past a whole page
  heap.Return(rest, 1'000'000u - kBlock);
  heap.Return(image, kBlock);
  EXPECT_EQ(heap.LargestBlock(), 1'000'000u);
  EXPECT_EQ(heap.Obtain(1'000'000), image);
}

TEST(ArenaHeap, OnlyTheTopmostBlockGetsAGuard) {
  ArenaHeap heap(3 * kBlock);
  const Address a = heap.Obtain(kBlock);
  const Address b = heap.Obtain(kBlock);
  heap.GuardAfter(a, kBlock);  // b lies right after a: nothing changes
  EXPECT_EQ(heap.Obtain(kBlock), b + kBlock);
}

TEST(ArenaHeap, ReturningTheGuardedBlockMakesItsGuardUsableAgain) {
  ArenaHeap heap(1'000'000);
  const Address image = heap.Obtain(100);
  heap.GuardAfter(image, 100);
  heap.Return(image, 100);
  constexpr std::size_t kPage = 4'096;
  const Address big = heap.Obtain(3 * kPage);
  ASSERT_EQ(big, image);
  std::memset(heap.Memory(big), 0x5A, 3 * kPage);  // over the former guard page
  EXPECT_EQ(heap.Memory(big)[2 * kPage], 0x5A);
}

TEST(ArenaHeap, AResetHeapIsANewOne) {
  ArenaHeap heap(1'000'000);
  const Address image = heap.Obtain(5'000);
  std::memset(heap.Memory(image), 0xAB, 5'000);
  heap.GuardAfter(image, 5'000);
  const Address table = heap.Obtain(20'000);
  std::memset(heap.Memory(table), 0xCD, 20'000);

  heap.Reset(1'000'000);  // with both blocks still held
  EXPECT_EQ(heap.LargestBlock(), 1'000'000u);
  EXPECT_EQ(heap.PeakInUse(), 0u);
  const Address again = heap.Obtain(40'000);
  ASSERT_EQ(again, image);
  const unsigned char* bytes = heap.Memory(again);
  EXPECT_EQ(std::count(bytes, bytes + 40'000, 0), 40'000);

  // A smaller allowance and a gap hold from the next block on.
  heap.Reset(100'000, 16);
  EXPECT_EQ(heap.LargestBlock(), 100'000u);
  const Address first = heap.Obtain(1'000);
  EXPECT_EQ(heap.Obtain(1'000), first + 1'016);
  EXPECT_EQ(heap.LargestBlock(), 98'000u);
}

}  // namespace
}  // namespace fontskim::platform
