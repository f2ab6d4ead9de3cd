// INCLUDEZONE(S) and EXCLUDEZONE(S): which zones the index takes.
#pragma once

#include <cstdint>

#include "config/config_state.h"
#include "index/index_format.h"

void CfgIncludeZones(ConfigState& cfg, const char* psz);
void CfgExcludeZones(ConfigState& cfg, const char* psz);

// Appends the zones of psz to the 16 slots of aZone; returns the new count.
uint16_t ParseZoneList(const ConfigState& cfg, const char* psz, uint16_t* aZone);
