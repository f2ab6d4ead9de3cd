// Loading a shared library while the program runs, for a library that only
// some runs need: a program that names it at link time pays for loading it,
// and every library it needs in turn, on every start.
#pragma once

#include <string>

// Loads the library of that file name (found as the system finds libraries)
// and keeps it loaded until the program ends. Null, with *pError saying why,
// when it cannot be loaded.
void* LoadSharedLibrary(const char* pszName, std::string* pError);

// The address of a function of a loaded library; null when it has none of
// that name.
void* SharedLibraryFunction(void* library, const char* pszName);
