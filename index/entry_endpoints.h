// For the look-up program's exports of endpoints (binkd, DNS), which walk a
// whole index: an entry's line decoded as zdz_read_reach decodes it with
// ZDZ_REACH_NO_HIERARCHY and ZDZ_REACH_BINKP_ONLY, but as views of the line
// (DecodeNodeEndpoints), without the strings and C structures.
#pragma once

#include "index/node_reach.h"
#include "zeduzuv/zeduzuv.h"

// A status of zeduzuv.h (zdz_error says why it failed). *ppOut is good
// until the next call on idx: its views are of the reader's own copy of the
// line, or, while the index is held (zdz_hold) and a list has been read
// whole, of that list in memory.
int ReadEntryEndpoints(zdz_index* idx, const zdz_entry* entry, const NodeEndpoints** ppOut);
