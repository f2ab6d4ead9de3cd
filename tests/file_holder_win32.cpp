#include "file_holder.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "util/platform/shared_open.h"

struct FileHolder::Impl {
  std::mutex lock;
  FILE* file = nullptr;
  bool opened = false;
};

FileHolder::FileHolder(const std::string& path, const char* mode, uint16_t share, const std::string& content)
    : impl_(std::make_unique<Impl>()) {
  impl_->file = OpenShared(path.c_str(), mode, share);
  impl_->opened = impl_->file != nullptr;
  if (impl_->file != nullptr && !content.empty()) {
    std::fputs(content.c_str(), impl_->file);
    std::fflush(impl_->file);
  }
}

FileHolder::~FileHolder() {
  if (timer_.joinable()) timer_.join();
  Release();
}

bool FileHolder::Opened() const { return impl_->opened; }

void FileHolder::Release() {
  std::lock_guard<std::mutex> guard(impl_->lock);
  if (impl_->file != nullptr) std::fclose(impl_->file);
  impl_->file = nullptr;
}

void FileHolder::ReleaseAfter(unsigned ms) {
  timer_ = std::thread([this, ms] {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    Release();
  });
}
