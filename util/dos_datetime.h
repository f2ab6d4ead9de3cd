// DOS packed dates and times.
#pragma once

#include <cstdint>
#include <ctime>

// >0 when the first pair is later, 0 when equal, <0 when earlier; the value is
// the difference of the first differing field (year, month, day, hour, minute,
// seconds/2).
int CompareDosDateTime(const uint16_t* pfdate1, const uint16_t* pftime1, const uint16_t* pfdate2,
                       const uint16_t* pftime2);

// Packs a calendar time, in the local time rule in force at that time, into a
// DOS date and time, clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
void TimeToDosDateTime(time_t t, uint16_t* pwDate, uint16_t* pwTime);
