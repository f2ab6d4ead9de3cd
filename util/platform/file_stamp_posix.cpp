#include "util/platform/file_stamp.h"

#include <sys/stat.h>

#include "util/platform/dos_file_time.h"

bool GetFileStamp(const char* pszPath, uint64_t* pcbSize, uint16_t* pwDate, uint16_t* pwTime) {
  struct stat st {};
  if (pszPath == nullptr || stat(pszPath, &st) != 0 || S_ISDIR(st.st_mode) || st.st_size < 0) return false;
  *pcbSize = static_cast<uint64_t>(st.st_size);
  // As the directory listing packs it.
  TimeToDosDateTime(st.st_mtime, pwDate, pwTime);
  return true;
}
