#include "util/dir_find.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/memory.h"
#include "support/char_tables.h"
#include "util/platform/case_path.h"
#include "util/platform/dir_list.h"

// A running search: the matching entries in byte order of their names.
struct DirFindContext {
  std::vector<DirListEntry> entries;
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
  const DirListEntry& e = pRecord->pContext->entries[pRecord->pContext->next++];
  DirEntryData data{e.name.c_str(), e.fDirectory, e.cbSize, e.wDate, e.wTime, e.wAttributes};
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
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';

  // Only the names that match are looked at (their size and date).
  ListDirectory(dir, &ctx->entries, [](const char* pszName, const void* pPattern) {
    return MatchPattern(static_cast<const char*>(pPattern), pszName);
  }, last.c_str());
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
  pRecord->wAttributes = pEntry->wAttributes;
  std::memset(pRecord->szName, 0, sizeof pRecord->szName);
  std::strncpy(pRecord->szName, pEntry->pszName, PATH_SIZE - 1);
  pRecord->wDate = pEntry->wDate;
  pRecord->wTime = pEntry->wTime;
}
