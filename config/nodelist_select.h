// NODELIST and POINTLIST lines: which file on disk each one means.
#pragma once

#include "config/config_state.h"
#include "index/index_format.h"

void CfgNodelist(ConfigState& cfg, const char* psz);
void CfgPointlist(ConfigState& cfg, const char* psz);

// Chooses the file (a fixed file, or the newest issue of a series), appends
// its descriptor to the descriptor list and counts it. Failures end the run.
NodelistDesc* AddNodelistFile(ConfigState& cfg, const char* psz, const char* pszType);

// Position of the last four characters of pszFile when they are a dot and
// three digits (and the name has at least five characters), or null.
const char* GetNumericExtension(const char* pszFile);

// Chooses the file of every descriptor again, as its line did: a newer issue
// of a series may have arrived, or a file may have changed, since the
// configuration was read. Failures end the run with the same messages.
void RechooseListFiles(ConfigState& cfg);
