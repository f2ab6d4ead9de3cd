#include "util/platform/page_buffer.h"

#include <windows.h>

bool PageBuffer::Reserve(size_t cbCapacity) {
  Release();
  if (cbCapacity == 0) return true;
  void* p = VirtualAlloc(nullptr, cbCapacity, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (p == nullptr) return false;
  p_ = static_cast<char*>(p);
  cbCapacity_ = cbCapacity;
  return true;
}

void PageBuffer::Release() {
  if (p_ != nullptr) VirtualFree(p_, 0, MEM_RELEASE);
  p_ = nullptr;
  cb_ = cbCapacity_ = 0;
}
