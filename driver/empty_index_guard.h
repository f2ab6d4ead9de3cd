// A build that would replace an index holding entries with one holding none
// (a typing error in a keyword, lists that were emptied) keeps the old index
// instead and says why.
#pragma once

#include <cstdio>
#include <vector>

#include "compiler/compiler_state.h"
#include "config/config_state.h"
#include "driver/index_settings.h"
#include "util/owned_file.h"

// Ends the run with exit code 1, the open index untouched, when the index
// holds entries and no chosen list would give one: there is none, or no line
// of any is indexed (empty, comments only, unknown node types, zones the
// index does not take, a pointlist without points). lists[k] holds the file
// of descs[k]; each is read up to its first indexed line and left at its
// start. Call before the index is cut, with the zone lists in place.
void RefuseToEmptyIndex(const IndexSettings& Index, const ConfigState& cfg, CompilerState& cs,
                        const std::vector<NodelistDesc*>& descs, const std::vector<OwnedFile>& lists);
