#include "util/messages.h"

#include <ctime>

#include "util/assertion.h"
#include "util/platform/local_time.h"
#include "util/platform/shared_open.h"
#include "util/retry_while_held.h"

namespace {
constexpr const char* kUnit = UNIT_UTIL;
constexpr unsigned kLockWaitStepMs = 50;

// "Sat Jan 01 09:05:07 2000": the asctime layout with a zero-padded day.
void WriteRunHeader(FILE* pfile) {
  const time_t now = std::time(nullptr);
  struct tm local {};
  ToLocalTime(now, &local);
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char szStamp[64];
  std::snprintf(szStamp, sizeof szStamp, "%s %s %02d %02d:%02d:%02d %d", kDays[local.tm_wday % 7],
                kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, local.tm_year + 1900);
  std::fprintf(pfile, "\n--- %s (v%s)\n\n", szStamp, VERSION_TEXT);
}
}  // namespace

void ShowMessageV(Console& con, const char* pszFormat, va_list args) {
  if (!CHECK_PRE(con, pszFormat != NULL)) return;
  LogState& Log = con.Log;
  if (Log.pfileLog == nullptr && Log.szLogPath[0] != '\0') {
    // Another run holding the log is waited for a little, so that its
    // messages and ours both reach it.
    RetryWhileHeld(
        Log.msLockWaitLeft / kLockWaitStepMs, kLockWaitStepMs,
        [&Log] {
          bool fConflict = false;
          Log.pfileLog = OpenShared(Log.szLogPath, "at", SH_DENYWR, &fConflict, Log.szLogName);
          return Log.pfileLog == nullptr && fConflict;
        },
        [&Log](unsigned) { Log.msLockWaitLeft -= kLockWaitStepMs; });
    if (Log.pfileLog != nullptr) WriteRunHeader(Log.pfileLog);
  }
  if (pszFormat[0] == '!') std::fputs("\a", stdout);
  va_list copy;
  va_copy(copy, args);
  std::vfprintf(stdout, pszFormat, copy);
  va_end(copy);
  if (Log.pfileLog != nullptr) {
    va_copy(copy, args);
    std::vfprintf(Log.pfileLog, pszFormat, copy);
    va_end(copy);
  }
}

void ShowMessage(Console& con, const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  ShowMessageV(con, pszFormat, args);
  va_end(args);
}

void ShowAssertion(Console& con, const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  ShowMessageV(con, pszFormat, args);
  va_end(args);
}

void ShowAssertion(const char* pszFormat, ...) {
  Console consoleOnly;  // no log: the text goes to the console as ShowMessage shows it
  va_list args;
  va_start(args, pszFormat);
  ShowMessageV(consoleOnly, pszFormat, args);
  va_end(args);
}
