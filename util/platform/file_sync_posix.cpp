#include "util/platform/file_sync.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

bool SyncFile(FILE* pfile) {
  if (pfile == nullptr || std::fflush(pfile) != 0) return false;
  return fsync(fileno(pfile)) == 0;
}

bool SyncFileData(FILE* pfile) {
  if (pfile == nullptr || std::fflush(pfile) != 0) return false;
  return fdatasync(fileno(pfile)) == 0;
}

struct BackgroundTruncation::Work {
  FILE* pfile = nullptr;
  std::thread thread;
  int error = 0;  // errno of a failed cut; read after the join

  void Cut(int fd) {
    if (ftruncate(fd, 0) != 0) error = errno;
  }
  void CutInBackground(int fd) {
#if defined(__linux__)
    // The lowest priority for this thread alone (Linux gives each thread a
    // nice value of its own); refused, the cut runs at the ordinary one.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
    Cut(fd);
  }
};

BackgroundTruncation::BackgroundTruncation() : work_(std::make_unique<Work>()) {}

BackgroundTruncation::~BackgroundTruncation() { Finish(); }

bool BackgroundTruncation::Start(FILE* pfile) {
  Finish();
  if (pfile == nullptr || std::fflush(pfile) != 0) return false;
  work_->pfile = pfile;
  work_->error = 0;
  const int fd = fileno(pfile);
  try {
    work_->thread = std::thread([work = work_.get(), fd] { work->CutInBackground(fd); });
  } catch (const std::system_error&) {
    work_->Cut(fd);
  }
  return true;
}

bool BackgroundTruncation::Finish() {
  if (work_->pfile == nullptr) return true;
  if (work_->thread.joinable()) work_->thread.join();
  FILE* pfile = work_->pfile;
  work_->pfile = nullptr;
  if (work_->error != 0) {
    errno = work_->error;
    return false;
  }
  return std::fseek(pfile, 0, SEEK_SET) == 0;
}
