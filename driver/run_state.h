// The run-wide state that the driver itself owns. What the compiler needs
// lives in its own struct (the name hash table, the parse state), which the
// driver creates with the run and hands down by reference.
#pragma once

#include <cstdint>
#include <ctime>

#include "compiler/compiler_state.h"
#include "config/config_state.h"
#include "driver/index_settings.h"
#include "util/messages.h"

struct RunState {
  char ProgramDir[PATH_SIZE] = {};
  uint32_t TotalNodes = 0;
  time_t startTime = 0;
  int argc = 0;
  char** argv = nullptr;
};

// One run of the compiler: created by RunProgram (or a test) and handed to
// every step of the run.
struct CompilerRun {
  Console Con;                   // the console, the log, the output mode and the ticks
  RunState Run;
  IndexSettings Index;           // the index: as configured, on the disk, the open stream
  ConfigState Config{Con, Index};  // the configuration's reading and its list choices
  CompilerState Compile{Con};    // the name hash table and the parse state
};
