#include "util/platform/file_info.h"

#include <errno.h>
#include <sys/stat.h>

#include <string>

#include "util/platform/case_path.h"

namespace {

void FromStat(const struct stat& st, FileInfo* pInfo) {
  pInfo->fRegular = S_ISREG(st.st_mode);
  pInfo->cbSize = st.st_size < 0 ? 0 : static_cast<uint64_t>(st.st_size);
  pInfo->mtimeSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  pInfo->mtimeNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  pInfo->device = static_cast<uint64_t>(st.st_dev);
  pInfo->inode = static_cast<uint64_t>(st.st_ino);
}

}  // namespace

bool GetFileInfo(const char* pszPath, FileInfo* pInfo) {
  if (pszPath == nullptr || pInfo == nullptr) return false;
  int dirErr = 0;
  const std::string path = ResolveCasePath(pszPath, nullptr, &dirErr);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (dirErr != 0) errno = dirErr;  // the name could not be looked up: say why
    return false;
  }
  FromStat(st, pInfo);
  return true;
}

bool GetOpenFileInfo(FILE* pfile, FileInfo* pInfo) {
  if (pfile == nullptr || pInfo == nullptr) return false;
  struct stat st {};
  if (fstat(fileno(pfile), &st) != 0) return false;
  FromStat(st, pInfo);
  return true;
}
