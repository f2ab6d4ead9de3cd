#include "index/pattern_search.h"

#include <algorithm>

#include "util/vector_at_once.h"

namespace {

// The matches in descriptor iDesc, appended to *pFound in address order.
bool FindInList(IndexReader& reader, size_t iDesc, const AddressPattern& pattern, std::vector<IndexedNode>* pFound) {
  uint64_t first = 0, last = 0;
  if (pattern.zone != AddressPattern::kAny) {
    PatternKeyRange(pattern, static_cast<uint16_t>(pattern.zone), &first, &last);
    return reader.FindKeyRange(iDesc, first, last, pFound);
  }
  ReserveAtOnce(pFound, reader.Descriptors()[iDesc].cNodes);
  // Every zone: one run of the address order per zone.
  for (uint32_t zone = 0; zone <= 0xFFFF; ++zone) {
    PatternKeyRange(pattern, static_cast<uint16_t>(zone), &first, &last);
    uint64_t next = 0;
    if (!reader.NextKey(iDesc, first, &next)) return reader.Fault() == ReaderFault::None;
    zone = static_cast<uint32_t>(next >> 48);
    PatternKeyRange(pattern, static_cast<uint16_t>(zone), &first, &last);
    if (!reader.FindKeyRange(iDesc, first, last, pFound)) return false;
  }
  return true;
}

}  // namespace

bool FindPattern(IndexReader& reader, const AddressPattern& pattern, std::vector<PatternMatch>* pOut,
                 std::vector<IndexedNode>* pScratch) {
  pOut->clear();
  for (size_t k = 0; k < reader.Descriptors().size(); ++k) {
    pScratch->clear();
    reader.ClearError();
    if (!FindInList(reader, k, pattern, pScratch)) return false;
    ReserveAtOnce(pOut, pOut->size() + pScratch->size());
    for (const IndexedNode& n : *pScratch) pOut->push_back(PatternMatch{n.entry, static_cast<uint16_t>(k)});
  }
  // Each nodelist's matches are in address order already; with more than
  // one, equal addresses keep the order of the nodelists.
  auto before = [](const PatternMatch& a, const PatternMatch& b) {
    return NetAddrKey(a.entry.addr) < NetAddrKey(b.entry.addr);
  };
  if (!std::is_sorted(pOut->begin(), pOut->end(), before)) std::stable_sort(pOut->begin(), pOut->end(), before);
  return true;
}
