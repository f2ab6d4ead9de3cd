#include "util/platform/sleep.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

void PlatformYield() { sched_yield(); }

void PlatformSleepMilliseconds(unsigned ms) {
  struct timespec req {};
  req.tv_sec = ms / 1000;
  req.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (nanosleep(&req, &req) != 0 && errno == EINTR) {
  }
}
