// A file's last-write time in the DOS form that "dir" shows on Windows: the
// UTC write time moved by the current offset from UTC, then packed. For the
// Windows implementations of the platform layer only.
#pragma once

#include <windows.h>

#include <cstdint>

// Packs ftWrite (UTC) into *pwDate and *pwTime, clamped to the DOS range as on
// POSIX: before 1980 (or unconvertible) is 1980-01-01 00:00:00, after 2107 is
// 2107-12-31 23:59:58.
void FileTimeToDosStamp(const FILETIME& ftWrite, uint16_t* pwDate, uint16_t* pwTime);

// A FILETIME counts 100-nanosecond steps from 1601-01-01 UTC: the seconds from
// then to 1970-01-01, where POSIX times start.
constexpr int64_t kFileTimeSecondsTo1970 = 11644473600;
