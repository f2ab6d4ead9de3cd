#include "index/index_layout.h"

void CheckDescriptorLayout(const NodelistDesc& d, size_t k, uint64_t cbFile, uint64_t* pOffNext,
                           std::vector<LayoutFault>* pFaults) {
  // Fields copied out of the packed record before use.
  const uint64_t offHashCount = d.offHashCount, offNodeIndex = d.offNodeIndex, offAddrIndex = d.offAddrIndex,
                 cNodes = d.cNodes, cHashSize = d.cHashSize;
  std::vector<LayoutFault>& faults = *pFaults;
  if (offHashCount != *pOffNext) faults.push_back({LayoutFaultKind::HashCountAt, k, offHashCount, *pOffNext});
  if (cHashSize != HASH_SIZE) faults.push_back({LayoutFaultKind::HashSize, k, cHashSize, HASH_SIZE});
  if (offNodeIndex != offHashCount + cHashSize) {
    faults.push_back({LayoutFaultKind::NodeIndexAt, k, offNodeIndex, offHashCount + cHashSize});
  }
  const uint64_t cbNodes = NODE_ENTRY_SIZE * cNodes;
  if (offAddrIndex != offNodeIndex + cbNodes) {
    faults.push_back({LayoutFaultKind::AddrIndexAt, k, offAddrIndex, offNodeIndex + cbNodes});
  }
  *pOffNext = offAddrIndex + 4 * cNodes;
  if (*pOffNext > cbFile) faults.push_back({LayoutFaultKind::PastEnd, k, *pOffNext, cbFile});
}

std::vector<LayoutFault> CheckIndexLayout(const std::vector<NodelistDesc>& descs, uint64_t cbFile) {
  std::vector<LayoutFault> faults;
  uint64_t offNext = FirstSectionOffset(descs.size());
  for (size_t k = 0; k < descs.size(); ++k) CheckDescriptorLayout(descs[k], k, cbFile, &offNext, &faults);
  if (offNext != cbFile) faults.push_back({LayoutFaultKind::FileSize, descs.size(), cbFile, offNext});
  return faults;
}

std::string LayoutFaultText(const LayoutFault& f, const std::vector<NodelistDesc>& descs, uint64_t cbFile) {
  const std::string have = std::to_string(f.have), want = std::to_string(f.want);
  const std::string where = "descriptor " + std::to_string(f.iDesc) + ": ";
  switch (f.kind) {
    case LayoutFaultKind::HashSize: return where + "hash size " + have + ", not " + std::to_string(HASH_SIZE);
    case LayoutFaultKind::HashCountAt: return where + "hash-count table at " + have + ", expected " + want;
    case LayoutFaultKind::NodeIndexAt: return where + "node index at " + have + ", expected " + want;
    case LayoutFaultKind::AddrIndexAt: return where + "address index at " + have + ", expected " + want;
    case LayoutFaultKind::PastEnd: {
      const uint32_t cNodes = f.iDesc < descs.size() ? descs[f.iDesc].cNodes : 0;
      return where + "its " + std::to_string(cNodes) + " entries run past the end of the file (" +
             std::to_string(cbFile) + " bytes)";
    }
    case LayoutFaultKind::HashCounts: return where + "the hash counts add up to " + have + ", not " + want;
    case LayoutFaultKind::FileSize: break;
  }
  return "the file is " + have + " bytes, the index ends at " + want;
}

std::string AddressValueFaultText(size_t i, uint32_t v) {
  return "address index value " + std::to_string(i) + " is " + std::to_string(v) + ", not an entry of the node index";
}
