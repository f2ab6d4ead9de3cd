#include "util/platform/shared_library.h"

#include <dlfcn.h>

void* LoadSharedLibrary(const char* pszName, std::string* pError) {
  // RTLD_NOW: a library that lacks a function fails here, not in the middle
  // of a run.
  void* library = dlopen(pszName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr && pError != nullptr) {
    const char* text = dlerror();
    *pError = text != nullptr ? text : std::string(pszName) + ": can't be loaded";
  }
  return library;
}

void* SharedLibraryFunction(void* library, const char* pszName) {
  return library != nullptr ? dlsym(library, pszName) : nullptr;
}
