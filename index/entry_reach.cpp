/*
 * Decodes an entry's line and, for protocols that name no host, builds a DNS name from the root
 * domain given by the entry's own line or by a coordinator line above it. Read drives the rest:
 * RootAbove finds the lines through HierarchyOf and reads them through RootOfLine. The answers are
 * kept under descriptor numbers and line offsets and are not dropped here, so one object must
 * serve one unchanged index.
 */
#include "index/entry_reach.h"

namespace {

constexpr uint8_t kPointType = 0x80;

}  // namespace

bool EntryReachReader::HierarchyOf(IndexReader& reader, size_t iDesc, const NodeEntry& entry,
                                   NodeHierarchy* pOut, size_t* pLinesDesc) {
  *pOut = NodeHierarchy{};
  *pLinesDesc = iDesc;
  size_t iList = iDesc;
  uint32_t offLine = entry.offLine;
  if (entry.addr.point != 0 || entry.bType == kPointType) {
    // A point stands where its boss node stands: the first nodelist that lists the boss.
    NetAddr boss = entry.addr;
    boss.point = 0;
    bool fFound = false;
    for (size_t k = 0; k < reader.Descriptors().size() && !fFound; ++k) {
      // Clears an earlier error, so that the fault tested after the loop can only come from this
      // look-up.
      reader.ClearError();
      for (const IndexedNode& n : reader.FindByAddress(k, boss)) {
        if (n.entry.bType == kPointType) continue;
        iList = k;
        offLine = n.entry.offLine;
        fFound = true;
        break;
      }
      if (reader.Fault() != ReaderFault::None) return false;
    }
    // An unlisted boss is no failure: the point simply gets an empty hierarchy.
    if (!fFound) return true;
  }
  if (tables_.size() < reader.Descriptors().size()) tables_.resize(reader.Descriptors().size());
  std::unique_ptr<CoordinatorLines>& table = tables_[iList];
  if (!table) {
    // When the entries cannot be had, the table stays null and a later call tries again.
    const std::vector<NodeEntry>* entries = reader.Entries(iList);
    if (entries == nullptr) return false;
    table = std::make_unique<CoordinatorLines>(*entries);
  }
  // A walk in address order asks about the lines of one net after another.
  if (!lastAbove_.fValid || lastAbove_.iList != iList || offLine < lastAbove_.from || offLine >= lastAbove_.until) {
    lastAbove_.hierarchy = table->Above(offLine, &lastAbove_.from, &lastAbove_.until);
    lastAbove_.iList = iList;
    lastAbove_.fValid = true;
  }
  *pOut = lastAbove_.hierarchy;
  *pLinesDesc = iList;
  return true;
}

bool EntryReachReader::RootOfLine(IndexReader& reader, size_t iDesc, uint32_t offLine, std::string* pRoot) {
  pRoot->clear();
  if (offLine == kNoLine) return true;
  // The file number fills the high half: descriptor 1, offset 500 gives 0x1000001F4.
  const uint64_t key = (uint64_t{iDesc} << 32) | offLine;
  if (auto it = roots_.find(key); it != roots_.end()) {
    *pRoot = it->second;
    return true;
  }
  std::string_view line;
  // Uses rootLine_, not line_, because the views already decoded by Read may point into line_.
  if (!reader.LineView(iDesc, offLine, &rootLine_, &line)) return false;
  // The flags are everything after the seventh comma.
  size_t start = 0;
  for (int i = 0; i < 7 && start != std::string_view::npos; ++i) {
    start = line.find(',', start);
    if (start != std::string_view::npos) ++start;
  }
  SplitNodeFlags(start == std::string_view::npos ? std::string_view() : line.substr(start), &scratchFlags_);
  pRoot->assign(DnsRootOfFlags(scratchFlags_));
  // An empty root is stored as well, so a coordinator line that names none is read only once.
  roots_.emplace(key, *pRoot);
  return true;
}

bool EntryReachReader::RootAbove(IndexReader& reader, size_t iDesc, const NodeEntry& entry,
                                 NodeHierarchy* pHierarchy, std::string* pRoot) {
  pRoot->clear();
  size_t linesDesc = iDesc;
  if (!HierarchyOf(reader, iDesc, entry, pHierarchy, &linesDesc)) return false;
  // The nodes of one net follow each other: the last answer is asked again.
  const NodeHierarchy& h = *pHierarchy;
  LastRoot& last = lastRoot_;
  if (last.fValid && last.linesDesc == linesDesc && last.hostLine == h.hostLine && last.regionLine == h.regionLine &&
      last.zoneLine == h.zoneLine) {
    *pRoot = last.root;
    return true;
  }
  for (uint32_t off : {h.hostLine, h.regionLine, h.zoneLine}) {
    if (!pRoot->empty()) break;
    if (!RootOfLine(reader, linesDesc, off, pRoot)) return false;
  }
  // Reached only when no read failed, so a failure is never remembered as an empty root.
  last = LastRoot{true, linesDesc, h.hostLine, h.regionLine, h.zoneLine, *pRoot};
  return true;
}

bool EntryReachReader::Read(IndexReader& reader, size_t iDesc, const NodeEntry& entry, bool fHierarchy,
                            EntryReach* pOut, std::string_view onlyWithFlag) {
  std::string_view line;
  if (!reader.LineView(iDesc, entry.offLine, &line_, &line)) return false;
  DecodeNodeEndpoints(line, onlyWithFlag, &pOut->reach);
  pOut->hierarchy = NodeHierarchy{};
  const std::vector<HostlessProtocol>& hostless = pOut->reach.endpoints.hostless;
  std::string root(pOut->reach.dnsRoot);
  if (!hostless.empty() && root.empty()) {
    if (!RootAbove(reader, iDesc, entry, &pOut->hierarchy, &root)) return false;
  } else if (fHierarchy) {
    size_t linesDesc = iDesc;
    if (!HierarchyOf(reader, iDesc, entry, &pOut->hierarchy, &linesDesc)) return false;
  }
  // RootAbove may have filled the hierarchy just to find a root; a caller that did not ask for it
  // gets it empty either way.
  if (!fHierarchy) pOut->hierarchy = NodeHierarchy{};
  if (hostless.empty() || root.empty()) return true;
  // The name is kept in a member because the added endpoints are views of it; a local string would
  // leave them dangling.
  dnsName_ = DnsNodeName(entry.addr, root);
  AddDnsEndpoints(hostless, dnsName_, &pOut->reach.endpoints.endpoints);
  return true;
}
