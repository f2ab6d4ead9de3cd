// The run's output mode: verbose and debug. The driver sets it from the
// command line and the configuration's DEBUG keyword; every layer reads it.
#pragma once

#include "util/console.h"

inline bool IsVerbose(const Console& con) { return (con.Mode.RunFlags & RUN_VERBOSE) != 0; }
inline bool IsDebug(const Console& con) { return (con.Mode.RunFlags & RUN_DEBUG) != 0; }
