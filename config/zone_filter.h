// INCLUDEZONE(S) and EXCLUDEZONE(S): which zones the index takes.
#pragma once

#include <cstdint>

#include "index/index_format.h"

void CfgIncludeZones(const char* psz);
void CfgExcludeZones(const char* psz);

// Appends the zones of psz to the 16 slots of aZone; returns the new count.
uint16_t ParseZoneList(const char* psz, uint16_t* aZone);
