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

// Appends the entries of pszDir ("" is the current directory) to *pEntries.
// False when the directory cannot be read.
bool ListDirectory(const std::string& dir, std::vector<DirListEntry>* pEntries);
