#include "util/platform/page_buffer.h"

#include <sys/mman.h>

bool PageBuffer::Reserve(size_t cbCapacity) {
  Release();
  if (cbCapacity == 0) return true;
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_POPULATE
  flags |= MAP_POPULATE;
#endif
  void* p = mmap(nullptr, cbCapacity, PROT_READ | PROT_WRITE, flags, -1, 0);
  if (p == MAP_FAILED) return false;
  p_ = static_cast<char*>(p);
  cbCapacity_ = cbCapacity;
  return true;
}

void PageBuffer::Release() {
  if (p_ != nullptr) munmap(p_, cbCapacity_);
  p_ = nullptr;
  cb_ = cbCapacity_ = 0;
}
