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
std::uint64_t AlignUp(std::uint64_t n, std::uint64_t alignment = kBlockAlignment) {
  return (n + alignment - 1) & ~(alignment - 1);
}

}  // namespace

ArenaHeap::ArenaHeap(std::uint64_t allowance, std::uint64_t gapBetweenBlocks)
    : allowance_(allowance),
      gap_(gapBetweenBlocks),
      page_(static_cast<std::uint64_t>(getpagesize())) {}

ArenaHeap::~ArenaHeap() {
  GiveBackAll();
}

Address ArenaHeap::Obtain(std::uint64_t size) {
  const std::optional<std::uint64_t> start = Place(size);
  if (!start) return kNoAddress;
  const Segment& segment = Last();
  MarkUsable(segment.memory + (*start - segment.start), size);
  return kArenaBase + *start;
}

Address ArenaHeap::ObtainZeroed(std::uint64_t size) {
  const std::uint64_t fresh = everUsedTop_;
  const std::optional<std::uint64_t> start = Place(size);
  if (!start) return kNoAddress;
  // Fresh anonymous pages read as zero; only what an earlier block may have written needs it.
  const Segment& segment = Last();
  unsigned char* bytes = segment.memory + (*start - segment.start);
  MarkDefined(bytes, size);
  if (*start < fresh) std::memset(bytes, 0, std::min(size, fresh - *start));
  return kArenaBase + *start;
}

std::optional<std::uint64_t> ArenaHeap::Place(std::uint64_t size) {
  if (size == 0 || size > LargestBlock()) return std::nullopt;
  std::uint64_t start = AlignUp(top_ == 0 ? 0 : top_ + gap_);
  if (segmentCount_ == 0) {
    if (!StartSegment(start, size)) return std::nullopt;
  } else if (!Extend(start + size)) {
    // Its addresses begin past the last segment's, which maps a page beyond its last block: the
    // block does not seem to follow the one before it.
    const Segment& last = Last();
    start = AlignUp(std::max(start, last.start + last.mapped), page_);
    if (!StartSegment(start, size)) return std::nullopt;
  }
  top_ = start + size;
  inUse_ += size;
  Last().inUse += size;
  peakInUse_ = std::max(peakInUse_, inUse_);
  everUsedTop_ = std::max(everUsedTop_, top_);
  return start;
}

bool ArenaHeap::Extend(std::uint64_t end) {
  Segment& segment = Last();
  const std::uint64_t wanted = AlignUp(end - segment.start, page_) + page_;
  if (wanted <= segment.mapped) return true;
  // The guard's page splits the mapping, and nothing may follow the guard in it.
  if (guarded_ && guarded_->start >= segment.start) return false;
  void* grown = mremap(segment.memory, segment.mapped, wanted, 0);
  // Moving is safe while no pointer into the segment was handed out. Its blocks must fill it up
  // to the top, so that its marks can be set again where it lands.
  const bool movable = !segment.pinned && segment.inUse == top_ - segment.start;
  if (grown == MAP_FAILED && movable) {
    grown = mremap(segment.memory, segment.mapped, wanted, MREMAP_MAYMOVE);
  }
  if (grown == MAP_FAILED) return false;
  auto* memory = static_cast<unsigned char*>(grown);
#ifdef FONTSKIM_ADDRESS_SANITIZER
  // The sanitizer's marks belong to the addresses, not to the mapping (valgrind moves its own
  // with it): the old ones are cleared, the blocks marked usable where they are now.
  if (memory != segment.memory) {
    MarkDefined(segment.memory, segment.mapped);
    MarkNoAccess(memory, segment.mapped);
    MarkDefined(memory, top_ - segment.start);
  }
#endif
  MarkNoAccess(memory + segment.mapped, wanted - segment.mapped);
  segment.memory = memory;
  segment.mapped = wanted;
  return true;
}

bool ArenaHeap::StartSegment(std::uint64_t start, std::uint64_t size) {
  if (segmentCount_ == kMostSegments) return false;
  const std::uint64_t mapped = AlignUp(size, page_) + page_;
  void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return false;
  auto* memory = static_cast<unsigned char*>(area);
  MarkNoAccess(memory, mapped);
  segments_[segmentCount_++] = Segment{start, memory, mapped, 0, false};
  return true;
}

ArenaHeap::Segment* ArenaHeap::SegmentOf(std::uint64_t offset) {
  for (Segment& segment : Segments()) {
    if (offset >= segment.start && offset - segment.start < segment.mapped) return &segment;
  }
  return nullptr;
}

void ArenaHeap::Return(Address block, std::uint64_t size) {
  if (block < kArenaBase) return;
  const std::uint64_t start = block - kArenaBase;
  Segment* segment = SegmentOf(start);
  if (segment == nullptr) return;
  MarkNoAccess(segment->memory + (start - segment->start), size);
  std::uint64_t footprint = size;
  if (guarded_ && guarded_->start == start) {
    footprint = guarded_->size;
    RemoveGuard();
  }
  inUse_ -= std::min(size, inUse_);
  segment->inUse -= std::min(size, segment->inUse);
  if (start + footprint == top_) top_ = start;
  if (inUse_ == 0) GiveBackAll();
}

unsigned char* ArenaHeap::Memory(Address block) {
  if (block < kArenaBase) return nullptr;
  const std::uint64_t offset = block - kArenaBase;
  Segment* segment = SegmentOf(offset);
  if (segment == nullptr) return nullptr;
  segment->pinned = true;
  return segment->memory + (offset - segment->start);
}

void ArenaHeap::GuardAfter(Address block, std::uint64_t size) {
  if (block < kArenaBase || guarded_ || segmentCount_ == 0) return;
  const std::uint64_t start = block - kArenaBase;
  const std::uint64_t end = start + size;
  const Segment& segment = Last();
  if (end != top_ || start < segment.start) return;
  const std::uint64_t endInSegment = end - segment.start;
  const std::uint64_t lastPage = AlignUp(endInSegment, page_);
  const std::uint64_t guardEnd = lastPage + page_;
  if (guardEnd > segment.mapped) return;
  MarkNoAccess(segment.memory + endInSegment, guardEnd - endInSegment);
  // Without the page the checkers still see the guard; nothing else depends on it.
  mprotect(segment.memory + lastPage, page_, PROT_NONE);
  guarded_ = Block{start, segment.start + guardEnd - start};
  top_ = segment.start + guardEnd;
}

void ArenaHeap::RemoveGuard() {
  const std::uint64_t lastPage = guarded_->start + guarded_->size - page_;
  if (const Segment* segment = SegmentOf(lastPage)) {
    mprotect(segment->memory + (lastPage - segment->start), page_, PROT_READ | PROT_WRITE);
  }
  guarded_.reset();
}

void ArenaHeap::GiveBackAll() {
  for (const Segment& segment : Segments()) {
    // The checkers' marks outlive the mapping: memory mapped here later must not inherit them.
    MarkDefined(segment.memory, segment.mapped);
    munmap(segment.memory, segment.mapped);
  }
  segmentCount_ = 0;
  guarded_.reset();
  top_ = 0;
  everUsedTop_ = 0;
  inUse_ = 0;
}

void ArenaHeap::Reset(std::uint64_t allowance, std::uint64_t gapBetweenBlocks) {
  GiveBackAll();
  allowance_ = allowance;
  gap_ = gapBetweenBlocks;
  peakInUse_ = 0;
}

}  // namespace fontskim::platform
