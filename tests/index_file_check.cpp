#include "index_file_check.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "index/index_head.h"
#include "index/index_layout.h"

namespace {

constexpr size_t kFaultLimit = 20;  // fault texts listed per descriptor

std::string AddrText(const NetAddr& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) + "." +
         std::to_string(a.point);
}

// The whole file and its head.
struct IndexFile {
  explicit IndexFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fHead = ReadIndexHead([this](uint64_t off, void* p, size_t cb) { return Read(off, p, cb); }, &head) ==
            HeadRead::Ok;
  }
  bool Read(uint64_t off, void* p, uint64_t cb) const {
    if (off > bytes.size() || cb > bytes.size() - off) return false;
    if (cb != 0) std::memcpy(p, bytes.data() + off, cb);
    return true;
  }
  std::vector<uint8_t> HashCounts(size_t k) const {
    if (k >= head.descs.size()) return {};
    std::vector<uint8_t> counts(head.descs[k].cHashSize);
    return Read(head.descs[k].offHashCount, counts.data(), counts.size()) ? counts : std::vector<uint8_t>{};
  }
  std::vector<NodeEntry> NodeIndex(size_t k) const {
    if (k >= head.descs.size()) return {};
    const uint32_t cNodes = head.descs[k].cNodes;
    std::vector<uint8_t> raw(uint64_t{NODE_ENTRY_SIZE} * cNodes);
    if (!Read(head.descs[k].offNodeIndex, raw.data(), raw.size())) return {};
    std::vector<NodeEntry> entries(cNodes);
    for (uint32_t j = 0; j < cNodes; ++j) entries[j] = DecodeNodeEntry(raw.data() + NODE_ENTRY_SIZE * j);
    return entries;
  }
  std::vector<uint32_t> AddressIndex(size_t k) const {
    if (k >= head.descs.size()) return {};
    const uint32_t cNodes = head.descs[k].cNodes;
    std::vector<uint8_t> raw(uint64_t{4} * cNodes);
    if (!Read(head.descs[k].offAddrIndex, raw.data(), raw.size())) return {};
    std::vector<uint32_t> values(cNodes);
    for (uint32_t j = 0; j < cNodes; ++j) values[j] = GetU32(raw.data() + 4 * j);
    return values;
  }

  std::string bytes;
  IndexHead head;
  bool fHead = false;
};

// Collects the fault texts of one descriptor, listing the first few only.
class FaultList {
 public:
  FaultList(std::vector<std::string>* pOut, size_t iDesc)
      : out_(pOut), prefix_("descriptor " + std::to_string(iDesc) + ": ") {}
  ~FaultList() {
    if (count_ > kFaultLimit) out_->push_back(prefix_ + "and " + std::to_string(count_ - kFaultLimit) + " more faults");
  }
  // A text of its own, the descriptor put before it.
  void Add(const std::string& text) { AddWhole(prefix_ + text); }
  // A text that names the descriptor already.
  void AddWhole(const std::string& text) {
    if (count_++ < kFaultLimit) out_->push_back(text);
  }

 private:
  std::vector<std::string>* out_;
  std::string prefix_;
  size_t count_ = 0;
};

}  // namespace

std::vector<std::string> CheckIndexFile(const std::string& path) {
  const IndexFile file(path);
  if (!file.fHead) return {"the header or the descriptors lie beyond the end of the file"};
  const IndexHeader& header = file.head.header;
  const std::vector<NodelistDesc>& descs = file.head.descs;
  std::vector<std::string> faults;
  if (header.cbHeader != INDEX_HEADER_SIZE) {
    faults.push_back("header size is " + std::to_string(header.cbHeader) + ", not 78");
  }
  if (std::memcmp(header.achMagic, INDEX_MAGIC, sizeof INDEX_MAGIC) != 0) faults.push_back("magic is not ZYLN");
  if (header.wVersion != INDEX_VERSION) {
    faults.push_back("version is " + std::to_string(header.wVersion) + ", not " + std::to_string(INDEX_VERSION));
  }
  // Each descriptor's sections follow the previous one's, the first the
  // descriptor block.
  const uint64_t cbFile = file.bytes.size();
  const std::vector<LayoutFault> layout = CheckIndexLayout(descs, cbFile, [&](size_t k) {
    uint64_t cCounted = 0;
    for (uint8_t c : file.HashCounts(k)) cCounted += c;
    return std::optional<uint64_t>(cCounted);
  });
  for (size_t k = 0; k < descs.size(); ++k) {
    FaultList fault(&faults, k);
    bool fPastEnd = false;
    for (const LayoutFault& f : layout) {
      if (f.iDesc != k) continue;
      fault.AddWhole(LayoutFaultText(f, descs, cbFile));
      fPastEnd = fPastEnd || f.kind == LayoutFaultKind::PastEnd;
    }
    if (fPastEnd) continue;
    const std::vector<uint8_t> counts = file.HashCounts(k);

    // Each bucket's entries in ascending address order.
    const std::vector<NodeEntry> nodes = file.NodeIndex(k);
    size_t j = 0;
    for (size_t b = 0; b < counts.size() && j < nodes.size(); ++b) {
      for (size_t i = 1; i < counts[b] && j + i < nodes.size(); ++i) {
        if (CompareNetAddr(&nodes[j + i - 1].addr, &nodes[j + i].addr) > 0) {
          fault.Add("bucket " + std::to_string(b) + " has " + AddrText(nodes[j + i].addr) + " after " +
                    AddrText(nodes[j + i - 1].addr));
        }
      }
      j += counts[b];
    }

    // The address index: every entry exactly once, in address order, equal
    // addresses in node-index (bucket) order.
    const std::vector<uint32_t> values = file.AddressIndex(k);
    std::vector<uint32_t> cPointers(nodes.size(), 0);
    const NodeEntry* pPrev = nullptr;
    uint32_t prevValue = 0;
    for (size_t i = 0; i < values.size(); ++i) {
      const uint32_t v = values[i];
      if (v % NODE_ENTRY_SIZE != 0 || v / NODE_ENTRY_SIZE >= nodes.size()) {
        fault.Add(AddressValueFaultText(i, v));
        pPrev = nullptr;
        continue;
      }
      ++cPointers[v / NODE_ENTRY_SIZE];
      const NodeEntry& cur = nodes[v / NODE_ENTRY_SIZE];
      if (pPrev != nullptr) {
        const int order = CompareNetAddr(&pPrev->addr, &cur.addr);
        if (order > 0 || (order == 0 && prevValue > v)) {
          fault.Add("address index value " + std::to_string(i) + " (" + AddrText(cur.addr) + " at " +
                    std::to_string(v) + ") comes after " + AddrText(pPrev->addr) + " at " +
                    std::to_string(prevValue));
        }
      }
      pPrev = &cur;
      prevValue = v;
    }
    for (size_t e = 0; e < cPointers.size(); ++e) {
      if (cPointers[e] != 1) {
        fault.Add("entry " + std::to_string(e) + " (" + AddrText(nodes[e].addr) + ") is in the " +
                  "address index " + std::to_string(cPointers[e]) + " times");
      }
    }
  }
  if (!layout.empty() && layout.back().kind == LayoutFaultKind::FileSize) {
    faults.push_back(LayoutFaultText(layout.back(), descs, cbFile));
  }
  return faults;
}

std::vector<uint8_t> IndexHashCounts(const std::string& path, size_t iDesc) { return IndexFile(path).HashCounts(iDesc); }
std::vector<NodeEntry> IndexNodeIndex(const std::string& path, size_t iDesc) { return IndexFile(path).NodeIndex(iDesc); }
std::vector<uint32_t> IndexAddressIndex(const std::string& path, size_t iDesc) {
  return IndexFile(path).AddressIndex(iDesc);
}
