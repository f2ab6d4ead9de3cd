#include "util/platform/file_stamp.h"

#include <windows.h>

bool GetFileStamp(const char* pszPath, uint64_t* pcbSize, uint16_t* pwDate, uint16_t* pwTime) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (pszPath == nullptr || !GetFileAttributesExA(pszPath, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  *pcbSize = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  // As the directory listing packs it: local time, clamped to the DOS range.
  FILETIME local;
  SYSTEMTIME st;
  WORD wDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01 00:00:00
  WORD wTime = 0;
  if (FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &st) &&
      st.wYear >= 1980) {
    if (st.wYear > 2107) {
      wDate = (127 << 9) | (12 << 5) | 31;  // 2107-12-31 23:59:58
      wTime = (23 << 11) | (59 << 5) | 29;
    } else if (!FileTimeToDosDateTime(&local, &wDate, &wTime)) {
      wDate = (0 << 9) | (1 << 5) | 1;
      wTime = 0;
    }
  }
  *pwDate = wDate;
  *pwTime = wTime;
  return true;
}
