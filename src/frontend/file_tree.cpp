#include "frontend/file_tree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "image/load_status.h"
#include "platform/io_errors.h"
#include "text/safe_text.h"

namespace fontskim::frontend {
namespace {

using platform::DirectoryHandle;
using platform::EntryKind;

// A path longer than the longest name shown is longer than any the host opens: it is not built.
constexpr std::size_t kMostPathBytes = text::kMaxShownPathBytes;

constexpr std::size_t kFirstStackBytes = std::size_t{64} * 1024;

// One directory on the current path: its entries, sorted, and the next one to visit. It lies at
// the top of the stack, after its entries' records and their sorted places.
struct Level {
  std::size_t start;       // where its records begin on the stack
  std::size_t places;      // where its sorted record places begin
  std::uint32_t count;     // entries
  std::uint32_t next;      // the next entry to visit
  std::size_t pathLength;  // the directory's own path
};

// An entry's record on the stack: its kind, its name's length, then its name.
struct RecordHead {
  EntryKind kind;
  std::uint32_t length;
};

class TreeWalk {
 public:
  TreeWalk(platform::Platform& platform, TreeVisitor& visitor)
      : platform_(platform), visitor_(visitor) {}
  ~TreeWalk() {
    if (stack_ != nullptr) platform_.ReturnBuffer(stack_, capacity_);
    if (path_ != nullptr) platform_.ReturnBuffer(path_, kMostPathBytes);
  }
  TreeWalk(const TreeWalk&) = delete;
  TreeWalk& operator=(const TreeWalk&) = delete;

  void Run(std::string_view root, DirectoryHandle directory) {
    path_ = static_cast<char*>(platform_.ObtainBuffer(kMostPathBytes));
    if (path_ == nullptr) {
      platform_.CloseDirectory(directory);
      visitor_.Failed(root, kImageTooLarge);
      return;
    }
    pathLength_ = std::min(root.size(), kMostPathBytes);
    std::memcpy(path_, root.data(), pathLength_);
    // The root's own "/" is the one that joins it to its names.
    rootEndsWithSlash_ = !root.empty() && root.back() == '/';
    if (root.size() > kMostPathBytes) {
      platform_.CloseDirectory(directory);
      visitor_.Failed(Path(), platform::kPathNotFound);
      return;
    }
    if (!Push(directory)) return;
    while (depth_ != 0 && !visitor_.Stopped()) Step();
  }

 private:
  // Visits the top level's next entry, or leaves the level when it has none.
  void Step() {
    Level level = Top();
    if (level.next == level.count) {
      used_ = level.start;
      --depth_;
      return;
    }
    std::uint32_t place = 0;
    std::memcpy(&place, stack_ + level.places + sizeof place * level.next, sizeof place);
    ++level.next;
    SetTop(level);

    RecordHead head{};
    std::memcpy(&head, stack_ + place, sizeof head);
    if (head.kind == EntryKind::kOther) return;
    const std::string_view name(stack_ + place + sizeof head, head.length);
    pathLength_ = level.pathLength;
    const bool joined = depth_ > 1 || !rootEndsWithSlash_;
    if (pathLength_ + (joined ? 1 : 0) + name.size() > kMostPathBytes) {
      // No host opens a path this long; what is shown of it is what fits.
      Append(joined ? "/" : "");
      Append(name);
      visitor_.Failed(Path(), platform::kPathNotFound);
      return;
    }
    if (joined) Append("/");
    Append(name);
    if (head.kind == EntryKind::kRegular) {
      visitor_.File(Path());
      return;
    }
    LoadStatus status = kLoaded;
    const DirectoryHandle directory = platform_.OpenDirectory(Path(), false, status);
    if (directory == platform::kNoDirectory) {
      visitor_.Failed(Path(), status);
      return;
    }
    Push(directory);
  }

  // Lists the directory whose path is the current one onto the stack as a new level, and closes
  // it. False, the failure told, when it cannot be listed or held.
  bool Push(DirectoryHandle directory) {
    const std::size_t start = used_;
    std::uint32_t count = 0;
    std::string_view name;
    EntryKind kind{};
    LoadStatus status = kLoaded;
    bool held = true;
    while (held && platform_.NextEntry(directory, name, kind, status)) {
      const RecordHead head{kind, static_cast<std::uint32_t>(name.size())};
      held = Reserve(Aligned(sizeof head + name.size()));
      if (!held) break;
      std::memcpy(stack_ + used_, &head, sizeof head);
      std::memcpy(stack_ + used_ + sizeof head, name.data(), name.size());
      used_ += Aligned(sizeof head + name.size());
      ++count;
    }
    platform_.CloseDirectory(directory);
    const std::size_t places = used_;
    held = held && Reserve(Aligned(sizeof(std::uint32_t) * count) + sizeof(Level));
    if (!held || status != kLoaded) {
      used_ = start;
      visitor_.Failed(Path(), held ? status : kImageTooLarge);
      return false;
    }
    // The places of the records, sorted by the names' bytes.
    std::uint32_t at = static_cast<std::uint32_t>(start);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::memcpy(stack_ + places + sizeof at * i, &at, sizeof at);
      RecordHead head{};
      std::memcpy(&head, stack_ + at, sizeof head);
      at += static_cast<std::uint32_t>(Aligned(sizeof head + head.length));
    }
    auto* sorted = reinterpret_cast<std::uint32_t*>(stack_ + places);
    std::sort(sorted, sorted + count,
              [this](std::uint32_t a, std::uint32_t b) { return NameAt(a) < NameAt(b); });
    used_ = places + Aligned(sizeof(std::uint32_t) * count);
    const Level level{start, places, count, 0, pathLength_};
    std::memcpy(stack_ + used_, &level, sizeof level);
    used_ += sizeof level;
    ++depth_;
    return true;
  }

  std::string_view NameAt(std::uint32_t place) const {
    RecordHead head{};
    std::memcpy(&head, stack_ + place, sizeof head);
    return {stack_ + place + sizeof head, head.length};
  }
  Level Top() const {
    Level level{};
    std::memcpy(&level, stack_ + used_ - sizeof level, sizeof level);
    return level;
  }
  void SetTop(const Level& level) {
    std::memcpy(stack_ + used_ - sizeof level, &level, sizeof level);
  }

  static std::size_t Aligned(std::size_t size) {
    constexpr std::size_t kAlign = alignof(Level);
    return (size + kAlign - 1) / kAlign * kAlign;
  }

  // Room for size more bytes on the stack, which doubles as it must; false when the host refuses.
  bool Reserve(std::size_t size) {
    if (size <= capacity_ - used_) return true;
    // Records are found by 32-bit places: a listing of 4 GiB is one the host would not give.
    if (size > std::numeric_limits<std::uint32_t>::max() - used_) return false;
    std::size_t larger = std::max(capacity_, kFirstStackBytes);
    while (larger - used_ < size) larger *= 2;
    auto* moved = static_cast<char*>(platform_.ObtainBuffer(larger));
    if (moved == nullptr) return false;
    if (used_ != 0) std::memcpy(moved, stack_, used_);
    if (stack_ != nullptr) platform_.ReturnBuffer(stack_, capacity_);
    stack_ = moved;
    capacity_ = larger;
    return true;
  }

  void Append(std::string_view text) {
    const std::size_t n = std::min(text.size(), kMostPathBytes - pathLength_);
    if (n != 0) std::memcpy(path_ + pathLength_, text.data(), n);
    pathLength_ += n;
  }
  std::string_view Path() const { return {path_, pathLength_}; }

  platform::Platform& platform_;
  TreeVisitor& visitor_;
  char* stack_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::size_t depth_ = 0;
  char* path_ = nullptr;
  std::size_t pathLength_ = 0;
  bool rootEndsWithSlash_ = false;
};

}  // namespace

void WalkTree(platform::Platform& platform, std::string_view root, DirectoryHandle directory,
              TreeVisitor& visitor) {
  TreeWalk(platform, visitor).Run(root, directory);
}

}  // namespace fontskim::frontend
