// Making what was written to a file durable, and cutting a file that is
// already open, for writers that must control what a crash can leave behind.
#pragma once

#include <cstdio>

// Writes out the stream's buffer and waits until the data is on the disk.
bool SyncFile(FILE* pfile);
// The same for the data and what reading it back needs (the file's length and
// where its blocks lie), without its times: over data already in place, one
// write to the disk less.
bool SyncFileData(FILE* pfile);

// Writes out the stream's buffer, cuts the file to length 0 and puts the
// stream at its start. False (errno set) on failure.
bool TruncateFile(FILE* pfile);
