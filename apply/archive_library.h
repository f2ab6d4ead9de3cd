// libarchive's functions as the archive reader calls them. POSIX links the
// library as any other; Windows loads its DLL when the first archive turns
// up, since it may or may not be beside the program
// (archive_library_posix.cpp and archive_library_win32.cpp).
#pragma once

#include <string>

#include "apply/archive_api.h"

// Each member has the name and the type of the libarchive function it calls.
struct ArchiveLibrary {
#define ZEDUZUV_ARCHIVE_MEMBER(result, name, params) result(*name) params = nullptr;
  ZEDUZUV_ARCHIVE_FUNCTIONS(ZEDUZUV_ARCHIVE_MEMBER)
#undef ZEDUZUV_ARCHIVE_MEMBER
};

// libarchive's functions, kept for the rest of the run; null, with *pError
// saying why, when the library or one of the functions cannot be loaded.
const ArchiveLibrary* LoadArchiveLibrary(std::string* pError);
