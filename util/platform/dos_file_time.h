// A calendar time packed into the DOS date and time of a directory entry.
#pragma once

#include <cstdint>
#include <ctime>

// Packs t, as local time, into a DOS date and time, clamped to
// 1980-01-01 00:00:00 .. 2107-12-31 23:59:58. POSIX takes the local time rule
// in force at that time; Windows moves it by the current offset from UTC, as
// its directory listings do.
void TimeToDosDateTime(time_t t, uint16_t* pwDate, uint16_t* pwTime);
