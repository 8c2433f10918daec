#include "platform/arena_heap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/memory_checkers.h"

namespace fontskim::platform {
namespace {

constexpr std::uint64_t kBlock = 65'000;

std::uint64_t Page() {
  return static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

std::uint64_t Pages(std::uint64_t bytes) {
  return (bytes + Page() - 1) / Page() * Page();
}

// The process's address space in bytes, as /proc/self/status tells it; read without allocating,
// so that nothing but the heap changes it.
std::uint64_t AddressSpace() {
  char text[4096] = {};
  const int fd = open("/proc/self/status", O_RDONLY);
  if (fd < 0) return 0;
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return 0;
  const char* line = std::strstr(text, "VmSize:");
  return line == nullptr ? 0 : std::strtoull(line + 7, nullptr, 10) * 1024;
}

TEST(ArenaHeap, FullImageBlocksLieBackToBack) {
  ArenaHeap heap(10 * kBlock);
  const Address first = heap.Obtain(kBlock);
  ASSERT_NE(first, kNoAddress);
  for (std::uint64_t k = 1; k < 10; ++k) {
    EXPECT_EQ(heap.Obtain(kBlock), first + k * kBlock) << "block " << k;
  }
  // The memory behind them is one area too, however often it grew on the way.
  unsigned char* memory = heap.Memory(first);
  for (std::uint64_t k = 1; k < 10; ++k) {
    EXPECT_EQ(heap.Memory(first + k * kBlock), memory + k * kBlock) << "block " << k;
  }
  std::memset(memory, 0x5A, 10 * kBlock);
  EXPECT_EQ(memory[10 * kBlock - 1], 0x5A);
#ifdef FONTSKIM_ADDRESS_SANITIZER
  // Marked where the blocks are now, not where they were before the area grew.
  EXPECT_EQ(__asan_region_is_poisoned(memory, 10 * kBlock), nullptr);
  EXPECT_TRUE(__asan_address_is_poisoned(memory + 10 * kBlock));
#endif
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
  // Held, so that the heap is not new again once the scribbled block is returned.
  ASSERT_NE(heap.Obtain(8), kNoAddress);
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

TEST(ArenaHeap, AHoleBelowTheTopCountsAsFreeAndComesBackWhenAllIsReturned) {
  ArenaHeap heap(4 * kBlock);
  const Address a = heap.Obtain(kBlock);
  const Address b = heap.Obtain(kBlock);
  const Address c = heap.Obtain(kBlock);
  heap.Return(b, kBlock);
  EXPECT_EQ(heap.LargestBlock(), 2 * kBlock);
  // Had where nothing held lies: a and c stay as they were.
  std::memset(heap.Memory(a), 0xA1, kBlock);
  std::memset(heap.Memory(c), 0xC3, kBlock);
  const Address d = heap.Obtain(2 * kBlock);
  ASSERT_NE(d, kNoAddress);
  std::memset(heap.Memory(d), 0xD4, 2 * kBlock);
  EXPECT_EQ(heap.Memory(a)[kBlock - 1], 0xA1);
  EXPECT_EQ(heap.Memory(c)[0], 0xC3);
  EXPECT_EQ(heap.Memory(c)[kBlock - 1], 0xC3);

  for (Address block : {a, c}) heap.Return(block, kBlock);
  heap.Return(d, 2 * kBlock);
  EXPECT_EQ(heap.LargestBlock(), 4 * kBlock);
  EXPECT_EQ(heap.Obtain(4 * kBlock), a);
}

#ifdef FONTSKIM_ADDRESS_SANITIZER
// The sanitizer's marks stay with the addresses, so memory that moves is marked again: the held
// blocks usable, a returned one between them still not.
TEST(ArenaHeap, AReturnedBlockStaysUnreadableWhenTheBlocksAfterItNeedRoom) {
  ArenaHeap heap(1'000'000);
  const Address a = heap.Obtain(kBlock);
  const Address b = heap.Obtain(kBlock);
  const Address c = heap.Obtain(kBlock);
  heap.Return(b, kBlock);
  const Address d = heap.Obtain(600'000);
  ASSERT_NE(d, kNoAddress);
  EXPECT_EQ(__asan_region_is_poisoned(heap.Memory(a), kBlock), nullptr);
  EXPECT_EQ(__asan_region_is_poisoned(heap.Memory(c), kBlock), nullptr);
  EXPECT_EQ(__asan_region_is_poisoned(heap.Memory(d), 600'000), nullptr);
  EXPECT_TRUE(__asan_address_is_poisoned(heap.Memory(b)));
  EXPECT_TRUE(__asan_address_is_poisoned(heap.Memory(b) + kBlock - 1));
}

// Memory the heap moves away from or gives back carries none of its marks: the host tends to
// hand the space just given up out again with the next mapping of its size.
TEST(ArenaHeap, MemoryLeftBehindCarriesNoMarks) {
  const std::uint64_t size = 2 * Page();
  const auto leftBehindIsClean = [&] {
    void* fresh = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(fresh, MAP_FAILED);
    const bool clean = __asan_region_is_poisoned(fresh, size) == nullptr;
    munmap(fresh, size);
    return clean;
  };
  ArenaHeap heap(1'000'000);
  ASSERT_NE(heap.Obtain(100), kNoAddress);         // a mapping of two pages
  ASSERT_NE(heap.Obtain(5 * Page()), kNoAddress);  // grown, most likely by moving
  EXPECT_TRUE(leftBehindIsClean()) << "after moving";
  {
    ArenaHeap gone(1'000'000);
    ASSERT_NE(gone.Obtain(100), kNoAddress);
  }
  EXPECT_TRUE(leftBehindIsClean()) << "after the heap went";
}
#endif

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

// Once its memory was handed out, a block stays where it is. When the host has no room right
// after it, the next block lies elsewhere, and its address says so: it does not follow.
TEST(ArenaHeap, MemoryHandedOutNeverMoves) {
  ArenaHeap heap(1'000'000);
  const Address a = heap.Obtain(100);
  unsigned char* memory = heap.Memory(a);
  std::memset(memory, 0xA5, 100);
  // Takes the first free page after the block's memory, so that it cannot grow in place.
  void* taken = MAP_FAILED;
  for (unsigned char* page = memory + Page(); taken == MAP_FAILED; page += Page()) {
    taken = mmap(page, Page(), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    ASSERT_TRUE(taken != MAP_FAILED || errno == EEXIST) << std::strerror(errno);
    if (taken != MAP_FAILED && taken != page) {
      munmap(taken, Page());
      GTEST_SKIP() << "the host takes MAP_FIXED_NOREPLACE for a hint";
    }
  }

  const Address b = heap.Obtain(3 * Page());
  ASSERT_NE(b, kNoAddress);
  EXPECT_NE(b, a + 104);  // 100 bytes, then the next 8-byte boundary
  std::memset(heap.Memory(b), 0x5A, 3 * Page());
  ASSERT_EQ(heap.Memory(a), memory);
  EXPECT_EQ(std::count(memory, memory + 100, 0xA5), 100);
  munmap(taken, Page());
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
  // Held, so that the heap is not new again once the guarded block is returned.
  const Address held = heap.Obtain(8);
  const Address image = heap.Obtain(100);
  heap.GuardAfter(image, 100);
  heap.Return(image, 100);
  const std::uint64_t page = Page();
  const Address big = heap.Obtain(3 * page);
  ASSERT_EQ(big, image);
  std::memset(heap.Memory(big), 0x5A, 3 * page);  // over the former guard page
  EXPECT_EQ(heap.Memory(big)[2 * page], 0x5A);
  EXPECT_NE(held, kNoAddress);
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

  // A larger or smaller allowance and a gap hold from the next block on.
  heap.Reset(2'000'000);
  EXPECT_EQ(heap.LargestBlock(), 2'000'000u);
  EXPECT_NE(heap.Obtain(2'000'000), kNoAddress);
  heap.Reset(100'000, 16);
  EXPECT_EQ(heap.LargestBlock(), 100'000u);
  const Address first = heap.Obtain(1'000);
  EXPECT_EQ(heap.Obtain(1'000), first + 1'016);
  EXPECT_EQ(heap.LargestBlock(), 98'000u);
}

// The allowance is a budget, not a reservation: the host is asked for the pages the blocks use
// and a guard page after each stretch of them, and gets everything back once nothing is held.
TEST(ArenaHeap, TheHostIsAskedOnlyForWhatTheBlocksUse) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> image;  // blocks obtained one after another, then guarded
    // Each obtained once the one before is in use: 4 bytes a mapping or a glyph.
    std::vector<std::uint64_t> tables;
  };
  const Case cases[] = {
      {"one byte", {1}, {}},
      {"a 65,932-byte font", {kBlock, 932}, {1'024, 1'072}},
      {"the largest image", std::vector<std::uint64_t>(10, kBlock), {262'140, 262'140}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArenaHeap heap;  // the whole default allowance
    const std::uint64_t before = AddressSpace();
    ASSERT_GT(before, 0u);

    std::uint64_t imageSize = 0;
    Address first = kNoAddress;
    for (std::uint64_t size : c.image) {
      const Address block = heap.Obtain(size);
      ASSERT_NE(block, kNoAddress);
      if (first == kNoAddress) first = block;
      imageSize += size;
    }
    std::memset(heap.Memory(first), 0x5A, imageSize);
    heap.GuardAfter(first + imageSize - c.image.back(), c.image.back());
    std::uint64_t limit = Pages(imageSize) + Page();
    std::vector<Address> tables;
    for (std::uint64_t size : c.tables) {
      tables.push_back(heap.ObtainZeroed(size));
      ASSERT_NE(tables.back(), kNoAddress);
      std::memset(heap.Memory(tables.back()), 0xA5, size);
      limit += Pages(size) + Page();
    }
    EXPECT_LE(AddressSpace() - before, limit);

    for (std::size_t i = tables.size(); i-- > 0;) heap.Return(tables[i], c.tables[i]);
    for (std::size_t k = c.image.size(); k-- > 0;) {
      heap.Return(first + k * kBlock, c.image[k]);
    }
    EXPECT_EQ(heap.LargestBlock(), kHeapAllowance);
    EXPECT_EQ(AddressSpace(), before);
  }
}

}  // namespace
}  // namespace fontskim::platform
