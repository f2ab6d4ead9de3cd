// Progress ticks and time-slice yielding.
#pragma once

#include "util/console.h"

// Called once per line read and once per entry written. With a yield interval
// N, every (N+1)-th tick prints ch (debug mode, ch not NUL) and yields.
// Inline, as it runs for every line and entry and is almost always off.
void CountTick(Console& con, char ch);
inline void ProgressTick(Console& con, char ch) {
  if (con.Ticks.YieldInterval != 0) CountTick(con, ch);
}
void YieldTimeSlice();
