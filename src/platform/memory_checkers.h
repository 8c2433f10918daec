// Tells the memory checkers which bytes of the heap's mappings are live. A mapping holds several
// blocks, so neither AddressSanitizer nor valgrind's memcheck can tell a block from the free space
// beside it unless told: free space is marked unreadable, a block usable while it is held.
// Without a checker (valgrind's header is optional) every mark is a no-op.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define FONTSKIM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FONTSKIM_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef FONTSKIM_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#elif __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define FONTSKIM_MEMCHECK 1
#endif

namespace fontskim::platform {

// No read or write may touch these bytes.
inline void MarkNoAccess([[maybe_unused]] unsigned char* bytes, [[maybe_unused]] std::size_t n) {
#ifdef FONTSKIM_ADDRESS_SANITIZER
  ASAN_POISON_MEMORY_REGION(bytes, n);
#elif defined(FONTSKIM_MEMCHECK)
  VALGRIND_MAKE_MEM_NOACCESS(bytes, n);
#endif
}

// Usable, but holding nothing a read may rely on before it is written.
inline void MarkUsable([[maybe_unused]] unsigned char* bytes, [[maybe_unused]] std::size_t n) {
#ifdef FONTSKIM_ADDRESS_SANITIZER
  ASAN_UNPOISON_MEMORY_REGION(bytes, n);
#elif defined(FONTSKIM_MEMCHECK)
  VALGRIND_MAKE_MEM_UNDEFINED(bytes, n);
#endif
}

// Usable and holding known bytes (zeros, say).
inline void MarkDefined([[maybe_unused]] unsigned char* bytes, [[maybe_unused]] std::size_t n) {
#ifdef FONTSKIM_ADDRESS_SANITIZER
  ASAN_UNPOISON_MEMORY_REGION(bytes, n);
#elif defined(FONTSKIM_MEMCHECK)
  VALGRIND_MAKE_MEM_DEFINED(bytes, n);
#endif
}

}  // namespace fontskim::platform
