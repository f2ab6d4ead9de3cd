/*
 * Turns the coordinator entries into snapshots sorted by offset, each holding the hierarchy in
 * force from its line on. The constructor does this work once; Above is then a binary search for
 * the last snapshot at or before an offset.
 */
#include "index/node_hierarchy.h"

#include <algorithm>

namespace {

constexpr uint8_t kZone = 0x01, kRegion = 0x02, kHost = 0x04, kHub = 0x08;

}  // namespace

CoordinatorLines::CoordinatorLines(const std::vector<NodeEntry>& entries) {
  std::vector<NodeEntry> coordinators;
  for (const NodeEntry& e : entries) {
    if (e.bType == kZone || e.bType == kRegion || e.bType == kHost || e.bType == kHub) coordinators.push_back(e);
  }
  std::sort(coordinators.begin(), coordinators.end(),
            [](const NodeEntry& a, const NodeEntry& b) { return a.offLine < b.offLine; });
  // One pass in file order: each line's state carries what is still open.
  NodeHierarchy state;
  lines_.reserve(coordinators.size());
  for (const NodeEntry& e : coordinators) {
    // A line closes what ranks below it and keeps what ranks above: a second Region keeps zoneLine
    // but drops the host and hub.
    switch (e.bType) {
      case kZone:
        state = NodeHierarchy{};
        state.zoneLine = e.offLine;
        break;
      case kRegion:
        state.region = e.addr.net;
        state.regionLine = e.offLine;
        state.hostLine = kNoLine;
        state.hasHub = false;
        state.hub = NetAddr{};
        break;
      case kHost:
        state.hostLine = e.offLine;
        state.hasHub = false;
        state.hub = NetAddr{};
        break;
      default:
        state.hasHub = true;
        state.hub = e.addr;
        break;
    }
    lines_.push_back(Line{e.offLine, state});
  }
}

NodeHierarchy CoordinatorLines::Above(uint32_t offLine, uint64_t* pFrom, uint64_t* pUntil) const {
  // The first line past offLine, so a coordinator's own offset finds its own state: with lines at
  // 100 and 300, offset 100 gives [100, 300).
  auto it = std::upper_bound(lines_.begin(), lines_.end(), offLine,
                             [](uint32_t off, const Line& l) { return off < l.offLine; });
  *pUntil = it == lines_.end() ? uint64_t{1} << 32 : it->offLine;
  if (it == lines_.begin()) {
    *pFrom = 0;
    return NodeHierarchy{};
  }
  *pFrom = std::prev(it)->offLine;
  return std::prev(it)->state;
}
