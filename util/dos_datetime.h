// DOS packed dates and times: their order. The packing of a file time is
// the platform layer's (util/platform/dos_file_time.h).
#pragma once

#include <cstdint>

// >0 when the first pair is later, 0 when equal, <0 when earlier; the value is
// the difference of the first differing field (year, month, day, hour, minute,
// seconds/2).
int CompareDosDateTime(const uint16_t* pfdate1, const uint16_t* pftime1, const uint16_t* pfdate2,
                       const uint16_t* pftime2);
