#include "platform/arena_heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/memory_checkers.h"

namespace fontskim::platform {
namespace {

// Addresses start above zero so that kNoAddress never names a block.
constexpr Address kArenaBase = 0x10000;
// Every block starts on this boundary. 65,000 is a multiple of it, so full image blocks still
// lie back to back.
constexpr std::uint64_t kBlockAlignment = 8;
constexpr std::uint64_t kMostBlocks = 64;

std::uint64_t AlignUp(std::uint64_t n, std::uint64_t alignment = kBlockAlignment) {
  return (n + alignment - 1) & ~(alignment - 1);
}

}  // namespace

ArenaHeap::ArenaHeap(std::uint64_t allowance, std::uint64_t gapBetweenBlocks)
    : allowance_(allowance),
      gap_(gapBetweenBlocks),
      page_(static_cast<std::uint64_t>(getpagesize())),
      capacity_(allowance + kMostBlocks * (AlignUp(gapBetweenBlocks) + kBlockAlignment) +
                2 * page_) {}

ArenaHeap::~ArenaHeap() {
  if (memory_ == nullptr) return;
  // The checkers' marks outlive the mapping: memory mapped here later must not inherit them.
  MarkDefined(memory_, capacity_);
  munmap(memory_, capacity_);
}

std::uint64_t ArenaHeap::LargestBlock() const {
  const std::uint64_t start = AlignUp(top_ == 0 ? 0 : top_ + gap_);
  const std::uint64_t room = start < capacity_ ? capacity_ - start : 0;
  return std::min(allowance_ - inUse_, room);
}

Address ArenaHeap::Obtain(std::uint64_t size) {
  const std::optional<std::uint64_t> start = Place(size);
  if (!start) return kNoAddress;
  MarkUsable(memory_ + *start, size);
  return kArenaBase + *start;
}

Address ArenaHeap::ObtainZeroed(std::uint64_t size) {
  const std::uint64_t fresh = everUsedTop_;
  const std::optional<std::uint64_t> start = Place(size);
  if (!start) return kNoAddress;
  // Fresh anonymous pages read as zero; only what an earlier block may have written needs it.
  unsigned char* bytes = memory_ + *start;
  MarkDefined(bytes, size);
  if (*start < fresh) std::memset(bytes, 0, std::min(size, fresh - *start));
  return kArenaBase + *start;
}

std::optional<std::uint64_t> ArenaHeap::Place(std::uint64_t size) {
  if (size == 0 || size > LargestBlock()) return std::nullopt;
  if (memory_ == nullptr) {
    // Reserved, not committed: pages cost memory only once they are written.
    void* area = mmap(nullptr, capacity_, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) return std::nullopt;
    memory_ = static_cast<unsigned char*>(area);
    MarkNoAccess(memory_, capacity_);
  }
  const std::uint64_t start = AlignUp(top_ == 0 ? 0 : top_ + gap_);
  if (start > capacity_ || size > capacity_ - start) return std::nullopt;
  top_ = start + size;
  inUse_ += size;
  peakInUse_ = std::max(peakInUse_, inUse_);
  everUsedTop_ = std::max(everUsedTop_, top_);
  return start;
}

void ArenaHeap::Return(Address block, std::uint64_t size) {
  if (block < kArenaBase) return;
  const std::uint64_t start = block - kArenaBase;
  MarkNoAccess(memory_ + start, size);
  std::uint64_t footprint = size;
  if (guarded_ && guarded_->start == start) {
    footprint = guarded_->size;
    RemoveGuard();
  }
  inUse_ -= std::min(size, inUse_);
  if (start + footprint != top_) {
    if (returnedCount_ < returnedBelowTop_.size()) {
      returnedBelowTop_[returnedCount_++] = {start, footprint};
    }
  } else {
    // The topmost block: give the space back, and again while the block below is a returned one.
    top_ = start;
    for (std::size_t i = 0; i < returnedCount_;) {
      if (returnedBelowTop_[i].start + returnedBelowTop_[i].size == top_) {
        top_ = returnedBelowTop_[i].start;
        returnedBelowTop_[i] = returnedBelowTop_[--returnedCount_];
        i = 0;
      } else {
        ++i;
      }
    }
  }
  if (inUse_ == 0) {
    top_ = 0;
    returnedCount_ = 0;
  }
}

unsigned char* ArenaHeap::Memory(Address block) const {
  if (memory_ == nullptr || block < kArenaBase) return nullptr;
  return memory_ + (block - kArenaBase);
}

void ArenaHeap::GuardAfter(Address block, std::uint64_t size) {
  if (memory_ == nullptr || block < kArenaBase || guarded_) return;
  const std::uint64_t start = block - kArenaBase;
  const std::uint64_t end = start + size;
  if (end != top_) return;
  const std::uint64_t lastPage = AlignUp(end, page_);
  const std::uint64_t guardEnd = lastPage + page_;
  if (guardEnd > capacity_) return;
  MarkNoAccess(memory_ + end, guardEnd - end);
  // Without the page the checkers still see the guard; nothing else depends on it.
  mprotect(memory_ + lastPage, page_, PROT_NONE);
  guarded_ = Block{start, guardEnd - start};
  top_ = guardEnd;
}

void ArenaHeap::RemoveGuard() {
  const std::uint64_t lastPage = guarded_->start + guarded_->size - page_;
  mprotect(memory_ + lastPage, page_, PROT_READ | PROT_WRITE);
  guarded_.reset();
}

void ArenaHeap::Reset(std::uint64_t allowance, std::uint64_t gapBetweenBlocks) {
  allowance_ = allowance;
  gap_ = gapBetweenBlocks;
  if (memory_ == nullptr) return;
  if (guarded_) RemoveGuard();
  MarkUsable(memory_, everUsedTop_);
  std::memset(memory_, 0, everUsedTop_);
  MarkNoAccess(memory_, everUsedTop_);
  top_ = 0;
  everUsedTop_ = 0;
  inUse_ = 0;
  peakInUse_ = 0;
  returnedCount_ = 0;
}

}  // namespace fontskim::platform
