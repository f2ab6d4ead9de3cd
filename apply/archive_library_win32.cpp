#include "apply/archive_library.h"

#include "util/platform/shared_library.h"

namespace {

struct LoadedArchiveLibrary {
  ArchiveLibrary functions;
  bool fLoaded = false;
  std::string error;
};

// The names libarchive's DLL goes by, found beside the program or on PATH.
constexpr const char* kLibraryNames[] = {"libarchive-13.dll", "libarchive.dll", "archive.dll"};

LoadedArchiveLibrary Load() {
  LoadedArchiveLibrary result;
  void* library = nullptr;
  const char* pszName = kLibraryNames[0];
  for (const char* pszTry : kLibraryNames) {
    std::string error;
    library = LoadSharedLibrary(pszTry, &error);
    if (library != nullptr) {
      pszName = pszTry;
      break;
    }
  }
  if (library == nullptr) {
    result.error = "archives need libarchive's DLL (libarchive.dll or archive.dll) beside the program or on PATH";
    return result;
  }
#define ZEDUZUV_ARCHIVE_LOAD(result_type, name, params)                                                \
  result.functions.name = reinterpret_cast<result_type(*) params>(SharedLibraryFunction(library, #name)); \
  if (result.functions.name == nullptr) {                                                              \
    result.error = std::string(pszName) + ": no function " #name;                                      \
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
