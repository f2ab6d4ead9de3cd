#include "util/dos_datetime.h"

#include "util/assertion.h"
#include "util/platform/local_time.h"

namespace {
constexpr const char* kUnit = UNIT_UTIL;
}  // namespace

int CompareDosDateTime(const uint16_t* pfdate1, const uint16_t* pftime1, const uint16_t* pfdate2,
                       const uint16_t* pftime2) {
  const bool ok1 = CHECK_ARG(pfdate1 != NULL);
  const bool ok2 = CHECK_ARG(pftime1 != NULL);
  const bool ok3 = CHECK_ARG(pfdate2 != NULL);
  const bool ok4 = CHECK_ARG(pftime2 != NULL);
  if (!(ok1 && ok2 && ok3 && ok4)) return 0;
  struct Field {
    int shift;
    int mask;
  };
  static const Field kDateFields[] = {{9, 0x7F}, {5, 0x0F}, {0, 0x1F}};
  static const Field kTimeFields[] = {{11, 0x1F}, {5, 0x3F}, {0, 0x1F}};
  for (const Field& f : kDateFields) {
    const int d = ((*pfdate1 >> f.shift) & f.mask) - ((*pfdate2 >> f.shift) & f.mask);
    if (d != 0) return d;
  }
  for (const Field& f : kTimeFields) {
    const int d = ((*pftime1 >> f.shift) & f.mask) - ((*pftime2 >> f.shift) & f.mask);
    if (d != 0) return d;
  }
  return 0;
}

void TimeToDosDateTime(time_t t, uint16_t* pwDate, uint16_t* pwTime) {
  struct tm local {};
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  if (ToLocalTime(t, &local)) {
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec > 59 ? 59 : local.tm_sec;
  }
  if (year < 1980) {
    year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  } else if (year > 2107) {
    year = 2107, month = 12, day = 31, hour = 23, minute = 59, second = 58;
  }
  *pwDate = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
  *pwTime = static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}
