// The run-wide state that the driver itself owns. What the lower layers need
// lives in their own structs (the run mode, the tick state, the index
// settings, the name hash table), which the driver fills and resets.
#pragma once

#include <cstdint>
#include <ctime>

#include "util/messages.h"

struct RunState {
  char ProgramDir[PATH_SIZE] = {};
  uint32_t TotalNodes = 0;
  time_t startTime = 0;
  int argc = 0;
  char** argv = nullptr;
};
extern RunState Run;

// Frees whatever the run holds and brings every run-wide state of the
// program back to its start values (for tests).
void ResetRunState();
