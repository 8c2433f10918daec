// A buffer of working memory outside the heap's budget, given back when it goes out of scope.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

#include "platform/platform.h"

namespace fontskim::platform {

template <class T>
class WorkingBuffer {
  static_assert(std::is_trivial_v<T>, "the memory is not constructed, only obtained");

 public:
  // Its values are unset until written. Check obtained(): the host may refuse.
  WorkingBuffer(Platform& platform, std::size_t count)
      : platform_(platform),
        count_(count),
        data_(static_cast<T*>(platform.ObtainBuffer(count * sizeof(T)))) {}
  ~WorkingBuffer() {
    if (data_ != nullptr) platform_.ReturnBuffer(data_, count_ * sizeof(T));
  }
  WorkingBuffer(const WorkingBuffer&) = delete;
  WorkingBuffer& operator=(const WorkingBuffer&) = delete;

  bool obtained() const { return data_ != nullptr; }
  std::span<T> span() const {
    return data_ != nullptr ? std::span<T>(data_, count_) : std::span<T>();
  }

 private:
  Platform& platform_;
  std::size_t count_;
  T* data_;
};

}  // namespace fontskim::platform
