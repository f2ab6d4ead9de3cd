#include "driver/run_state.h"

#include "util/progress.h"
#include "util/run_mode.h"

void ResetRunState() {
  Mode = RunMode{};
  ResetLogState();
  Ticks = TickState{};
}
