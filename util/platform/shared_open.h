// Opening files with a share mode, so that other processes may read (but not
// write) a file we read, and may not open one we write at all.
// POSIX: the share modes are advisory locks (flock) that every copy of this
// program takes. Windows: the system's own share modes (_sopen_s), which
// bind every program.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr uint16_t SH_DENYRW = 16;  // nobody else may open the file
constexpr uint16_t SH_DENYWR = 32;  // others may open it for reading only

// Opens path with an fopen-style mode ("r", "w", "a", optional "+", "t" or
// "b") under the share flag. Returns null on failure with errno set; a share
// conflict gives EACCES, a directory EISDIR. Letter case of the path is
// resolved against the disk. Reading is binary on every platform (the DOS
// text reader does the text handling); text written on Windows gets CR LF.
// Opening never waits: a pipe without a writer opens at once.
FILE* OpenShared(const char* pszPath, const char* pszMode, uint16_t wShareFlag);
// The same; *pfShareConflict tells whether a failure was a share conflict
// (another program's share mode or lock) rather than, say, a permission the
// file system refuses. Where the platform gives both as one error, both count.
// A file that does not exist in any letter case is created under
// pszCreateName when given, the spelling the user wrote (see ResolveCasePath).
FILE* OpenShared(const char* pszPath, const char* pszMode, uint16_t wShareFlag, bool* pfShareConflict,
                 const char* pszCreateName = nullptr);
