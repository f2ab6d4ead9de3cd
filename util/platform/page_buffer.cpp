#include "util/platform/page_buffer.h"

#include <cstring>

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
