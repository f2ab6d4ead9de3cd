// The index file as a whole: opening it while others may hold it, the
// up-to-date check, the build, and the verbose dump.
#pragma once

#include <cstdint>
#include <cstdio>

#include "compiler/compiler_state.h"
#include "config/config_state.h"
#include "driver/index_settings.h"
#include "index/index_format.h"

// Opens the index through the share modes, retrying OpenAttempts times a
// second apart while another program holds it (a share conflict; a refused
// permission is final at once). Null on failure, errno telling why.
FILE* OpenIndex(Console& con, IndexSettings& Index, const char* pszMode, uint16_t wShareFlag);

// True when the existing index matches the configuration and is complete:
// its sections lie one after another up to the end of the file, and its
// hash counts add up to its node counts.
bool IsIndexUpToDate(Console& con, IndexSettings& Index);
// Holds the index exclusively, chooses the files again and, unless fForced,
// returns false when the index turns out to be up to date after all.
// Otherwise opens every input, cuts the index and writes it: provisional
// header, descriptors, every file's sections, the completed descriptors and
// last the real header, each on the disk before the next. Ends the run on failure.
bool BuildIndex(IndexSettings& Index, ConfigState& cfg, CompilerState& cs, bool fForced);
// Lists the index header and descriptors (verbose mode).
bool ShowIndexInfo(Console& con, IndexSettings& Index);
void ShowDescLine(Console& con, const NodelistDesc* pndl, const char* pszText);
