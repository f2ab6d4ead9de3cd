#include "util/platform/full_path.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "util/messages.h"
#include "util/path_ops.h"

namespace {

constexpr size_t kMaxFullPath = 258;  // characters of a completed path

bool IsSeparator(char ch) { return ch == '/' || ch == '\\'; }

struct ProgramPathCache {
  char szPath[PATH_SIZE] = {};
};
ProgramPathCache g_programPath;

// The absolute form of psz, whatever its length; false when there is none.
bool CompletePath(const char* psz, std::string* pResult) {
  if (psz == nullptr || psz[0] == '\0') return false;
  // A drive-letter prefix has no meaning here.
  if (psz[1] == ':' && ((psz[0] >= 'A' && psz[0] <= 'Z') || (psz[0] >= 'a' && psz[0] <= 'z'))) return false;

  std::string joined;
  if (!IsSeparator(psz[0])) {
    char szCwd[PATH_MAX];
    if (getcwd(szCwd, sizeof szCwd) == nullptr) return 0;
    joined = szCwd;
    joined += '/';
  }
  joined += psz;

  // Resolve "." and ".." lexically; collapse repeated separators.
  std::vector<std::string> parts;
  std::string part;
  const bool fTrailingSeparator = IsSeparator(joined.back());
  for (size_t i = 0; i <= joined.size(); ++i) {
    if (i == joined.size() || IsSeparator(joined[i])) {
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    } else {
      part += joined[i];
    }
  }
  std::string& result = *pResult;
  result.assign(1, '/');
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) result += '/';
    result += parts[i];
  }
  if (fTrailingSeparator && !parts.empty()) result += '/';
  return true;
}

}  // namespace

int GetFullPath(char* pszDest, const char* psz) {
  std::string result;
  if (pszDest == nullptr || !CompletePath(psz, &result) || result.size() > kMaxFullPath) return 0;
  std::memcpy(pszDest, result.c_str(), result.size() + 1);
  return 1;
}

bool IsFullPathTooLong(const char* psz) {
  std::string result;
  return CompletePath(psz, &result) && result.size() > kMaxFullPath;
}

int GetProgramPath(char* pszDest) {
  if (g_programPath.szPath[0] == '\0') {
    char szExe[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", szExe, PATH_MAX);
    if (n <= 0 || n >= PATH_SIZE) return 0;
    szExe[n] = '\0';
    if (!GetFullPath(g_programPath.szPath, szExe)) {
      g_programPath.szPath[0] = '\0';
      return 0;
    }
  }
  if (pszDest != nullptr) std::memcpy(pszDest, g_programPath.szPath, PATH_SIZE);
  return 1;
}

void ResetProgramPathCache() { g_programPath = ProgramPathCache{}; }
