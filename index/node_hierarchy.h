// Where an entry stands in the network: the Zone, Region, Host and Hub
// lines above its line in the same nodelist, found through the index's
// entries of those kinds ordered by their place in the file.
#pragma once

#include <cstdint>
#include <vector>

#include "index/index_format.h"

constexpr uint32_t kNoLine = 0xFFFFFFFFu;

struct NodeHierarchy {
  uint16_t region = 0;   // the Region line's number; 0 when the net is in no region
  bool hasHub = false;
  NetAddr hub = {};      // the Hub line's address (the entry's own, for a hub)
  // The offsets of those lines in the nodelist, kNoLine when there is none.
  uint32_t zoneLine = kNoLine, regionLine = kNoLine, hostLine = kNoLine;
};

class CoordinatorLines {
 public:
  // Collects the Zone, Region, Host and Hub entries of one nodelist's node
  // index, in any order.
  explicit CoordinatorLines(const std::vector<NodeEntry>& entries);

  // The hierarchy above the line at offLine (a line that is itself a Zone,
  // Region, Host or Hub line counts as above itself: a Region line is in
  // its region, a Hub in its hub). A Zone line ends the region and the
  // host above it, a Region line the host, any of them the hub.
  // *pFrom and *pUntil are set to the offsets [*pFrom, *pUntil) of every
  // line with that answer: the lines up to the next coordinator line.
  NodeHierarchy Above(uint32_t offLine, uint64_t* pFrom, uint64_t* pUntil) const;

 private:
  struct Line {
    uint32_t offLine;
    NodeHierarchy state;  // the hierarchy from this line on
  };
  std::vector<Line> lines_;  // by offLine
};
