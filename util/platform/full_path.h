// The platform's completion of a path, whatever the length of the result,
// and the running program's file (GetFullPath and GetProgramPath in
// util/full_path.h build on them).
#pragma once

#include <string>

// The absolute form of psz (false when there is none) ...
bool MakeAbsolutePath(const char* psz, std::string* pResult);
// ... and the path of the running program's file as the system gives it.
bool ReadProgramFilePath(std::string* pResult);
