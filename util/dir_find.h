// Directory search: the entries of a directory whose names match a pattern
// ("?" one character, "*" any run, letter case ignored), with size and
// last-write date and time in DOS form. Names are matched and ordered (byte
// order of names) here, the same on every platform; dir_list.h reads the
// directory itself.
#pragma once

#include <cstdint>

#include "util/messages.h"

struct DirFindContext;

struct DirFindRecord {
  uint16_t wAttributes;
  uint16_t wTime;  // DOS time, local
  uint16_t wDate;  // DOS date, local
  uint32_t cbSize; // low 32 bits; 0 for a directory
  uint64_t cbSizeFull; // the whole size, for the 2 GiB test
  char szName[PATH_SIZE];
  DirFindContext* pContext;
};

// Platform data of one entry.
struct DirEntryData {
  const char* pszName;
  bool fDirectory;
  uint64_t cbSize;
  uint16_t wDate;   // DOS date, local
  uint16_t wTime;   // DOS time, local
  uint16_t wAttributes;
};

// Starts a search; 1 and the first entry, or 0 when nothing matches.
uint16_t DirFindFirst(const char* pszPattern, DirFindRecord* pRecord);
// The next entry: 1, or 0 at the end (the search is then released).
uint16_t DirFindNext(DirFindRecord* pRecord);
// Ends a search early and releases it.
void DirFindClose(DirFindRecord* pRecord);
// Copies one entry into the record.
void FillDirFindRecord(DirFindRecord* pRecord, const DirEntryData* pEntry);
