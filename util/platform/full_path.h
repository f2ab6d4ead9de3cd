// Making paths absolute, and the program's own path.
#pragma once

#include <string>

// Writes the absolute form of psz into pszDest (which may be psz itself) and
// returns 1, or returns 0 (pszDest unchanged) when it cannot be made: an empty
// path, a result of more than 258 characters, or (POSIX only) a drive-letter
// prefix. POSIX: both "\" and "/" separate and the result uses "/". Windows:
// the system's own completion (drive letters, UNC paths), the result uses "\".
int GetFullPath(char* pszDest, const char* psz);

// True when psz has an absolute form that is only too long for GetFullPath.
bool IsFullPathTooLong(const char* psz);

// Copies the full path of the running program into pszDest (260 bytes) and
// returns 1, or returns 0 when it cannot be had. A null pszDest only fills the cache.
int GetProgramPath(char* pszDest);

// Empties the program path cache (for tests).
void ResetProgramPathCache();

// The platform's part, whatever the length of the result:
// the absolute form of psz (false when there is none) ...
bool MakeAbsolutePath(const char* psz, std::string* pResult);
// ... and the path of the running program's file as the system gives it.
bool ReadProgramFilePath(std::string* pResult);
