#include "util/platform/sleep.h"

#include <windows.h>

// Sleep(0) gives the rest of the time slice to any ready thread.
void PlatformYield() { Sleep(0); }

void PlatformSleepMilliseconds(unsigned ms) { Sleep(ms); }
