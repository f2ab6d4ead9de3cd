#include "util/platform/dir_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "util/platform/dos_file_time.h"

bool ListDirectory(const std::string& dir, std::vector<DirListEntry>* pEntries, DirNameFilter pfnKeep,
                   const void* pContext) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  std::string prefix = dir;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  while (const dirent* de = readdir(d)) {
    if (std::strcmp(de->d_name, ".") == 0 || std::strcmp(de->d_name, "..") == 0) continue;
    if (pfnKeep != nullptr && !pfnKeep(de->d_name, pContext)) continue;
    struct stat st {};
    if (stat((prefix + de->d_name).c_str(), &st) != 0) continue;
    DirListEntry e{};
    e.name = de->d_name;
    e.fDirectory = S_ISDIR(st.st_mode);
    e.cbSize = e.fDirectory ? 0 : static_cast<uint64_t>(st.st_size);
    TimeToDosDateTime(st.st_mtime, &e.wDate, &e.wTime);
    e.wAttributes = static_cast<uint16_t>(st.st_mode & 0xFFFF);
    pEntries->push_back(std::move(e));
  }
  closedir(d);
  return true;
}
