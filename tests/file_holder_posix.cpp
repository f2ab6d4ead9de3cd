#include "file_holder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "util/platform/shared_open.h"

struct FileHolder::Impl {
  pid_t pid = -1;
  int release = -1;
  bool opened = false;
};

FileHolder::FileHolder(const std::string& path, const char* mode, uint16_t share, const std::string& content)
    : impl_(std::make_unique<Impl>()) {
  // Close-on-exec: a program that the test starts meanwhile must not keep
  // the release pipe open, or the holder would never see it closed.
  int ready[2];
  int release[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  if (pipe2(release, O_CLOEXEC) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  impl_->pid = fork();
  if (impl_->pid == 0) {
    close(ready[0]);
    close(release[1]);
    FILE* f = OpenShared(path.c_str(), mode, share);
    if (f != nullptr && !content.empty()) {
      std::fputs(content.c_str(), f);
      std::fflush(f);
    }
    const char status = f != nullptr ? '1' : '0';
    (void)!write(ready[1], &status, 1);
    char ch;
    while (read(release[0], &ch, 1) > 0) {
    }
    if (f != nullptr) std::fclose(f);
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  impl_->release = release[1];
  char status = '0';
  if (read(ready[0], &status, 1) == 1) impl_->opened = status == '1';
  close(ready[0]);
}

FileHolder::~FileHolder() {
  if (timer_.joinable()) timer_.join();
  Release();
}

bool FileHolder::Opened() const { return impl_->opened; }

void FileHolder::Release() {
  if (impl_->release >= 0) close(impl_->release);
  impl_->release = -1;
  if (impl_->pid > 0) {
    int status = 0;
    waitpid(impl_->pid, &status, 0);
  }
  impl_->pid = -1;
}

void FileHolder::ReleaseAfter(unsigned ms) {
  timer_ = std::thread([this, ms] {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    Release();
  });
}
