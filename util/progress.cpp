#include "util/progress.h"

#include <cstdio>

#include "util/run_mode.h"
#include "util/platform/sleep.h"

void CountTick(Console& con, char ch) {
  TickState& Ticks = con.Ticks;
  const uint32_t old = Ticks.cTicks++;
  if (old < Ticks.YieldInterval) return;
  Ticks.cTicks = 0;
  if (IsDebug(con) && ch != '\0') std::fputc(ch, stdout);
  YieldTimeSlice();
}

void YieldTimeSlice() { PlatformYield(); }
