// A failed check aborts, so that the fuzzer keeps the input, and names the check and its place.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fontskim::fuzz {

[[noreturn]] inline void CheckFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "check failed at %s:%d: %s\n", file, line, what);
  std::abort();
}

}  // namespace fontskim::fuzz

#define REQUIRE(condition) \
  ((condition) ? void() : ::fontskim::fuzz::CheckFailed(#condition, __FILE__, __LINE__))
