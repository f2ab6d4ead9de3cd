// Opening a file that another program may hold for a while: the open is
// tried again, a pause apart, as long as the only reason it fails is that
// hold. Any other failure is final at once.
#pragma once

#include "util/platform/sleep.h"

// Calls attempt() until it no longer reports the file held by another
// program (attempt returns true while it is held), at most 1 + cRetries
// times. Before retry i (1 for the first) calls beforeRetry(i), then pauses
// msPause. Returns true when the last attempt still found the file held.
template <class Attempt, class BeforeRetry>
bool RetryWhileHeld(unsigned cRetries, unsigned msPause, Attempt attempt, BeforeRetry beforeRetry) {
  for (unsigned i = 0;;) {
    if (!attempt()) return false;
    if (i >= cRetries) return true;
    ++i;
    beforeRetry(i);
    PlatformSleepMilliseconds(msPause);
  }
}
