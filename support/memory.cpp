#include "support/memory.h"

#include <cstdlib>

namespace {
// Allocation failure injection for tests; negative means "never fail".
long g_failureCountdown = -1;
}  // namespace

void MemSetFailureCountdown(long n) { g_failureCountdown = n; }

bool MemMayGrow() {
  if (g_failureCountdown == 0) return false;
  if (g_failureCountdown > 0) --g_failureCountdown;
  return true;
}

void* MemAlloc(uint32_t cb, unsigned flags) {
  if (!MemMayGrow()) return nullptr;
  // A zero-byte request still yields a distinct block, as the heap does.
  const size_t size = cb == 0 ? 1 : cb;
  return (flags & MEM_ZERO) ? std::calloc(1, size) : std::malloc(size);
}

void* MemRealloc(void* p, uint32_t cb) {
  if (!MemMayGrow()) return nullptr;
  return std::realloc(p, cb == 0 ? 1 : cb);
}

void MemFree(void* p) { std::free(p); }
