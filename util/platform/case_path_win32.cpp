#include "util/platform/case_path.h"

#include <windows.h>

#include <string>

#include "support/char_tables.h"

namespace {

bool EqualFolded(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

// The file system already ignores letter case: a path is used as given, but
// for the spelling of a file that does not exist yet.
std::string ResolveCasePath(const char* pszPath, const char* pszCreateName, int* pErr) {
  if (pErr != nullptr) *pErr = 0;
  if (pszPath == nullptr) return std::string();
  std::string path(pszPath);
  if (pszCreateName == nullptr || GetFileAttributesA(pszPath) != INVALID_FILE_ATTRIBUTES) return path;
  const size_t last = path.find_last_of("/\\") + 1;  // 0 when there is no separator
  if (EqualFolded(path.substr(last), pszCreateName)) path.replace(last, std::string::npos, pszCreateName);
  return path;
}

bool PathExists(const char* pszPath) {
  if (pszPath == nullptr || pszPath[0] == '\0') return false;
  return GetFileAttributesA(pszPath) != INVALID_FILE_ATTRIBUTES;
}
