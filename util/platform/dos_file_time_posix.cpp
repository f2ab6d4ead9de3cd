#include "util/platform/dos_file_time.h"

#include "util/platform/local_time.h"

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
