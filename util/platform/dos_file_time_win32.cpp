#include "util/platform/dos_file_time.h"
#include "util/platform/dos_file_time_win32.h"

void FileTimeToDosStamp(const FILETIME& ftWrite, uint16_t* pwDate, uint16_t* pwTime) {
  FILETIME local;
  SYSTEMTIME st;
  WORD wDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01 00:00:00
  WORD wTime = 0;
  if (FileTimeToLocalFileTime(&ftWrite, &local) && FileTimeToSystemTime(&local, &st) && st.wYear >= 1980) {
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
}

void TimeToDosDateTime(time_t t, uint16_t* pwDate, uint16_t* pwTime) {
  const int64_t ticks = (static_cast<int64_t>(t) + kFileTimeSecondsTo1970) * 10000000LL;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  FileTimeToDosStamp(ft, pwDate, pwTime);
}
