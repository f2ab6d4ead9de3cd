#include "util/platform/shared_open.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "util/platform/case_path.h"

namespace {

// The name of the wait notice of the file at pszPath: a named event in the
// session's namespace, named after the file's full path in its long form and
// upper-cased, as the file system compares names, so that every spelling of
// the path finds the same notice. A name may not hold a backslash and has a
// limited length: the path is hashed (FNV-1a, 64 bits). Empty when the path
// cannot be made full.
std::wstring NoticeName(const char* pszPath) {
  const DWORD cchFullA = GetFullPathNameA(pszPath, 0, nullptr, nullptr);
  if (cchFullA == 0) return {};
  std::string full(cchFullA, '\0');
  const DWORD cchA = GetFullPathNameA(pszPath, cchFullA, full.data(), nullptr);
  if (cchA == 0 || cchA >= cchFullA) return {};
  full.resize(cchA);
  const int cchWide = MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(full.size()), nullptr, 0);
  if (cchWide <= 0) return {};
  std::wstring wide(static_cast<size_t>(cchWide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(full.size()), wide.data(), cchWide);
  // A short (8.3) component of an existing file becomes its long name.
  const DWORD cchLong = GetLongPathNameW(wide.c_str(), nullptr, 0);
  if (cchLong != 0) {
    std::wstring longPath(cchLong, L'\0');
    const DWORD cch = GetLongPathNameW(wide.c_str(), longPath.data(), cchLong);
    if (cch != 0 && cch < cchLong) {
      longPath.resize(cch);
      wide = std::move(longPath);
    }
  }
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  uint64_t hash = 14695981039346656037ULL;
  for (const wchar_t ch : wide) {
    hash ^= static_cast<uint16_t>(ch);
    hash *= 1099511628211ULL;
  }
  std::wstring name = L"Local\\zeduzuv-index-wait-";
  for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789ABCDEF"[(hash >> shift) & 0xF];
  return name;
}

// True when a writer's wait notice stands on the file at pszPath.
bool HasWaitNotice(const char* pszPath) {
  const std::wstring name = NoticeName(pszPath);
  if (name.empty()) return false;
  const HANDLE h = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
  if (h != nullptr) {
    CloseHandle(h);
    return true;
  }
  // The event of a writer that runs as another user is there all the same.
  return GetLastError() == ERROR_ACCESS_DENIED;
}

FILE* OpenSharedAs(const char* pszGiven, const char* pszMode, uint16_t wShareFlag, const char* pszCreateName) {
  if (pszGiven == nullptr || pszMode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  const std::string path = ResolveCasePath(pszGiven, pszCreateName);
  const char* pszPath = path.c_str();
  int flags = 0;
  switch (pszMode[0]) {
    case 'r': flags = _O_RDONLY; break;
    case 'w': flags = _O_WRONLY | _O_CREAT | _O_TRUNC; break;
    case 'a': flags = _O_WRONLY | _O_CREAT | _O_APPEND; break;
    default: errno = EINVAL; return nullptr;
  }
  // "+" right after the access letter or after a "t" or "b" there.
  const bool fPlus = pszMode[1] == '+' ||
                     ((pszMode[1] == 't' || pszMode[1] == 'b') && pszMode[2] == '+');
  bool fBinary = pszMode[1] == 'b' || (pszMode[1] == '+' && pszMode[2] == 'b');
  if (fPlus) flags = (flags & ~(_O_RDONLY | _O_WRONLY)) | _O_RDWR;
  // Reading is always binary: the DOS text reader translates line ends
  // itself and counts raw byte offsets. Text written without "b" gets CR LF.
  const bool fReadOnly = pszMode[0] == 'r' && !fPlus;
  if (fReadOnly || fBinary) fBinary = true;
  flags |= (fBinary ? _O_BINARY : _O_TEXT) | _O_NOINHERIT;

  // A directory is no file to read; Windows would only say "access denied".
  const DWORD attributes = GetFileAttributesA(pszPath);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
    return nullptr;
  }

  int share = _SH_DENYNO;
  if (wShareFlag == SH_DENYRW) share = _SH_DENYRW;
  else if (wShareFlag == SH_DENYWR) share = _SH_DENYWR;

  // A reader steps aside for a writer that waits for the file: before the
  // open, so as not to hold the file in the writer's way even for a moment,
  // and after it, for a notice posted in between.
  const bool fYields = fReadOnly && wShareFlag == SH_DENYWR;
  if (fYields && HasWaitNotice(pszPath)) {
    _doserrno = ERROR_LOCK_VIOLATION;
    errno = EACCES;
    return nullptr;
  }

  // A sharing conflict gives EACCES, as the retries of the callers expect.
  int fd = -1;
  const errno_t err = _sopen_s(&fd, pszPath, flags, share, _S_IREAD | _S_IWRITE);
  if (err != 0 || fd < 0) {
    errno = err != 0 ? err : EACCES;
    return nullptr;
  }
  if (fYields && HasWaitNotice(pszPath)) {
    _close(fd);
    _doserrno = ERROR_LOCK_VIOLATION;
    errno = EACCES;
    return nullptr;
  }

  std::string mode(1, pszMode[0]);
  if (fPlus) mode += '+';
  mode += fBinary ? 'b' : 't';
  FILE* pfile = _fdopen(fd, mode.c_str());
  if (pfile == nullptr) {
    const int saved = errno;
    _close(fd);
    errno = saved;
    return nullptr;
  }
  return pfile;
}

}  // namespace

FILE* OpenShared(const char* pszPath, const char* pszMode, uint16_t wShareFlag) {
  return OpenSharedAs(pszPath, pszMode, wShareFlag, nullptr);
}

FILE* OpenShared(const char* pszPath, const char* pszMode, uint16_t wShareFlag, bool* pfShareConflict,
                 const char* pszCreateName) {
  _doserrno = 0;
  FILE* pfile = OpenSharedAs(pszPath, pszMode, wShareFlag, pszCreateName);
  // The C runtime gives a sharing violation and a refused permission alike
  // as EACCES; the system's own error code, which it keeps, tells them apart.
  if (pfShareConflict != nullptr) {
    const unsigned long dos = _doserrno;
    *pfShareConflict = pfile == nullptr && errno == EACCES &&
                       (dos == ERROR_SHARING_VIOLATION || dos == ERROR_LOCK_VIOLATION || dos == 0);
  }
  return pfile;
}

void WaitNotice::Post(const char* pszPath) {
  if (handle_ != -1 || pszPath == nullptr) return;
  const int saved = errno;
  const DWORD savedError = GetLastError();
  const std::wstring name = NoticeName(ResolveCasePath(pszPath).c_str());
  // Another writer's notice may stand already: ours keeps the event alive
  // as long as we wait too.
  const HANDLE h = name.empty() ? nullptr : CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  if (h != nullptr) handle_ = reinterpret_cast<intptr_t>(h);
  SetLastError(savedError);
  errno = saved;
}

void WaitNotice::Withdraw() {
  if (handle_ == -1) return;
  const int saved = errno;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
  errno = saved;
}
