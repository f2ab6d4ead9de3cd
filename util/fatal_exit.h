// The end of the run after a fatal error.
#pragma once

// What a fatal end throws in the fuzz targets, which run the program's parts
// over many inputs in one process and must go on to the next input.
struct FatalEnd {};

// Ends the run after a fatal error: exit code 1, every open stream flushed.
// The fuzz targets link a FatalExit built with ZEDUZUV_FATAL_END_THROWS
// instead (fuzz/CMakeLists.txt), which throws FatalEnd.
[[noreturn]] void FatalExit();
