// Giving up the processor.
#pragma once

// Lets other ready threads and processes run.
void PlatformYield();
void PlatformSleepMilliseconds(unsigned ms);
