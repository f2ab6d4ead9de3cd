// NODELIST and POINTLIST lines: which file on disk each one means.
#pragma once

#include "index/index_format.h"

void CfgNodelist(const char* psz);
void CfgPointlist(const char* psz);

// Chooses the file (a fixed file, or the newest issue of a series), appends
// its descriptor to the descriptor list and counts it. Failures end the run.
NodelistDesc* AddNodelistFile(const char* psz, const char* pszType);

// Position of the last four characters of pszFile when they are a dot and
// three digits (and the name has at least five characters), or null.
const char* GetNumericExtension(const char* pszFile);
