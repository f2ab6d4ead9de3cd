// The characters that end a folder in a path: "/", and on Windows "\" too;
// and the name of a file without its folder.
#pragma once

#include <string>

#ifdef _WIN32
constexpr const char* kPathSeparators = "/\\";
#else
constexpr const char* kPathSeparators = "/";
#endif

// The last part of a path: the file's name.
inline std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of(kPathSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
