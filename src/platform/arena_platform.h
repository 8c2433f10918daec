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

  ArenaHeap& heap() { return heap_; }

 protected:
  explicit ArenaPlatform(std::uint64_t allowance = kHeapAllowance, std::uint64_t gap = 0)
      : heap_(allowance, gap) {}

 private:
  ArenaHeap heap_;
};

}  // namespace fontskim::platform
