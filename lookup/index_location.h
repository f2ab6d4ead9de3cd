// Which index the look-up program reads: the one the compiler writes.
#pragma once

#include <string>

// pszIndexOption (-I) when given, completed as the compiler completes /I;
// else the NODEINDEX path of the configuration the compiler would read
// (pszConfigOption, ZYLCFG, ZEDUZUV.CFG in the current directory, beside the
// program); else ZEDUZUV.NDX beside the program. A configuration that is
// named (by -C or ZYLCFG) must exist; the one beside the program may be
// missing. False with a message in *pError when the path cannot be had.
bool LocateLookupIndex(const char* pszIndexOption, const char* pszConfigOption, const char* pszArgv0,
                       std::string* pPath, std::string* pError);
