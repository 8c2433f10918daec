// A heap budget: blocks obtained one after another lie back to back, and "the largest block the
// heap can supply" is what is left of the allowance. The allowance is a budget, not a
// reservation: the host is asked only for the pages the blocks use, in a few mappings
// (segments) that grow with them. Only the blocks held can be read: the memory checkers see the
// rest as unreadable, and a guard can follow the topmost block.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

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

  // What is left of the allowance: space returned below a block still in use counts as free,
  // though it is used again only once every block is returned.
  std::uint64_t LargestBlock() const { return allowance_ - inUse_; }
  // The most that was obtained at any one time: what a run cost in memory.
  std::uint64_t PeakInUse() const { return peakInUse_; }
  // kNoAddress when the allowance or the host cannot supply it.
  Address Obtain(std::uint64_t size);
  // A block filled with zero bytes. Memory never handed out before is zero already.
  Address ObtainZeroed(std::uint64_t size);
  // Once nothing is held, the heap is as new and the host has all its memory back.
  void Return(Address block, std::uint64_t size);
  // The memory behind a block, valid until the block is returned: once it was handed out, the
  // segment that holds it is never moved.
  unsigned char* Memory(Address block);
  // Keeps the bytes after the topmost block unreadable until that block is returned: a guard
  // of one to two pages outside the allowance, the last page inaccessible in every build, the
  // whole guard to the memory checkers. The next block starts past it.
  void GuardAfter(Address block, std::uint64_t size);
  // Back to the state of a new heap with this allowance and gap: every block is gone and the
  // host has the memory back.
  void Reset(std::uint64_t allowance, std::uint64_t gapBetweenBlocks = 0);

 private:
  // One host mapping behind the heap's addresses from start on. It maps whole pages, at least
  // one past its last block, so that a guard fits without growing it.
  struct Segment {
    std::uint64_t start;
    unsigned char* memory;
    std::uint64_t mapped;
    std::uint64_t inUse;  // bytes of the blocks held in it
    bool pinned;          // its memory was handed out: it may grow only in place
  };
  struct Block {
    std::uint64_t start;
    std::uint64_t size;
  };

  // Where a block of size bytes goes, now taken; none when it cannot be had.
  std::optional<std::uint64_t> Place(std::uint64_t size);
  // Makes the last segment map its addresses up to end: grown in place, or moved while nothing
  // can point into it. False when it cannot continue.
  bool Extend(std::uint64_t end);
  bool StartSegment(std::uint64_t start, std::uint64_t size);
  Segment* SegmentOf(std::uint64_t offset);
  void RemoveGuard();
  void GiveBackAll();

  std::uint64_t allowance_;
  std::uint64_t gap_;
  std::uint64_t page_;
  // A run maps a few: the image, its guard, the tables. Fixed storage, so that the heap never
  // allocates; a block that would need one more is refused, as the host would refuse it.
  static constexpr std::size_t kMostSegments = 16;
  Segment& Last() { return segments_[segmentCount_ - 1]; }
  std::span<Segment> Segments() { return std::span(segments_).first(segmentCount_); }

  std::array<Segment, kMostSegments> segments_{};  // in address order; blocks go into the last
  std::size_t segmentCount_ = 0;
  std::uint64_t top_ = 0;          // offset of the first free byte
  std::uint64_t everUsedTop_ = 0;  // above it no block has been, so the memory is still zero
  std::uint64_t inUse_ = 0;
  std::uint64_t peakInUse_ = 0;
  std::optional<Block> guarded_;  // the block with a guard after it, the guard included
};

}  // namespace fontskim::platform
