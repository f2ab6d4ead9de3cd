#include "util/page_buffer.h"

#include <cstring>

#include "util/platform/page_prefault.h"
#include "util/platform/reserved_memory.h"

PageBuffer::PageBuffer(PageBuffer&& other) noexcept : p_(other.p_), cb_(other.cb_), cbCapacity_(other.cbCapacity_) {
  other.p_ = nullptr;
  other.cb_ = other.cbCapacity_ = 0;
}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    p_ = other.p_;
    cb_ = other.cb_;
    cbCapacity_ = other.cbCapacity_;
    other.p_ = nullptr;
    other.cb_ = other.cbCapacity_ = 0;
  }
  return *this;
}

bool PageBuffer::Append(std::string_view text) {
  if (text.size() > cbCapacity_ - cb_) return false;
  if (!text.empty()) std::memcpy(p_ + cb_, text.data(), text.size());
  cb_ += text.size();
  return true;
}

// A buffer of a few megabytes (a nodelist) made present 4 KiB at a time costs
// more than the work done in it: it is reserved in large pages where the
// system has them, and made present in one step.
bool PageBuffer::Reserve(size_t cbCapacity) {
  Release();
  if (cbCapacity == 0) return true;
  void* p = ReserveMemory(cbCapacity);
  if (p == nullptr) return false;
  PrefaultPages(p, cbCapacity);
  p_ = static_cast<char*>(p);
  cbCapacity_ = cbCapacity;
  return true;
}

void PageBuffer::Release() {
  ReleaseMemory(p_, cbCapacity_);
  p_ = nullptr;
  cb_ = cbCapacity_ = 0;
}
