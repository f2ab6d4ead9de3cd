// Making paths absolute within the 260-byte path buffers, and the program's
// own path. The platform's completion is util/platform/full_path.h.
#pragma once

// Writes the absolute form of psz into pszDest (which may be psz itself) and
// returns 1, or returns 0 (pszDest unchanged) when it cannot be made: an empty
// path, a result of more than 258 characters, or (POSIX only) a drive-letter
// prefix. POSIX: both "\" and "/" separate and the result uses "/". Windows:
// the system's own completion (drive letters, UNC paths), the result uses "\".
int GetFullPath(char* pszDest, const char* psz);

// True when psz has an absolute form that is only too long for GetFullPath.
bool IsFullPathTooLong(const char* psz);

// Copies the full path of the running program into pszDest (260 bytes, or
// null to ask only whether it can be had) and returns 1, or returns 0 when it
// cannot be had.
int GetProgramPath(char* pszDest);
