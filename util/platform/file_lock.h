// A lock that one process at a time holds on a file: taken without
// waiting, held until the object goes or the process ends (a process that
// is killed lets it go too). POSIX removes the file when the lock is let go
// (a run that takes the lock of a file removed meanwhile tries again);
// Windows leaves it, since a file being removed there cannot be opened.
#pragma once

#include <cstdint>
#include <string>

class FileLock {
 public:
  enum class Result {
    kLocked,        // this process holds it now
    kHeld,          // another process holds it
    kNoPermission,  // the file cannot be made or opened: this user may not
    kFailed,        // anything else; *pError says what
  };

  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Makes the file when it is missing and tries once to lock it.
  Result TryLock(const char* pszPath, std::string* pError);

 private:
  std::string path_;
  intptr_t handle_ = -1;  // a descriptor or a HANDLE; -1 while none is open
};
