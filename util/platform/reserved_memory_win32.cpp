#include "util/platform/reserved_memory.h"

#include <windows.h>

// Committed at once (the commit charge, not memory); each page is made when
// it is first touched.
void* ReserveMemory(size_t cb) {
  if (cb == 0) return nullptr;
  return VirtualAlloc(nullptr, cb, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void ReleaseMemory(void* p, size_t cb) {
  (void)cb;
  if (p != nullptr) VirtualFree(p, 0, MEM_RELEASE);
}
