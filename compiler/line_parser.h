// Reading a nodelist or pointlist file line by line.
#pragma once

#include <cstdint>
#include <cstdio>

#include "compiler/node_keys.h"
#include "index/index_format.h"
#include "compiler/compiler_state.h"
#include "index/zone_rule.h"

constexpr int NODELIST_LINE_MAX = 255;  // characters of a line that are parsed

// The type of a line without a keyword: a point after a Boss line, else a node.
inline uint16_t TypeOfUnmarkedLine(const ParseState& Parse) { return Parse.fBoss != 0 ? NODE_POINT : NODE_NORMAL; }
// Moves the current address to the line of type wType (not Boss) and number n;
// true when the line is indexed: in a pointlist only its points, and only in
// a zone that the index takes.
// Inline: it runs for every line.
inline bool AdvanceAddress(ParseState& Parse, const IndexHeader& header, uint16_t wType, uint16_t n,
                           uint16_t fPointlist) {
  NetAddr& cur = Parse.current;
  bool fIndexed = fPointlist == 0;
  switch (wType) {
    case NODE_ZONE:  // also the zone's own net
      cur.zone = n;
      [[fallthrough]];
    case NODE_REGION:
    case NODE_HOST:
      cur.net = n;
      cur.node = 0;
      cur.point = 0;
      Parse.fBoss = 0;
      break;
    case NODE_POINT:
      cur.point = n;
      fIndexed = true;
      break;
    default:  // an ordinary node, a hub, and nodes on hold, down or private
      cur.node = n;
      cur.point = 0;
      break;
  }
  return fIndexed && IsZoneIndexed(header, cur.zone);
}

// The read, split and file stages of a compile: reads the file of pndl from
// pfile, the stream that holds it (at its start), line by line, splits every
// line that is not skipped and files its entry in the hash table. Linear in
// the file: each byte is looked at about once.
void ScanNodelist(CompilerState& cs, NodelistDesc* pndl, FILE* pfile);
// True when the list of pndl, read from pfile (at its start), has a line
// that its compile would index: a line of a known type, of a zone the index
// takes (in a pointlist, a point). Reads up to that line, quietly, and leaves
// the stream at its start.
bool HasIndexedLine(CompilerState& cs, const NodelistDesc* pndl, FILE* pfile);
