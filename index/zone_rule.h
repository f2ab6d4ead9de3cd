// Which zones an index takes, by the zone lists of its header.
#pragma once

#include <cstdint>

#include "index/index_format.h"

// The filter rule: with an include list only its zones pass; otherwise the
// zones of the exclude list are left out; with both empty every zone passes.
// Inline for that common case, as it is asked for every line of a list.
bool ZonePassesLists(const IndexHeader& header, uint16_t wZone);
inline bool IsZoneIndexed(const IndexHeader& header, uint16_t wZone) {
  return (header.cIncludeZone == 0 && header.cExcludeZone == 0) || ZonePassesLists(header, wZone);
}
