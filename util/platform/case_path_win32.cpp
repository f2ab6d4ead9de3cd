#include "util/platform/case_path.h"

#include <windows.h>

#include <string>

// The file system already ignores letter case: a path is used as given.
std::string ResolveCasePath(const char* pszPath) {
  return pszPath == nullptr ? std::string() : std::string(pszPath);
}

bool PathExists(const char* pszPath) {
  if (pszPath == nullptr || pszPath[0] == '\0') return false;
  return GetFileAttributesA(pszPath) != INVALID_FILE_ATTRIBUTES;
}
