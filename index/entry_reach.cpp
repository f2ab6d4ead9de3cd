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
    if (!fFound) return true;
  }
  if (tables_.size() < reader.Descriptors().size()) tables_.resize(reader.Descriptors().size());
  std::unique_ptr<CoordinatorLines>& table = tables_[iList];
  if (!table) {
    const std::vector<NodeEntry>* entries = reader.Entries(iList);
    if (entries == nullptr) return false;
    table = std::make_unique<CoordinatorLines>(*entries);
  }
  *pOut = table->Above(offLine);
  *pLinesDesc = iList;
  return true;
}

bool EntryReachReader::RootOfLine(IndexReader& reader, size_t iDesc, uint32_t offLine, std::string* pRoot) {
  pRoot->clear();
  if (offLine == kNoLine) return true;
  const uint64_t key = (uint64_t{iDesc} << 32) | offLine;
  if (auto it = roots_.find(key); it != roots_.end()) {
    *pRoot = it->second;
    return true;
  }
  std::string line;
  if (!reader.ReadLine(iDesc, offLine, &line)) return false;
  // The flags are everything after the seventh comma.
  size_t start = 0;
  for (int i = 0; i < 7 && start != std::string::npos; ++i) {
    start = line.find(',', start);
    if (start != std::string::npos) ++start;
  }
  SplitNodeFlags(start == std::string::npos ? std::string_view() : std::string_view(line).substr(start),
                 &scratchFlags_);
  *pRoot = DnsRootOfFlags(scratchFlags_);
  roots_.emplace(key, *pRoot);
  return true;
}

bool EntryReachReader::Read(IndexReader& reader, size_t iDesc, const NodeEntry& entry, bool fHierarchy,
                            EntryReach* pOut, std::string_view onlyWithFlag) {
  if (!reader.ReadLine(iDesc, entry.offLine, &line_)) return false;
  if (!onlyWithFlag.empty() && !MayHoldFlag(line_, onlyWithFlag)) line_.clear();
  DecodeNodeLine(line_, &pOut->reach);
  pOut->hasHierarchy = false;
  pOut->hierarchy = NodeHierarchy{};
  const bool fNeedRoot = !pOut->reach.hostless.empty() && pOut->reach.dnsRoot.empty();
  size_t linesDesc = iDesc;
  if (fHierarchy || fNeedRoot) {
    if (!HierarchyOf(reader, iDesc, entry, &pOut->hierarchy, &linesDesc)) return false;
    pOut->hasHierarchy = fHierarchy;
  }
  if (!pOut->reach.hostless.empty()) {
    std::string root = pOut->reach.dnsRoot;
    const NodeHierarchy& h = pOut->hierarchy;
    for (uint32_t off : {h.hostLine, h.regionLine, h.zoneLine}) {
      if (!root.empty()) break;
      if (!RootOfLine(reader, linesDesc, off, &root)) return false;
    }
    if (!root.empty()) AddDnsEndpoints(pOut->reach.hostless, DnsNodeName(entry.addr, root), &pOut->reach.endpoints);
  }
  if (!fHierarchy) pOut->hierarchy = NodeHierarchy{};
  return true;
}
