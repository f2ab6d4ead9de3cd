// Listing one directory: every entry but "." and "..", in the order the
// file system gives, with its size and its last-write date and time in DOS
// form (local time).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DirListEntry {
  std::string name;
  bool fDirectory;
  uint64_t cbSize;  // 0 for a directory
  uint16_t wDate;   // DOS date, local
  uint16_t wTime;   // DOS time, local
  uint16_t wAttributes;  // POSIX: low bits of the file mode; Windows: the file attributes
};

// Names that a listing keeps; null keeps every name.
using DirNameFilter = bool (*)(const char* pszName, const void* pContext);

// Appends the entries of pszDir ("" is the current directory) to *pEntries:
// those whose names pfnKeep(name, pContext) keeps, so that no other entry is
// looked at further. False when the directory cannot be read.
bool ListDirectory(const std::string& dir, std::vector<DirListEntry>* pEntries, DirNameFilter pfnKeep = nullptr,
                   const void* pContext = nullptr);
