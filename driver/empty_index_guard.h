// A build that would replace an index holding entries with one holding none
// (a typing error in a keyword, lists that were emptied) keeps the old index
// instead and says why.
#pragma once

#include <cstdio>
#include <vector>

#include "config/config_state.h"
#include "driver/index_settings.h"
#include "util/owned_file.h"

// Ends the run with exit code 1, the open index untouched, when the index
// holds entries and no chosen list can give one: there is none, or each is
// empty or holds comments only. Reads the held list streams and leaves each
// at its start. Call before the index is cut.
void RefuseToEmptyIndex(const IndexSettings& Index, const ConfigState& cfg, const std::vector<OwnedFile>& lists);
