// Calendar time in the local time rule.
#pragma once

#include <ctime>

// Fills *pLocal with t as local time; false (and *pLocal untouched) when it
// cannot be converted.
bool ToLocalTime(time_t t, struct tm* pLocal);
