// Giving up the processor.
#pragma once

void PlatformYield();
void PlatformSleepMilliseconds(unsigned ms);
