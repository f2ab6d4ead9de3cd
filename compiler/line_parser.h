// Reading a nodelist or pointlist file line by line.
#pragma once

#include <cstdint>

#include "index/index_format.h"

constexpr int NODELIST_LINE_MAX = 255;  // characters of a line that are parsed

// The parse state of the file being read; reset at the start of each file.
struct ParseState {
  NetAddr current = {};
  uint16_t fBoss = 0;
  uint32_t lineNumber = 0;
};
extern ParseState Parse;

// Reads the file of pndl and hands every line that is not skipped to the parser.
void ScanNodelist(NodelistDesc* pndl);
// Parses one line (changed in place); true when it was filed in the hash table.
bool ParseNodelistLine(NodelistDesc* pndl, uint16_t fPointlist, char* psz, uint32_t offLine);
