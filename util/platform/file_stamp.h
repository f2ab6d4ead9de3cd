// The size and last-write date and time of one file, in the DOS form that
// a directory search gives (local time), without listing its directory.
#pragma once

#include <cstdint>

// False when the path (taken as given: no letter-case resolution) is no
// file or cannot be examined.
bool GetFileStamp(const char* pszPath, uint64_t* pcbSize, uint16_t* pwDate, uint16_t* pwTime);
