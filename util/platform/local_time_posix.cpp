#include "util/platform/local_time.h"

bool ToLocalTime(time_t t, struct tm* pLocal) {
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) return false;
  *pLocal = local;
  return true;
}
