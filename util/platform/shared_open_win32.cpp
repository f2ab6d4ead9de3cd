#include "util/platform/shared_open.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "util/platform/case_path.h"

namespace {

// The byte of the wait notice: beyond any file that we write.
constexpr uint64_t kNoticeByte = uint64_t{1} << 62;

OVERLAPPED NoticePlace() {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(kNoticeByte);
  place.OffsetHigh = static_cast<DWORD>(kNoticeByte >> 32);
  return place;
}

// True when a writer's wait notice stands on the open file.
bool HasWaitNotice(int fd) {
  const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED place = NoticePlace();
  if (LockFileEx(h, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) {
    place = NoticePlace();
    UnlockFileEx(h, 0, 1, 0, &place);
    return false;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION;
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

  // A sharing conflict gives EACCES, as the retries of the callers expect.
  int fd = -1;
  const errno_t err = _sopen_s(&fd, pszPath, flags, share, _S_IREAD | _S_IWRITE);
  if (err != 0 || fd < 0) {
    errno = err != 0 ? err : EACCES;
    return nullptr;
  }
  // A reader steps aside for a writer that waits for the file.
  if (fReadOnly && wShareFlag == SH_DENYWR && HasWaitNotice(fd)) {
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
  const std::string path = ResolveCasePath(pszPath);
  // Read access only, sharing everything: the readers' opens stay possible.
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    OVERLAPPED place = NoticePlace();
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) {
      handle_ = reinterpret_cast<intptr_t>(h);
    } else {
      CloseHandle(h);
    }
  }
  errno = saved;
}

// An open handle of ours would refuse the writer's own deny-all open.
void WaitNotice::BeforeAttempt() { Withdraw(); }

void WaitNotice::Withdraw() {
  if (handle_ == -1) return;
  const int saved = errno;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
  errno = saved;
}
