#include "util/platform/file_sync.h"

#include <io.h>

#include <cerrno>

bool SyncFile(FILE* pfile) {
  if (pfile == nullptr || std::fflush(pfile) != 0) return false;
  return _commit(_fileno(pfile)) == 0;
}

// Windows has no lighter flush.
bool SyncFileData(FILE* pfile) { return SyncFile(pfile); }

// Windows cuts at once: Start does the work, Finish reports it.
struct BackgroundTruncation::Work {
  FILE* pfile = nullptr;
  int error = 0;
};

BackgroundTruncation::BackgroundTruncation() : work_(std::make_unique<Work>()) {}

BackgroundTruncation::~BackgroundTruncation() = default;

bool BackgroundTruncation::Start(FILE* pfile) {
  if (pfile == nullptr || std::fflush(pfile) != 0) return false;
  work_->pfile = pfile;
  work_->error = _chsize_s(_fileno(pfile), 0);
  return true;
}

bool BackgroundTruncation::Finish() {
  if (work_->pfile == nullptr) return true;
  FILE* pfile = work_->pfile;
  work_->pfile = nullptr;
  if (work_->error != 0) {
    errno = work_->error;
    return false;
  }
  return std::fseek(pfile, 0, SEEK_SET) == 0;
}
