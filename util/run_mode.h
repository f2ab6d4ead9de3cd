// The run's output mode: verbose and debug. The driver sets it from the
// command line and the configuration's DEBUG keyword; every layer reads it.
#pragma once

#include <cstdint>

constexpr uint8_t RUN_VERBOSE = 0x01;
constexpr uint8_t RUN_DEBUG = 0x02;

struct RunMode {
  uint8_t RunFlags = 0;  // RUN_VERBOSE, RUN_DEBUG
};
extern RunMode Mode;

inline bool IsVerbose() { return (Mode.RunFlags & RUN_VERBOSE) != 0; }
inline bool IsDebug() { return (Mode.RunFlags & RUN_DEBUG) != 0; }
