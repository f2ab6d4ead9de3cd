// What a run prints to: the console, the log file, the output mode and the
// progress ticks. The program creates one with its run and hands it by
// reference to every part that prints or ticks.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int PATH_SIZE = 260;  // path buffers: 259 characters and the NUL

// The log file: its path (empty for none) and its stream once opened.
struct LogState {
  char szLogPath[PATH_SIZE] = {};
  char szLogName[2 * PATH_SIZE] = {};  // the file name as written, which a new log takes
  FILE* pfileLog = nullptr;
  // How long this run may still wait for another run to release the log.
  unsigned msLockWaitLeft = 5000;
};

constexpr uint8_t RUN_VERBOSE = 0x01;
constexpr uint8_t RUN_DEBUG = 0x02;

// The output mode: set from the command line and the configuration's DEBUG keyword.
struct RunMode {
  uint8_t RunFlags = 0;  // RUN_VERBOSE, RUN_DEBUG
};

// The tick counter: one for the whole run, shared by all callers.
struct TickState {
  uint32_t cTicks = 0;
  uint16_t YieldInterval = 0;  // ticks passed over between two yields; 0 = never
};

struct Console {
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console() {
    if (Log.pfileLog != nullptr) std::fclose(Log.pfileLog);
  }

  LogState Log;
  RunMode Mode;
  TickState Ticks;
};
