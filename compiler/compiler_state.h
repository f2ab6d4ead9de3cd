// What the compiles of one build share. The driver creates it, fills in
// where the sections go, and hands it to each compile by reference.
#pragma once

#include <cstdint>
#include <cstdio>

#include "compiler/name_hash.h"
#include "index/index_format.h"
#include "util/console.h"

// The parse state of the file being read; reset at the start of each file.
struct ParseState {
  NetAddr current = {};
  uint16_t fBoss = 0;
  uint32_t lineNumber = 0;
};

struct CompilerState {
  explicit CompilerState(Console& con) : Con(con) {}
  Console& Con;                       // where the messages and ticks go
  HashTableState HashTab{Con};           // the buckets for the whole run, the entries of one file
  ParseState Parse;                   // the file being read
  const IndexHeader* pHeader = nullptr;  // the zone lists that decide which lines are indexed
  FILE* pfileNdx = nullptr;           // the index being written
  const char* pszIndexPath = "";      // its name in messages
};
