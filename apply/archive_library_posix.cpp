#include "apply/archive_library.h"

// Linked: each member is the function itself (a list that does not match
// the library's headers does not compile).
const ArchiveLibrary* LoadArchiveLibrary(std::string*) {
  static const ArchiveLibrary linked = [] {
    ArchiveLibrary functions;
#define ZEDUZUV_ARCHIVE_LINK(result, name, params) functions.name = &::name;
    ZEDUZUV_ARCHIVE_FUNCTIONS(ZEDUZUV_ARCHIVE_LINK)
#undef ZEDUZUV_ARCHIVE_LINK
    return functions;
  }();
  return &linked;
}
