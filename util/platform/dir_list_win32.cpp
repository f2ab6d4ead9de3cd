#include "util/platform/dir_list.h"

#include <windows.h>

#include <cstring>

#include "util/platform/dos_file_time_win32.h"

bool ListDirectory(const std::string& dir, std::vector<DirListEntry>* pEntries, DirNameFilter pfnKeep,
                   const void* pContext) {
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
    if (pfnKeep != nullptr && !pfnKeep(fd.cFileName, pContext)) continue;
    DirListEntry e{};
    e.name = fd.cFileName;
    e.fDirectory = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.cbSize = e.fDirectory ? 0 : (uint64_t{fd.nFileSizeHigh} << 32) | fd.nFileSizeLow;
    FileTimeToDosStamp(fd.ftLastWriteTime, &e.wDate, &e.wTime);
    e.wAttributes = static_cast<uint16_t>(fd.dwFileAttributes & 0xFFFF);
    pEntries->push_back(std::move(e));
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return true;
}
