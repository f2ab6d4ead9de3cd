// Where the sections of a complete index lie, checked in one place for the
// compiler's up-to-date check and for the reader: each descriptor's
// hash-count table, node index and address index follow the descriptor block
// (the first) or the previous descriptor's sections without a gap or an
// overlap, its hash size is the one in use, its hash counts add up to its
// node count, and the file ends where the last section ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "index/index_format.h"

enum class LayoutFaultKind {
  HashCountAt,  // the hash-count table is not where it must be (have, want)
  HashSize,     // the hash size is not HASH_SIZE (have)
  NodeIndexAt,  // the node index is not right after the hash-count table (have, want)
  AddrIndexAt,  // the address index is not right after the node index (have, want)
  PastEnd,      // the sections run past the end of the file (have: where they end)
  HashCounts,   // the hash counts do not add up to the node count (have, want)
  FileSize,     // the file does not end where the last section ends (have: its size, want: that end)
};

struct LayoutFault {
  LayoutFaultKind kind;
  size_t iDesc;  // the descriptor; FileSize: the count of descriptors
  uint64_t have = 0;
  uint64_t want = 0;
};

// Every fault of the layout, descriptor by descriptor in the order of the
// kinds above, then the file's size. A descriptor whose sections run past the
// end of the file gets no count check. countsOf(k) gives the sum of the hash
// counts of descriptor k (read from the file), or nothing when they cannot be
// read (a fault, but HashCounts with have 0); without countsOf the counts are
// not checked.
template <class CountsOf>
std::vector<LayoutFault> CheckIndexLayout(const std::vector<NodelistDesc>& descs, uint64_t cbFile,
                                          CountsOf countsOf);
std::vector<LayoutFault> CheckIndexLayout(const std::vector<NodelistDesc>& descs, uint64_t cbFile);

// The one text of each fault, as a reader gives it after "damaged index
// PATH: ": "descriptor K: WHAT", or for the file's size "the file is ...".
std::string LayoutFaultText(const LayoutFault& fault, const std::vector<NodelistDesc>& descs, uint64_t cbFile);
// The text of address-index value i when v names no entry of the node index.
std::string AddressValueFaultText(size_t i, uint32_t v);

// The file offset where the sections of the first descriptor begin.
inline uint64_t FirstSectionOffset(size_t cDesc) { return INDEX_HEADER_SIZE + uint64_t{NODELIST_DESC_SIZE} * cDesc; }

// What a descriptor's sections say, without the counts.
void CheckDescriptorLayout(const NodelistDesc& d, size_t k, uint64_t cbFile, uint64_t* pOffNext,
                           std::vector<LayoutFault>* pFaults);

template <class CountsOf>
std::vector<LayoutFault> CheckIndexLayout(const std::vector<NodelistDesc>& descs, uint64_t cbFile,
                                          CountsOf countsOf) {
  std::vector<LayoutFault> faults;
  uint64_t offNext = FirstSectionOffset(descs.size());
  for (size_t k = 0; k < descs.size(); ++k) {
    const size_t cBefore = faults.size();
    CheckDescriptorLayout(descs[k], k, cbFile, &offNext, &faults);
    if (faults.size() > cBefore && faults.back().kind == LayoutFaultKind::PastEnd) continue;
    const uint64_t cNodes = descs[k].cNodes;
    const std::optional<uint64_t> cCounted = countsOf(k);
    if (!cCounted || *cCounted != cNodes) {
      faults.push_back({LayoutFaultKind::HashCounts, k, cCounted.value_or(0), cNodes});
    }
  }
  if (offNext != cbFile) faults.push_back({LayoutFaultKind::FileSize, descs.size(), cbFile, offNext});
  return faults;
}
