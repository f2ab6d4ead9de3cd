#include "util/platform/full_path.h"

#include <cstring>
#include <string>

#include "util/messages.h"

namespace {

constexpr size_t kMaxFullPath = 258;  // characters of a completed path

struct ProgramPathCache {
  char szPath[PATH_SIZE] = {};
};
ProgramPathCache g_programPath;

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
  if (g_programPath.szPath[0] == '\0') {
    std::string exe;
    if (!ReadProgramFilePath(&exe) || exe.size() >= PATH_SIZE) return 0;
    if (!GetFullPath(g_programPath.szPath, exe.c_str())) {
      g_programPath.szPath[0] = '\0';
      return 0;
    }
  }
  if (pszDest != nullptr) std::memcpy(pszDest, g_programPath.szPath, PATH_SIZE);
  return 1;
}

void ResetProgramPathCache() { g_programPath = ProgramPathCache{}; }
