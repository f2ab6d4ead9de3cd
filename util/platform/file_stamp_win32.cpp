#include "util/platform/file_stamp.h"

#include <windows.h>

#include "util/platform/dos_file_time_win32.h"

bool GetFileStamp(const char* pszPath, uint64_t* pcbSize, uint16_t* pwDate, uint16_t* pwTime) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (pszPath == nullptr || !GetFileAttributesExA(pszPath, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  *pcbSize = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  FileTimeToDosStamp(data.ftLastWriteTime, pwDate, pwTime);
  return true;
}
