// The tool sees the file system as case-insensitive: every path it opens,
// tests or searches is resolved component by component against the disk.
#pragma once

#include <string>

// Each component becomes the exact name when it exists, otherwise the first
// directory entry (in byte order of names) that equals it after upper-casing
// through UpperMap; components with no match stay as given.
std::string ResolveCasePath(const char* pszPath);

// True when something exists at the (case-resolved) path.
bool PathExists(const char* pszPath);
