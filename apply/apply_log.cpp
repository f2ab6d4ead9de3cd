#include "apply/apply_log.h"

#include <cstdio>
#include <ctime>

#include "util/platform/local_time.h"
#include "util/platform/shared_open.h"
#include "util/platform/sleep.h"

void ApplyLog::Write(const std::string& text) {
  if (path_.empty()) return;
  constexpr unsigned kWaitStepMs = 50;
  FILE* file = nullptr;
  for (;;) {
    bool fConflict = false;
    file = OpenShared(path_.c_str(), "at", SH_DENYWR, &fConflict, name_.empty() ? nullptr : name_.c_str());
    if (file != nullptr || !fConflict || waitLeftMs_ == 0) break;
    const unsigned ms = waitLeftMs_ < kWaitStepMs ? waitLeftMs_ : kWaitStepMs;
    PlatformSleepMilliseconds(ms);
    waitLeftMs_ -= ms;
  }
  if (file == nullptr) return;
  struct tm local {};
  ToLocalTime(std::time(nullptr), &local);
  std::fprintf(file, "%04d-%02d-%02d %02d:%02d:%02d zeduzuv-apply: %s\n", local.tm_year + 1900, local.tm_mon + 1,
               local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, text.c_str());
  std::fclose(file);
}
