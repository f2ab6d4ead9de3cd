#include "util/platform/case_path.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <string>

#include "support/char_tables.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool EqualFolded(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// The entry of dir that matches name without regard to case (first in byte
// order of names), or name itself when there is none. A folder that exists
// but cannot be read (no descriptor left, no permission) leaves its error
// number in *pErr.
std::string MatchComponent(const std::string& dir, const std::string& name, int* pErr) {
  std::string best;
  bool fFound = false;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) {
    if (errno != ENOENT && errno != ENOTDIR) *pErr = errno;
    return name;
  }
  while (const dirent* e = readdir(d)) {
    if (!EqualFolded(name, e->d_name)) continue;
    if (!fFound || std::string(e->d_name) < best) {
      best = e->d_name;
      fFound = true;
    }
  }
  closedir(d);
  return fFound ? best : name;
}

}  // namespace

std::string ResolveCasePath(const char* pszPath, const char* pszCreateName, int* pErr) {
  int unused = 0;
  if (pErr == nullptr) pErr = &unused;
  *pErr = 0;
  if (pszPath == nullptr) return std::string();
  const std::string path(pszPath);
  // A path that exists as written, with no separator the walk below would
  // rewrite, resolves to itself: one look-up instead of one per component.
  if (path.find('\\') == std::string::npos && path.find("//") == std::string::npos && Exists(path)) {
    return path;
  }
  std::string result;
  std::string dirForSearch;  // "" means the current directory
  size_t i = 0;
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
    result.push_back('/');
    dirForSearch.push_back('/');
    i = 1;
  }
  bool fResolving = true;  // stop searching once a component does not exist
  while (i <= path.size()) {
    size_t j = i;
    while (j < path.size() && path[j] != '/' && path[j] != '\\') ++j;
    std::string comp = path.substr(i, j - i);
    const bool fLast = j >= path.size();
    if (!comp.empty()) {
      if (fResolving && comp != "." && comp != "..") {
        const std::string exact = result + comp;
        if (!Exists(exact)) {
          comp = MatchComponent(dirForSearch, comp, pErr);
          if (!Exists(result + comp)) {
            fResolving = false;
            if (fLast && pszCreateName != nullptr && EqualFolded(comp, pszCreateName)) comp = pszCreateName;
          }
        }
      }
      result += comp;
      dirForSearch = result;
    }
    if (!fLast) {
      if (!result.empty() && result.back() != '/') result += '/';
      dirForSearch = result;
    }
    i = j + 1;
  }
  return result;
}

bool PathExists(const char* pszPath) {
  struct stat st {};
  return stat(ResolveCasePath(pszPath).c_str(), &st) == 0;
}
