// What the fuzz targets share: a scratch directory and quiet output. Their
// fatal end returns to the target instead of ending the process: they are
// linked with a FatalExit that throws FatalEnd (util/fatal_exit.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/fatal_exit.h"

// Once per process: console output to /dev/null; with fEnterScratchDir the
// scratch directory becomes the working directory, so that relative paths of
// an input (a configuration's files) land there. (The fuzzer must then be given absolute paths.)
void InitFuzzTarget(bool fEnterScratchDir = false);
// A file in the process's scratch directory holding exactly the given bytes.
std::string WriteScratchFile(const char* pszName, const uint8_t* data, size_t size);
// The path of a file in the scratch directory.
std::string ScratchPath(const char* pszName);
