// A platform whose heap is an ArenaHeap: the forwarding that the real platform and the in-memory
// one share.
#pragma once

#include <cstdint>

#include "platform/arena_heap.h"
#include "platform/platform.h"

namespace fontskim::platform {

class ArenaPlatform : public Platform {
 public:
  std::uint64_t LargestBlock() final { return heap_.LargestBlock(); }
  Address ObtainBlock(std::uint64_t size) final { return heap_.Obtain(size); }
  Address ObtainZeroedBlock(std::uint64_t size) final { return heap_.ObtainZeroed(size); }
  void ReturnBlock(Address block, std::uint64_t size) final { heap_.Return(block, size); }
  unsigned char* BlockMemory(Address block) final { return heap_.Memory(block); }
  void GuardAfterBlock(Address block, std::uint64_t size) final { heap_.GuardAfter(block, size); }

  ArenaHeap& heap() { return heap_; }

 protected:
  // A heap of its own with this allowance and gap, or shared, one that outlives the platform.
  explicit ArenaPlatform(std::uint64_t allowance = kHeapAllowance, std::uint64_t gap = 0,
                         ArenaHeap* shared = nullptr)
      : ownHeap_(allowance, gap), heap_(shared != nullptr ? *shared : ownHeap_) {}

 private:
  ArenaHeap ownHeap_;
  ArenaHeap& heap_;
};

}  // namespace fontskim::platform
