#include "util/platform/dir_list.h"

#include <windows.h>

#include <cstring>

bool ListDirectory(const std::string& dir, std::vector<DirListEntry>* pEntries) {
  std::string pattern = dir;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':') {
    pattern += '\\';
  }
  pattern += '*';
  WIN32_FIND_DATAA fd;
  const HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    if (std::strcmp(fd.cFileName, ".") == 0 || std::strcmp(fd.cFileName, "..") == 0) continue;
    DirListEntry e{};
    e.name = fd.cFileName;
    e.fDirectory = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.cbSize = e.fDirectory ? 0 : (uint64_t{fd.nFileSizeHigh} << 32) | fd.nFileSizeLow;
    // The date as "dir" shows it: the UTC write time moved by the current
    // offset from UTC, then packed; clamped to the DOS range as on POSIX.
    FILETIME local;
    SYSTEMTIME st;
    WORD wDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01 00:00:00
    WORD wTime = 0;
    if (FileTimeToLocalFileTime(&fd.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &st) &&
        st.wYear >= 1980) {
      if (st.wYear > 2107) {
        wDate = (127 << 9) | (12 << 5) | 31;  // 2107-12-31 23:59:58
        wTime = (23 << 11) | (59 << 5) | 29;
      } else if (!FileTimeToDosDateTime(&local, &wDate, &wTime)) {
        wDate = (0 << 9) | (1 << 5) | 1;
        wTime = 0;
      }
    }
    e.wDate = wDate;
    e.wTime = wTime;
    e.wAttributes = static_cast<uint16_t>(fd.dwFileAttributes & 0xFFFF);
    pEntries->push_back(std::move(e));
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return true;
}
