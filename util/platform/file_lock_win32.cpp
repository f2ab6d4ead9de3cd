#include "util/platform/file_lock.h"

#include <windows.h>

#include <string>

FileLock::~FileLock() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

FileLock::Result FileLock::TryLock(const char* pszPath, std::string* pError) {
  if (handle_ != -1) return Result::kLocked;
  HANDLE file = CreateFileA(pszPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    *pError = "Windows error " + std::to_string(error);
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) return Result::kNoPermission;
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? Result::kHeld : Result::kFailed;
  }
  OVERLAPPED overlapped {};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &overlapped)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    *pError = "Windows error " + std::to_string(error);
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Result::kHeld : Result::kFailed;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return Result::kLocked;
}
