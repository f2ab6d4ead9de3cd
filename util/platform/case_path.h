// The tool sees the file system as case-insensitive. Where the file system
// tells letter case apart (POSIX), every path it opens, tests or searches is
// resolved component by component against the disk; where it does not
// (Windows), a path is used as given.
#pragma once

#include <string>

// POSIX: each component becomes the exact name when it exists, otherwise the first
// directory entry (in byte order of names) that equals it after upper-casing
// through UpperMap; components with no match stay as given. A last component
// with no match in any letter case becomes pszCreateName, the spelling a new
// file takes, when that equals it after upper-casing. Windows: the path
// unchanged (the file system itself keeps the written spelling). pErr, when
// given, receives the error number of a folder on the way that exists but
// could not be read (no descriptor left, no permission), or 0: the path is
// then only partly resolved.
std::string ResolveCasePath(const char* pszPath, const char* pszCreateName = nullptr, int* pErr = nullptr);

// True when something exists at the (case-resolved) path.
bool PathExists(const char* pszPath);
