// The tool sees the file system as case-insensitive. Where the file system
// tells letter case apart (POSIX), every path it opens, tests or searches is
// resolved component by component against the disk; where it does not
// (Windows), a path is used as given.
#pragma once

#include <string>

// POSIX: each component becomes the exact name when it exists, otherwise the first
// directory entry (in byte order of names) that equals it after upper-casing
// through UpperMap; components with no match stay as given. Windows: the path
// unchanged.
std::string ResolveCasePath(const char* pszPath);

// True when something exists at the (case-resolved) path.
bool PathExists(const char* pszPath);
