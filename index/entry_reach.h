// The decoded nodelist line of an index entry together with its place in
// the network (region, hub) and the DNS names its coordinators give: what
// the look-up program and the C library show of how to reach a node.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index/index_reader.h"
#include "index/node_hierarchy.h"
#include "index/node_reach.h"

struct EntryReach {
  NodeEndpoints reach;
  NodeHierarchy hierarchy;
};

class EntryReachReader {
 public:
  // Reads and decodes the line of entry (of descriptor iDesc). With
  // fHierarchy the region and hub are found too: that reads the whole node
  // index of the nodelist once. Protocol flags without a host get the
  // entry's DNS name under the root domain that its own line, its Host,
  // Region or Zone line names, nearest first (found through the hierarchy
  // only when some flag needs it). A point's hierarchy is its boss node's.
  // With onlyWithFlag, a line whose flags cannot hold a flag of that name
  // (MayHoldFlag) is not decoded: *pOut is left as for an empty line.
  // False when a line cannot be read; reader.Error() then says why.
  // The decoded reach is views (DecodeNodeEndpoints): good until the next
  // call, or until the reader releases the file.
  bool Read(IndexReader& reader, size_t iDesc, const NodeEntry& entry, bool fHierarchy, EntryReach* pOut,
            std::string_view onlyWithFlag = {});

 private:
  // Also says in which nodelist the hierarchy's lines are (a point's boss
  // may be in another file than the point).
  bool HierarchyOf(IndexReader& reader, size_t iDesc, const NodeEntry& entry, NodeHierarchy* pOut,
                   size_t* pLinesDesc);
  bool RootOfLine(IndexReader& reader, size_t iDesc, uint32_t offLine, std::string* pRoot);
  // The DNS root for the hostless protocols of a line that names none
  // itself: that of its Host, Region or Zone line, nearest first.
  bool RootAbove(IndexReader& reader, size_t iDesc, const NodeEntry& entry, NodeHierarchy* pHierarchy,
                 std::string* pRoot);

  std::vector<std::unique_ptr<CoordinatorLines>> tables_;        // per descriptor, built on first use
  std::unordered_map<uint64_t, std::string> roots_;  // DNS root of coordinator lines read, by file and offset
  // The last answer of RootAbove: the lines it read and the root they gave.
  struct LastRoot {
    bool fValid = false;
    size_t linesDesc = 0;
    uint32_t hostLine = kNoLine, regionLine = kNoLine, zoneLine = kNoLine;
    std::string root;
  };
  LastRoot lastRoot_;
  // The last answer of CoordinatorLines::Above and the lines it holds for.
  struct LastAbove {
    bool fValid = false;
    size_t iList = 0;
    uint64_t from = 0, until = 0;
    NodeHierarchy hierarchy;
  };
  LastAbove lastAbove_;
  std::string line_;
  std::string rootLine_;
  std::string dnsName_;  // the host that the views of a hostless protocol show
  NodeFlagViews scratchFlags_;
};
