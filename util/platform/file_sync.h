// Making what was written to a file durable, and cutting a file that is
// already open, for writers that must control what a crash can leave behind.
#pragma once

#include <cstdio>

// Writes out the stream's buffer and waits until the data is on the disk.
bool SyncFile(FILE* pfile);
// Cuts the open file to length 0 and puts the stream at its start.
bool TruncateFile(FILE* pfile);
