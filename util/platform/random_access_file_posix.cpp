#include "util/platform/random_access_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

bool RandomAccessFile::Open(const char* pszPath) {
  Close();
  // A pipe must not hold the open, nor a device or a pipe the reads.
  const int fd = open(pszPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = err;
    return false;
  }
  handle_ = fd;
  return true;
}

void RandomAccessFile::Close() {
  if (handle_ != kClosed) close(static_cast<int>(handle_));
  handle_ = kClosed;
}

bool RandomAccessFile::Size(uint64_t* pcb) const {
  struct stat st {};
  if (handle_ == kClosed || fstat(static_cast<int>(handle_), &st) != 0 || st.st_size < 0) return false;
  *pcb = static_cast<uint64_t>(st.st_size);
  return true;
}

long long RandomAccessFile::ReadAt(uint64_t off, void* p, size_t cb) const {
  if (handle_ == kClosed || off > static_cast<uint64_t>(LLONG_MAX)) return -1;
  for (;;) {
    const ssize_t n = pread(static_cast<int>(handle_), p, cb, static_cast<off_t>(off));
    if (n >= 0 || errno != EINTR) return n;
  }
}
