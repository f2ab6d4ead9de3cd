// The run-wide settings and objects that the driver owns. The configuration
// fills them once, before any index work; the build fills the descriptors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "driver/index_format.h"
#include "util/messages.h"

struct HashBucket;

constexpr uint8_t RUN_VERBOSE = 0x01;
constexpr uint8_t RUN_DEBUG = 0x02;

struct RunState {
  uint8_t RunFlags = 0;        // RUN_VERBOSE, RUN_DEBUG
  uint16_t YieldInterval = 0;  // ticks passed over between two yields; 0 = never
  uint16_t OpenAttempts = 5;   // retries when the index is held by another program
  uint16_t HashSize = HASH_SIZE;
  char ProgramDir[PATH_SIZE] = {};
  char IndexPath[PATH_SIZE] = {};
  IndexHeader header = {};         // the header the index must carry
  ListNode* DescList = nullptr;    // NodelistDesc elements, in configuration order
  FILE* pfileNdx = nullptr;        // the index file during one index operation
  HashBucket* HashTable = nullptr; // HashSize buckets
  uint32_t TotalNodes = 0;
  time_t startTime = 0;
  int argc = 0;
  char** argv = nullptr;
};
extern RunState Run;

inline bool IsVerbose() { return (Run.RunFlags & RUN_VERBOSE) != 0; }
inline bool IsDebug() { return (Run.RunFlags & RUN_DEBUG) != 0; }

// Frees whatever the run state holds and brings every run-wide state of the
// program back to its start values (for tests).
void ResetRunState();
