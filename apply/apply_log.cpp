#include "apply/apply_log.h"

#include <cstdio>
#include <ctime>

#include "util/platform/local_time.h"
#include "util/platform/shared_open.h"
#include "util/retry_while_held.h"

void ApplyLog::Write(const std::string& text) {
  if (path_.empty()) return;
  constexpr unsigned kWaitStepMs = 50;
  FILE* file = nullptr;
  // Another run holding the log is waited for a little, as the compiler
  // waits for it, so that its lines and ours both reach it.
  RetryWhileHeld(
      waitLeftMs_ / kWaitStepMs, kWaitStepMs,
      [this, &file] {
        bool fConflict = false;
        file = OpenShared(path_.c_str(), "at", SH_DENYWR, &fConflict, name_.empty() ? nullptr : name_.c_str());
        return file == nullptr && fConflict;
      },
      [this](unsigned) { waitLeftMs_ -= kWaitStepMs; });
  if (file == nullptr) return;
  struct tm local {};
  ToLocalTime(std::time(nullptr), &local);
  std::fprintf(file, "%04d-%02d-%02d %02d:%02d:%02d zeduzuv-apply: %s\n", local.tm_year + 1900, local.tm_mon + 1,
               local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, text.c_str());
  std::fclose(file);
}
