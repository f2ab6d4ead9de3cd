#include "util/platform/page_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr size_t kHugePage = 2 * 1024 * 1024;
constexpr size_t kSmallPage = 4096;

// cb bytes of fresh memory starting at a multiple of kHugePage, so that the
// system can back each whole 2 MiB of it with one page: the unaligned head
// and tail of a larger mapping are given back. Null when there is no memory.
char* MapAlignedToHugePages(size_t cb) {
  const size_t cbUsed = (cb + kSmallPage - 1) & ~(kSmallPage - 1);
  const size_t cbMapped = cbUsed + kHugePage;
  void* p = mmap(nullptr, cbMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(p);
  const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
  if (aligned > start) munmap(p, aligned - start);
  const uintptr_t end = start + cbMapped;
  if (end > aligned + cbUsed) munmap(reinterpret_cast<void*>(aligned + cbUsed), end - (aligned + cbUsed));
  return reinterpret_cast<char*>(aligned);
}

}  // namespace

// A buffer of a few megabytes (a nodelist) made present 4 KiB at a time costs
// more than the work done in it; in 2 MiB pages, where the system has them,
// it costs a fraction. Without them the advice is ignored.
bool PageBuffer::Reserve(size_t cbCapacity) {
  Release();
  if (cbCapacity == 0) return true;
  char* p = MapAlignedToHugePages(cbCapacity);
  if (p == nullptr) return false;
#ifdef MADV_HUGEPAGE
  (void)madvise(p, cbCapacity, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  (void)madvise(p, cbCapacity, MADV_POPULATE_WRITE);
#endif
  p_ = p;
  cbCapacity_ = cbCapacity;
  return true;
}

void PageBuffer::Release() {
  if (p_ != nullptr) munmap(p_, cbCapacity_);
  p_ = nullptr;
  cb_ = cbCapacity_ = 0;
}
