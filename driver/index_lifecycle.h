// The index file as a whole: opening it while others may hold it, the
// up-to-date check, the build, and the verbose dump.
#pragma once

#include <cstdint>
#include <cstdio>

#include "index/index_format.h"

// Opens the index through the share modes, retrying OpenAttempts times a
// second apart while another program holds it (EACCES). Null on failure.
FILE* OpenIndex(const char* pszPath, const char* pszMode, uint16_t wShareFlag);

// True when the existing index matches the configuration.
bool IsIndexUpToDate();
// Writes a new index: provisional header, descriptors, every file's sections,
// then the real header and the completed descriptors. Ends the run on failure.
void BuildIndex();
// Lists the index header and descriptors (verbose mode).
bool ShowIndexInfo();
void ShowDescLine(const NodelistDesc* pndl, const char* pszText);
