#include "support/memory.h"

#include <cstdlib>

void* MemAlloc(uint32_t cb, unsigned flags) {
  // A zero-byte request still yields a distinct block, as the heap does.
  const size_t size = cb == 0 ? 1 : cb;
  return (flags & MEM_ZERO) ? std::calloc(1, size) : std::malloc(size);
}

void MemFree(void* p) { std::free(p); }
