#include "util/platform/random_access_file.h"

#include <windows.h>

#include <cerrno>

namespace {

HANDLE AsHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

int ErrnoOf(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

}  // namespace

bool RandomAccessFile::Open(const char* pszPath) {
  Close();
  const HANDLE h = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return false;
  }
  // Only a file on a disk: a pipe or a device could be read without end.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    errno = EINVAL;
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  return true;
}

void RandomAccessFile::Close() {
  if (handle_ != kClosed) CloseHandle(AsHandle(handle_));
  handle_ = kClosed;
}

bool RandomAccessFile::Size(uint64_t* pcb) const {
  LARGE_INTEGER size;
  if (handle_ == kClosed || !GetFileSizeEx(AsHandle(handle_), &size) || size.QuadPart < 0) return false;
  *pcb = static_cast<uint64_t>(size.QuadPart);
  return true;
}

long long RandomAccessFile::ReadAt(uint64_t off, void* p, size_t cb) const {
  if (handle_ == kClosed) return -1;
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(off & 0xFFFFFFFFu);
  ov.OffsetHigh = static_cast<DWORD>(off >> 32);
  const DWORD cbWant = cb > 0x40000000u ? 0x40000000u : static_cast<DWORD>(cb);
  DWORD cbRead = 0;
  if (!ReadFile(AsHandle(handle_), p, cbWant, &cbRead, &ov)) {
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return static_cast<long long>(cbRead);
}
