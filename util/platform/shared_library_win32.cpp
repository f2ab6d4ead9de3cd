/*
 * Loads a DLL and finds its functions by name, handing the module handle from one call to the
 * other as a plain pointer; a null library gives null.
 */
#include "util/platform/shared_library.h"

#include <windows.h>

void* LoadSharedLibrary(const char* pszName, std::string* pError) {
  HMODULE library = LoadLibraryA(pszName);
  if (library == nullptr && pError != nullptr) {
    *pError = std::string(pszName) + ": can't be loaded (error " + std::to_string(GetLastError()) + ")";
  }
  return reinterpret_cast<void*>(library);
}

void* SharedLibraryFunction(void* library, const char* pszName) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), pszName));
}
