// Progress ticks and time-slice yielding.
#pragma once

#include <cstdint>

// The tick counter: one for the whole run, shared by all callers.
struct TickState {
  uint32_t cTicks = 0;
  uint16_t YieldInterval = 0;  // ticks passed over between two yields; 0 = never
};
extern TickState Ticks;

// Called once per line read and once per entry written. With a yield interval
// N, every (N+1)-th tick prints ch (debug mode, ch not NUL) and yields.
// Inline, as it runs for every line and entry and is almost always off.
void CountTick(char ch);
inline void ProgressTick(char ch) {
  if (Ticks.YieldInterval != 0) CountTick(ch);
}
void YieldTimeSlice();
