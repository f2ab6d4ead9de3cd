#include "util/platform/full_path.h"

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

namespace {

bool IsSeparator(char ch) { return ch == '/' || ch == '\\'; }

}  // namespace

bool MakeAbsolutePath(const char* psz, std::string* pResult) {
  if (psz == nullptr || psz[0] == '\0') return false;
  // A drive-letter prefix has no meaning here.
  if (psz[1] == ':' && ((psz[0] >= 'A' && psz[0] <= 'Z') || (psz[0] >= 'a' && psz[0] <= 'z'))) return false;

  std::string joined;
  if (!IsSeparator(psz[0])) {
    char szCwd[PATH_MAX];
    if (getcwd(szCwd, sizeof szCwd) == nullptr) return false;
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

bool ReadProgramFilePath(std::string* pResult) {
  char szExe[PATH_MAX + 1];
  const ssize_t n = readlink("/proc/self/exe", szExe, PATH_MAX);
  if (n <= 0) return false;
  pResult->assign(szExe, static_cast<size_t>(n));
  return true;
}
