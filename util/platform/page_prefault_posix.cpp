#include "util/platform/page_prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void PrefaultPages(void* p, size_t cb) {
#ifdef MADV_POPULATE_WRITE
  // Asked each time: a call every few thousand entries, and nothing cached.
  const uintptr_t cbPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (p == nullptr || cb == 0 || cbPage == 0 || (cbPage & (cbPage - 1)) != 0) return;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(p) + cbPage - 1) & ~(cbPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + cb) & ~(cbPage - 1);
  // An older kernel refuses the advice; the pages then come as they are touched.
  if (end > start) (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)cb;
#endif
}
