// The index of this run: where it lives, how often a held file is retried,
// the header and descriptors it must carry, and the stream of the one index
// operation under way. The driver and the configuration fill it before any
// index work; the build completes the descriptors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "index/index_format.h"
#include "util/messages.h"

struct IndexSettings {
  char IndexPath[PATH_SIZE] = {};
  char IndexFileName[2 * PATH_SIZE] = {};  // the file name as written, which a new index takes
  // IndexPath as the disk spells it, and the IndexPath and IndexFileName it
  // was found for: the search through each folder is made once, not at every open.
  std::string OnDiskPath;
  std::string OnDiskFor;
  uint16_t OpenAttempts = 5;       // retries when the index is held by another program
  IndexHeader header = {};         // the header the index must carry
  ListNode* DescList = nullptr;    // NodelistDesc elements, in configuration order
  FILE* pfileNdx = nullptr;        // the index file during one index operation
};
extern IndexSettings Index;
