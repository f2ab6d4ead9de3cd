#include "util/platform/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FileLock::~FileLock() {
  if (handle_ < 0) return;
  // Removed while still held: whoever opened it meanwhile finds, once it
  // holds the lock, that the path no longer leads to it, and tries again.
  unlink(path_.c_str());
  close(static_cast<int>(handle_));
}

FileLock::Result FileLock::TryLock(const char* pszPath, std::string* pError) {
  if (handle_ >= 0) return Result::kLocked;
  const int fd = open(pszPath, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    *pError = std::strerror(error);
    return error == EACCES || error == EPERM || error == EROFS ? Result::kNoPermission : Result::kFailed;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_SETLK, &lock) != 0) {
    const int error = errno;
    close(fd);
    *pError = std::strerror(error);
    return error == EACCES || error == EAGAIN ? Result::kHeld : Result::kFailed;
  }
  struct stat held {}, named {};
  if (fstat(fd, &held) != 0 || stat(pszPath, &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    close(fd);  // the holder before removed it: not the lock any more
    *pError = "the lock file was replaced";
    return Result::kHeld;
  }
  path_ = pszPath;
  handle_ = fd;
  return Result::kLocked;
}
