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

// The read, split and file stages of a compile: reads the file of pndl line
// by line, splits every line that is not skipped and files its entry in the
// hash table. Linear in the file: each byte is looked at about once.
void ScanNodelist(NodelistDesc* pndl);
// Parses one line, its first NODELIST_LINE_MAX characters (psz is left as it
// is); true when it was filed in the hash table.
bool ParseNodelistLine(NodelistDesc* pndl, uint16_t fPointlist, char* psz, uint32_t offLine);
