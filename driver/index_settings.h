// The index of this run: what the configuration and the options describe
// (IndexConfig), the spelling of its path on the disk, and the stream of the
// one index operation under way. The driver creates it with the run.
#pragma once

#include <cstdio>
#include <string>

#include "config/config_state.h"

struct IndexSettings : IndexConfig {
  // IndexPath as the disk spells it, and the IndexPath and IndexFileName it
  // was found for: the search through each folder is made once, not at every open.
  std::string OnDiskPath;
  std::string OnDiskFor;
  FILE* pfileNdx = nullptr;  // the index file during one index operation
};

// The index's path as the disk spells it (IndexPath names it in messages).
// Found once for each IndexPath and kept: looking a path up without regard
// to case reads every folder on the way.
const char* IndexFileOnDisk(IndexSettings& Index);
