#include "platform/arena_heap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace fontskim::platform {
namespace {

// Addresses start above zero so that kNoAddress never names a block.
constexpr Address kArenaBase = 0x10000;
// Every block starts on this boundary. 65,000 is a multiple of it, so full image blocks still
// lie back to back.
constexpr std::uint64_t kBlockAlignment = 8;
constexpr std::uint64_t kMostBlocks = 64;

std::uint64_t AlignUp(std::uint64_t n) {
  return (n + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
}

}  // namespace

ArenaHeap::ArenaHeap(std::uint64_t allowance, std::uint64_t gapBetweenBlocks)
    : allowance_(allowance),
      gap_(gapBetweenBlocks),
      capacity_(allowance + kMostBlocks * (AlignUp(gapBetweenBlocks) + kBlockAlignment)) {}

ArenaHeap::~ArenaHeap() {
  if (memory_ != nullptr) munmap(memory_, capacity_);
}

std::uint64_t ArenaHeap::LargestBlock() const {
  const std::uint64_t start = AlignUp(top_ == 0 ? 0 : top_ + gap_);
  const std::uint64_t room = start < capacity_ ? capacity_ - start : 0;
  return std::min(allowance_ - inUse_, room);
}

Address ArenaHeap::Obtain(std::uint64_t size) {
  if (size == 0 || size > LargestBlock()) return kNoAddress;
  if (memory_ == nullptr) {
    // Reserved, not committed: pages cost memory only once they are written.
    void* area = mmap(nullptr, capacity_, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) return kNoAddress;
    memory_ = static_cast<unsigned char*>(area);
  }
  std::uint64_t start = AlignUp(top_ == 0 ? 0 : top_ + gap_);
  if (start > capacity_ || size > capacity_ - start) return kNoAddress;
  top_ = start + size;
  inUse_ += size;
  peakInUse_ = std::max(peakInUse_, inUse_);
  everUsedTop_ = std::max(everUsedTop_, top_);
  return kArenaBase + start;
}

void ArenaHeap::Return(Address block, std::uint64_t size) {
  if (block < kArenaBase) return;
  inUse_ -= std::min(size, inUse_);
  returnedBelowTop_.push_back({block - kArenaBase, size});
  // Give the space back while the topmost block is among the returned ones.
  for (bool lowered = true; lowered;) {
    lowered = false;
    for (auto it = returnedBelowTop_.begin(); it != returnedBelowTop_.end(); ++it) {
      if (it->start + it->size == top_) {
        top_ = it->start;
        returnedBelowTop_.erase(it);
        lowered = true;
        break;
      }
    }
  }
  if (inUse_ == 0) {
    top_ = 0;
    returnedBelowTop_.clear();
  }
}

unsigned char* ArenaHeap::Memory(Address block) const {
  if (memory_ == nullptr || block < kArenaBase) return nullptr;
  return memory_ + (block - kArenaBase);
}

Address ArenaHeap::ObtainZeroed(std::uint64_t size) {
  const std::uint64_t fresh = everUsedTop_;
  Address block = Obtain(size);
  if (block == kNoAddress) return kNoAddress;
  // Fresh anonymous pages read as zero; only what an earlier block may have written needs it.
  const std::uint64_t start = block - kArenaBase;
  if (start < fresh) std::memset(Memory(block), 0, std::min(size, fresh - start));
  return block;
}

}  // namespace fontskim::platform
