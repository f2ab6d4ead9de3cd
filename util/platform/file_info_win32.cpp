#include "util/platform/file_info.h"

#include <errno.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "util/platform/case_path.h"
#include "util/platform/dos_file_time_win32.h"

namespace {

bool FromHandle(HANDLE h, FileInfo* pInfo) {
  BY_HANDLE_FILE_INFORMATION info {};
  if (!GetFileInformationByHandle(h, &info)) return false;
  pInfo->fRegular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                    GetFileType(h) == FILE_TYPE_DISK;
  pInfo->cbSize = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // 100-nanosecond steps since 1601, made seconds since 1970 as on POSIX.
  const uint64_t ticks =
      (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
  pInfo->mtimeSeconds = static_cast<int64_t>(ticks / 10000000u) - kFileTimeSecondsTo1970;
  pInfo->mtimeNanoseconds = static_cast<int64_t>(ticks % 10000000u) * 100;
  pInfo->device = info.dwVolumeSerialNumber;
  pInfo->inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace

bool GetFileInfo(const char* pszPath, FileInfo* pInfo) {
  if (pszPath == nullptr || pInfo == nullptr) return false;
  const std::string path = ResolveCasePath(pszPath);
  // Neither read nor write access is needed to read the attributes.
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Out of handles is no answer about the file; anything else counts as not there.
    errno = GetLastError() == ERROR_TOO_MANY_OPEN_FILES ? EMFILE : ENOENT;
    return false;
  }
  const bool fOk = FromHandle(h, pInfo);
  CloseHandle(h);
  return fOk;
}

bool GetOpenFileInfo(FILE* pfile, FileInfo* pInfo) {
  if (pfile == nullptr || pInfo == nullptr) return false;
  const intptr_t h = _get_osfhandle(_fileno(pfile));
  if (h == -1) return false;
  return FromHandle(reinterpret_cast<HANDLE>(h), pInfo);
}
