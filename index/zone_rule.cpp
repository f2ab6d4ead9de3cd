/*
 * Linear scans over the zone lists of a header, each stopped at MAX_ZONES however large the stored
 * count is.
 */
#include "index/zone_rule.h"

bool ZonePassesLists(const IndexHeader& header, uint16_t wZone) {
  if (header.cIncludeZone != 0) {
    for (uint16_t i = 0; i < header.cIncludeZone && i < MAX_ZONES; ++i) {
      if (header.aIncludeZone[i] == wZone) return true;
    }
    return false;
  }
  for (uint16_t i = 0; i < header.cExcludeZone && i < MAX_ZONES; ++i) {
    if (header.aExcludeZone[i] == wZone) return false;
  }
  return true;
}
