#include "util/platform/reserved_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr size_t kHugePage = 2 * 1024 * 1024;

// The block's length as mapped: whole 2 MiB pages, so that its last page can
// be a large one too.
size_t MappedSize(size_t cb) { return (cb + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void* ReserveMemory(size_t cb) {
  if (cb == 0 || cb > SIZE_MAX - 2 * kHugePage) return nullptr;
  const size_t cbUsed = MappedSize(cb);
  // One page more than used, so that a start on a 2 MiB boundary lies inside;
  // the unaligned head and tail are given back at once.
  const size_t cbMapped = cbUsed + kHugePage;
  void* p = mmap(nullptr, cbMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(p);
  const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
  if (aligned > start) munmap(p, aligned - start);
  const uintptr_t end = start + cbMapped;
  if (end > aligned + cbUsed) munmap(reinterpret_cast<void*>(aligned + cbUsed), end - (aligned + cbUsed));
#ifdef MADV_HUGEPAGE
  // Without large pages the advice is refused and small ones are used.
  (void)madvise(reinterpret_cast<void*>(aligned), cbUsed, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void ReleaseMemory(void* p, size_t cb) {
  if (p != nullptr && cb != 0) munmap(p, MappedSize(cb));
}
