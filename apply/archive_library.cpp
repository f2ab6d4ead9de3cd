#include "apply/archive_library.h"

#include "util/platform/shared_library.h"

namespace {

struct LoadedArchiveLibrary {
  ArchiveLibrary functions;
  bool fLoaded = false;
  std::string error;
};

LoadedArchiveLibrary Load() {
  LoadedArchiveLibrary result;
  // The library file of the libarchive this program was built against.
  void* library = LoadSharedLibrary(ZEDUZUV_LIBARCHIVE_SONAME, &result.error);
  if (library == nullptr) return result;
#define ZEDUZUV_ARCHIVE_LOAD(name)                                                                     \
  result.functions.name = reinterpret_cast<decltype(&::name)>(SharedLibraryFunction(library, #name)); \
  if (result.functions.name == nullptr) {                                                              \
    result.error = ZEDUZUV_LIBARCHIVE_SONAME ": no function " #name;                                   \
    return result;                                                                                     \
  }
  ZEDUZUV_ARCHIVE_FUNCTIONS(ZEDUZUV_ARCHIVE_LOAD)
#undef ZEDUZUV_ARCHIVE_LOAD
  result.fLoaded = true;
  return result;
}

}  // namespace

const ArchiveLibrary* LoadArchiveLibrary(std::string* pError) {
  static const LoadedArchiveLibrary loaded = Load();
  if (!loaded.fLoaded) {
    if (pError != nullptr) *pError = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}
