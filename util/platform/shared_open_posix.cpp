#include "util/platform/shared_open.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "util/platform/case_path.h"

namespace {

// The byte of the wait notice: beyond any file that we write.
constexpr off_t kNoticeByte = off_t{1} << 62;

struct flock NoticeRange(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = kNoticeByte;
  range.l_len = 1;
  return range;
}

// True when a writer's wait notice stands on the open file.
bool HasWaitNotice(int fd) {
  struct flock range = NoticeRange(F_RDLCK);
  return fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

}  // namespace

FILE* OpenShared(const char* pszPath, const char* pszMode, uint16_t wShareFlag) {
  bool fConflict = false;
  return OpenShared(pszPath, pszMode, wShareFlag, &fConflict);
}

FILE* OpenShared(const char* pszPath, const char* pszMode, uint16_t wShareFlag, bool* pfShareConflict,
                 const char* pszCreateName) {
  bool fIgnored = false;
  bool& fConflict = pfShareConflict != nullptr ? *pfShareConflict : fIgnored;
  fConflict = false;
  if (pszPath == nullptr || pszMode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  int flags = 0;
  bool fTruncate = false;
  switch (pszMode[0]) {
    case 'r': flags = O_RDONLY; break;
    case 'w': flags = O_WRONLY | O_CREAT; fTruncate = true; break;
    case 'a': flags = O_WRONLY | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
  }
  const bool fPlus = pszMode[1] == '+' ||
                     ((pszMode[1] == 't' || pszMode[1] == 'b') && pszMode[2] == '+');
  if (fPlus) flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
  // Text and binary streams are the same here; text reading is done by the
  // DOS text reader, and text writing uses the platform's line feed.

  const std::string path = ResolveCasePath(pszPath, pszCreateName);
  // Without O_NONBLOCK a pipe would hold the open until a writer comes; the
  // flag is cleared again at once, as it changes nothing for a plain file.
  const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return nullptr;
  const int fdFlags = fcntl(fd, F_GETFL);
  if (fdFlags == -1 || fcntl(fd, F_SETFL, fdFlags & ~O_NONBLOCK) == -1) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return nullptr;
  }

  // Share modes as advisory locks: writers and deny-all opens take an
  // exclusive lock, readers that deny writing a shared one.
  const bool fWrites = (flags & (O_WRONLY | O_RDWR)) != 0;
  const int lockOp = (fWrites || wShareFlag == 16) ? LOCK_EX : LOCK_SH;
  // A reader steps aside for a writer that waits for the file.
  if ((lockOp == LOCK_SH && HasWaitNotice(fd)) || flock(fd, lockOp | LOCK_NB) != 0) {
    close(fd);
    fConflict = true;
    errno = EACCES;
    return nullptr;
  }
  // A directory is no file to read.
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    errno = EISDIR;
    return nullptr;
  }
  // Cut the file only once the lock is held, so that a reader holding it
  // never sees it shrink. Devices are not cut, as an fopen would not.
  if (fTruncate && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return nullptr;
  }

  const char* pszFdMode = "r";
  if (pszMode[0] == 'w') pszFdMode = fPlus ? "w+" : "w";
  else if (pszMode[0] == 'a') pszFdMode = fPlus ? "a+" : "a";
  else if (fPlus) pszFdMode = "r+";
  FILE* pfile = fdopen(fd, pszFdMode);
  if (pfile == nullptr) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return nullptr;
  }
  return pfile;
}

void WaitNotice::Post(const char* pszPath) {
  if (handle_ >= 0 || pszPath == nullptr) return;
  const int saved = errno;
  const std::string path = ResolveCasePath(pszPath);
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    struct flock range = NoticeRange(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &range) == 0) {
      handle_ = fd;
    } else {
      close(fd);
    }
  }
  errno = saved;
}

void WaitNotice::Withdraw() {
  if (handle_ < 0) return;
  const int saved = errno;
  close(static_cast<int>(handle_));
  handle_ = -1;
  errno = saved;
}
