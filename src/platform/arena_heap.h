// A heap budget over one reserved area: blocks obtained one after another lie back to back, and
// "the largest block the heap can supply" is what is left of the allowance. Only the blocks held
// can be read: the memory checkers see the free space as unreadable, and a guard can follow the
// topmost block.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace fontskim::platform {

inline constexpr std::uint64_t kHeapAllowance = 64ull * 1024 * 1024;

class ArenaHeap {
 public:
  // gapBetweenBlocks > 0 leaves that many bytes between consecutive blocks, so that tests can
  // reach the image store's adjacency check.
  explicit ArenaHeap(std::uint64_t allowance = kHeapAllowance, std::uint64_t gapBetweenBlocks = 0);
  ~ArenaHeap();
  ArenaHeap(const ArenaHeap&) = delete;
  ArenaHeap& operator=(const ArenaHeap&) = delete;

  // What is left of the allowance, but never more than fits above the topmost block: space
  // returned below a block still in use comes back only once that block goes.
  std::uint64_t LargestBlock() const;
  // The most that was obtained at any one time: what a run cost in memory.
  std::uint64_t PeakInUse() const { return peakInUse_; }
  Address Obtain(std::uint64_t size);
  // A block filled with zero bytes. Memory never handed out before is zero already.
  Address ObtainZeroed(std::uint64_t size);
  void Return(Address block, std::uint64_t size);
  unsigned char* Memory(Address block) const;
  // Keeps the bytes after the topmost block unreadable until that block is returned: a guard
  // of one to two pages outside the allowance, the last page inaccessible in every build, the
  // whole guard to the memory checkers. The next block starts after it.
  void GuardAfter(Address block, std::uint64_t size);
  // Back to the state of a new heap with this allowance and gap, keeping the mapping: every
  // block is gone, the memory is zero and unreadable again. Neither may exceed what the heap
  // was made with; blocks never reach past the mapping.
  void Reset(std::uint64_t allowance, std::uint64_t gapBetweenBlocks = 0);

 private:
  struct Block {
    std::uint64_t start;
    std::uint64_t size;
  };

  // Where a block of size bytes goes, now taken; none when it does not fit.
  std::optional<std::uint64_t> Place(std::uint64_t size);
  void RemoveGuard();

  std::uint64_t allowance_;
  std::uint64_t gap_;
  std::uint64_t page_;
  std::uint64_t capacity_;
  unsigned char* memory_ = nullptr;  // reserved on first use
  std::uint64_t top_ = 0;            // offset of the first free byte
  std::uint64_t everUsedTop_ = 0;    // above it the reserved memory is still untouched
  std::uint64_t inUse_ = 0;
  std::uint64_t peakInUse_ = 0;
  // Blocks returned while a higher one is still held; fixed storage, so that returning a block
  // never allocates. When it is full, a returned block's space comes back only once every
  // block is returned.
  std::array<Block, 64> returnedBelowTop_{};
  std::size_t returnedCount_ = 0;
  std::optional<Block> guarded_;  // the block with a guard after it, the guard included
};

}  // namespace fontskim::platform
