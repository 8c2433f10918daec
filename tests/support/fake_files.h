// Files and options for the in-memory platform: a sized file, a pipe, a memory allowance.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/fake/fake_platform.h"

namespace fontskim::testing {

inline platform::FakeFile Regular(std::string bytes) {
  platform::FakeFile file;
  file.bytes = std::move(bytes);
  return file;
}

// A pipe or a device: no size, read to its end.
inline platform::FakeFile Stream(std::string bytes) {
  platform::FakeFile file = Regular(std::move(bytes));
  file.stream = true;
  return file;
}

inline platform::FakeOptions WithAllowance(std::uint64_t allowance) {
  platform::FakeOptions options;
  options.memoryAllowance = allowance;
  return options;
}

}  // namespace fontskim::testing
