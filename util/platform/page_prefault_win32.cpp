#include "util/platform/page_prefault.h"

// Heap memory is committed when it is allocated; its pages still arrive one
// fault at a time, which costs less there than on a Linux virtual machine.
void PrefaultPages(void* p, size_t cb) {
  (void)p;
  (void)cb;
}
