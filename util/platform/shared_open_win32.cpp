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
