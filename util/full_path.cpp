#include "util/full_path.h"

#include <cstring>
#include <string>

#include "util/messages.h"
#include "util/platform/full_path.h"

namespace {
constexpr size_t kMaxFullPath = 258;  // characters of a completed path
}  // namespace

int GetFullPath(char* pszDest, const char* psz) {
  std::string result;
  if (pszDest == nullptr || !MakeAbsolutePath(psz, &result) || result.size() > kMaxFullPath) return 0;
  std::memcpy(pszDest, result.c_str(), result.size() + 1);
  return 1;
}

bool IsFullPathTooLong(const char* psz) {
  std::string result;
  return MakeAbsolutePath(psz, &result) && result.size() > kMaxFullPath;
}

int GetProgramPath(char* pszDest) {
  std::string exe;
  char szPath[PATH_SIZE] = {};
  if (!ReadProgramFilePath(&exe) || exe.size() >= PATH_SIZE || !GetFullPath(szPath, exe.c_str())) return 0;
  if (pszDest != nullptr) std::memcpy(pszDest, szPath, PATH_SIZE);
  return 1;
}
