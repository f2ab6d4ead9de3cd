#include "util/platform/dir_find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/memory.h"
#include "util/char_tables.h"
#include "util/dos_datetime.h"
#include "util/platform/case_path.h"

// A running search: the matching entries in byte order of their names.
struct DirFindContext {
  struct Entry {
    std::string name;
    bool fDirectory;
    uint64_t cbSize;
    long long mtime;
    uint16_t wMode;
  };
  std::vector<Entry> entries;
  size_t next = 0;
};

namespace {

// "?" matches one character, "*" any run; letters compare through UpperMap.
bool MatchPattern(const char* pat, const char* name) {
  const char* starPat = nullptr;
  const char* starName = nullptr;
  while (*name != '\0') {
    if (*pat == '*') {
      starPat = ++pat;
      starName = name;
    } else if (*pat != '\0' && (*pat == '?' || UpperChar(*pat) == UpperChar(*name))) {
      ++pat;
      ++name;
    } else if (starPat != nullptr) {
      pat = starPat;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pat == '*') ++pat;
  return *pat == '\0';
}

void Release(DirFindRecord* pRecord) {
  if (pRecord->pContext != nullptr) {
    pRecord->pContext->~DirFindContext();
    MemFree(pRecord->pContext);
    pRecord->pContext = nullptr;
  }
}

void FillFromContext(DirFindRecord* pRecord) {
  const DirFindContext::Entry& e = pRecord->pContext->entries[pRecord->pContext->next++];
  DirEntryData data{e.name.c_str(), e.fDirectory, e.cbSize, e.mtime, e.wMode};
  FillDirFindRecord(pRecord, &data);
}

}  // namespace

uint16_t DirFindFirst(const char* pszPattern, DirFindRecord* pRecord) {
  if (pRecord == nullptr) return 0;
  std::memset(pRecord, 0, sizeof *pRecord);
  if (pszPattern == nullptr) return 0;

  void* block = MemAlloc(sizeof(DirFindContext), MEM_ZERO);
  if (block == nullptr) return 0;
  auto* ctx = new (block) DirFindContext();

  const std::string pattern(pszPattern);
  const size_t slash = pattern.find_last_of("/\\");
  std::string dir = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
  const std::string last = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  dir = dir.empty() ? std::string() : ResolveCasePath(dir.c_str());
  if (!dir.empty() && dir.back() != '/') dir += '/';

  if (DIR* d = opendir(dir.empty() ? "." : dir.c_str())) {
    while (const dirent* de = readdir(d)) {
      if (std::strcmp(de->d_name, ".") == 0 || std::strcmp(de->d_name, "..") == 0) continue;
      if (!MatchPattern(last.c_str(), de->d_name)) continue;
      struct stat st {};
      if (stat((dir + de->d_name).c_str(), &st) != 0) continue;
      const bool fDir = S_ISDIR(st.st_mode);
      ctx->entries.push_back({de->d_name, fDir, fDir ? 0 : static_cast<uint64_t>(st.st_size),
                              static_cast<long long>(st.st_mtime),
                              static_cast<uint16_t>(st.st_mode & 0xFFFF)});
    }
    closedir(d);
  }
  std::sort(ctx->entries.begin(), ctx->entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });

  pRecord->pContext = ctx;
  if (ctx->entries.empty()) {
    Release(pRecord);
    return 0;
  }
  FillFromContext(pRecord);
  return 1;
}

uint16_t DirFindNext(DirFindRecord* pRecord) {
  if (pRecord == nullptr || pRecord->pContext == nullptr) return 0;
  if (pRecord->pContext->next >= pRecord->pContext->entries.size()) {
    Release(pRecord);
    return 0;
  }
  FillFromContext(pRecord);
  return 1;
}

void DirFindClose(DirFindRecord* pRecord) {
  if (pRecord != nullptr) Release(pRecord);
}

void FillDirFindRecord(DirFindRecord* pRecord, const DirEntryData* pEntry) {
  pRecord->cbSizeFull = pEntry->cbSize;
  pRecord->cbSize = static_cast<uint32_t>(pEntry->cbSize);
  pRecord->wAttributes = pEntry->wMode;
  std::memset(pRecord->szName, 0, sizeof pRecord->szName);
  std::strncpy(pRecord->szName, pEntry->pszName, PATH_SIZE - 1);
  TimeToDosDateTime(static_cast<time_t>(pEntry->mtime), &pRecord->wDate, &pRecord->wTime);
}
