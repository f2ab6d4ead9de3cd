#include "index/index_reader.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "index/sysop_name.h"
#include "util/platform/case_path.h"
#include "util/platform/random_access_file.h"

namespace {

constexpr size_t kFaultLimit = 20;  // fault texts listed per descriptor
constexpr char kCtrlZ = 0x1A;

std::string AddrText(const NetAddr& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) + "." +
         std::to_string(a.point);
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (NameUpper(static_cast<uint8_t>(a[i])) != NameUpper(static_cast<uint8_t>(b[i]))) return false;
  }
  return true;
}

// Collects the fault texts of one descriptor, listing the first few only.
class FaultList {
 public:
  FaultList(std::vector<std::string>* pOut, size_t iDesc)
      : out_(pOut), prefix_("descriptor " + std::to_string(iDesc) + ": ") {}
  ~FaultList() {
    if (count_ > kFaultLimit) {
      out_->push_back(prefix_ + "and " + std::to_string(count_ - kFaultLimit) + " more faults");
    }
  }
  void Add(const std::string& text) {
    if (count_++ < kFaultLimit) out_->push_back(prefix_ + text);
  }

 private:
  std::vector<std::string>* out_;
  std::string prefix_;
  size_t count_ = 0;
};

}  // namespace

bool IndexReader::Open(const std::string& path) {
  Close();
  if (!file_.Open(path.c_str())) {
    error_ = "can't open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!file_.Size(&cbFile_)) cbFile_ = 0;

  uint8_t header[INDEX_HEADER_SIZE];
  if (!ReadAt(0, header, sizeof header)) {
    error_ = "the file is shorter than the index header";
    return false;
  }
  header_ = DecodeIndexHeader(header);
  // The header's size is where the descriptors start.
  uint8_t record[NODELIST_DESC_SIZE];
  for (uint16_t k = 0; k < header_.cDesc; ++k) {
    if (!ReadAt(header_.cbHeader + uint64_t{NODELIST_DESC_SIZE} * k, record, sizeof record)) {
      error_ = "descriptor " + std::to_string(k) + " lies beyond the end of the file";
      return false;
    }
    descs_.push_back(DecodeNodelistDesc(record));
  }
  bucketStarts_.resize(descs_.size());
  listFiles_.clear();
  listFiles_.resize(descs_.size());
  return true;
}

void IndexReader::Close() {
  file_.Close();
  cbFile_ = 0;
  error_.clear();
  header_ = {};
  descs_.clear();
  bucketStarts_.clear();
  listFiles_.clear();
}

bool IndexReader::ReadAt(uint64_t off, void* p, uint64_t cb) {
  if (off > cbFile_ || cb > cbFile_ - off) return false;
  auto* pb = static_cast<char*>(p);
  while (cb > 0) {
    const long long n = file_.ReadAt(off, pb, cb);
    if (n <= 0) return false;
    pb += n;
    off += static_cast<uint64_t>(n);
    cb -= static_cast<uint64_t>(n);
  }
  return true;
}

bool IndexReader::ReadEntry(const NodelistDesc& d, uint32_t offEntry, NodeEntry* pEntry) {
  if (offEntry % NODE_ENTRY_SIZE != 0 || offEntry / NODE_ENTRY_SIZE >= d.cNodes) return false;
  uint8_t record[NODE_ENTRY_SIZE];
  if (!ReadAt(uint64_t{d.offNodeIndex} + offEntry, record, sizeof record)) return false;
  *pEntry = DecodeNodeEntry(record);
  return true;
}

std::vector<uint8_t> IndexReader::HashCounts(size_t iDesc) {
  if (iDesc >= descs_.size()) return {};
  const NodelistDesc& d = descs_[iDesc];
  std::vector<uint8_t> counts(d.cHashSize);
  if (!ReadAt(d.offHashCount, counts.data(), counts.size())) return {};
  return counts;
}

std::vector<NodeEntry> IndexReader::NodeIndex(size_t iDesc) {
  if (iDesc >= descs_.size()) return {};
  const NodelistDesc& d = descs_[iDesc];
  const uint64_t cb = uint64_t{NODE_ENTRY_SIZE} * d.cNodes;
  if (d.offNodeIndex > cbFile_ || cb > cbFile_ - d.offNodeIndex) return {};
  std::vector<uint8_t> raw(cb);
  if (!ReadAt(d.offNodeIndex, raw.data(), cb)) return {};
  std::vector<NodeEntry> entries(d.cNodes);
  for (uint32_t j = 0; j < d.cNodes; ++j) {
    entries[j] = DecodeNodeEntry(raw.data() + NODE_ENTRY_SIZE * j);
  }
  return entries;
}

std::vector<uint32_t> IndexReader::AddressIndex(size_t iDesc) {
  if (iDesc >= descs_.size()) return {};
  const NodelistDesc& d = descs_[iDesc];
  const uint64_t cb = uint64_t{4} * d.cNodes;
  if (d.offAddrIndex > cbFile_ || cb > cbFile_ - d.offAddrIndex) return {};
  std::vector<uint8_t> raw(cb);
  if (!ReadAt(d.offAddrIndex, raw.data(), cb)) return {};
  std::vector<uint32_t> values(d.cNodes);
  for (uint32_t j = 0; j < d.cNodes; ++j) values[j] = GetU32(raw.data() + 4 * j);
  return values;
}

std::vector<std::string> IndexReader::CheckLayout() {
  std::vector<std::string> faults;
  if (header_.cbHeader != INDEX_HEADER_SIZE) {
    faults.push_back("header size is " + std::to_string(header_.cbHeader) + ", not 78");
  }
  if (std::memcmp(header_.achMagic, INDEX_MAGIC, sizeof INDEX_MAGIC) != 0) {
    faults.push_back("magic is not ZYLN");
  }
  if (header_.wVersion != INDEX_VERSION) {
    faults.push_back("version is " + std::to_string(header_.wVersion) + ", not " +
                     std::to_string(INDEX_VERSION));
  }
  // Each descriptor's sections follow the previous one's, the first the
  // descriptor block.
  uint64_t offNext = INDEX_HEADER_SIZE + uint64_t{NODELIST_DESC_SIZE} * descs_.size();
  for (size_t k = 0; k < descs_.size(); ++k) {
    const NodelistDesc& d = descs_[k];
    FaultList fault(&faults, k);
    if (d.offHashCount != offNext) {
      fault.Add("hash-count table at " + std::to_string(d.offHashCount) + ", expected " +
                std::to_string(offNext));
    }
    if (d.cHashSize != HASH_SIZE) fault.Add("hash size is " + std::to_string(d.cHashSize));
    if (d.offNodeIndex != uint64_t{d.offHashCount} + d.cHashSize) {
      fault.Add("node index at " + std::to_string(d.offNodeIndex) + ", expected " +
                std::to_string(uint64_t{d.offHashCount} + d.cHashSize));
    }
    const uint64_t cbNodes = uint64_t{NODE_ENTRY_SIZE} * d.cNodes;
    if (d.offAddrIndex != d.offNodeIndex + cbNodes) {
      fault.Add("address index at " + std::to_string(d.offAddrIndex) + ", expected " +
                std::to_string(d.offNodeIndex + cbNodes));
    }
    offNext = d.offAddrIndex + uint64_t{4} * d.cNodes;
    if (offNext > cbFile_) {
      fault.Add("the sections run past the end of the file");
      continue;
    }

    const std::vector<uint8_t> counts = HashCounts(k);
    uint64_t cCounted = 0;
    for (uint8_t c : counts) cCounted += c;
    if (cCounted != d.cNodes) {
      fault.Add("hash counts add up to " + std::to_string(cCounted) + ", not " +
                std::to_string(d.cNodes));
    }

    // Each bucket's entries in ascending address order.
    const std::vector<NodeEntry> nodes = NodeIndex(k);
    size_t j = 0;
    for (size_t b = 0; b < counts.size() && j < nodes.size(); ++b) {
      for (size_t i = 1; i < counts[b] && j + i < nodes.size(); ++i) {
        if (CompareNetAddr(&nodes[j + i - 1].addr, &nodes[j + i].addr) > 0) {
          fault.Add("bucket " + std::to_string(b) + " has " + AddrText(nodes[j + i].addr) +
                    " after " + AddrText(nodes[j + i - 1].addr));
        }
      }
      j += counts[b];
    }

    // The address index: every entry exactly once, in address order, equal
    // addresses in node-index (bucket) order.
    const std::vector<uint32_t> values = AddressIndex(k);
    std::vector<uint32_t> cPointers(nodes.size(), 0);
    const NodeEntry* pPrev = nullptr;
    uint32_t prevValue = 0;
    for (size_t i = 0; i < values.size(); ++i) {
      const uint32_t v = values[i];
      if (v % NODE_ENTRY_SIZE != 0 || v / NODE_ENTRY_SIZE >= nodes.size()) {
        fault.Add("address index value " + std::to_string(i) + " is " + std::to_string(v) +
                  ", not an entry of the node index");
        pPrev = nullptr;
        continue;
      }
      ++cPointers[v / NODE_ENTRY_SIZE];
      const NodeEntry& cur = nodes[v / NODE_ENTRY_SIZE];
      if (pPrev != nullptr) {
        const int order = CompareNetAddr(&pPrev->addr, &cur.addr);
        if (order > 0 || (order == 0 && prevValue > v)) {
          fault.Add("address index value " + std::to_string(i) + " (" + AddrText(cur.addr) +
                    " at " + std::to_string(v) + ") comes after " + AddrText(pPrev->addr) + " at " +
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
  if (offNext != cbFile_) {
    faults.push_back("the file is " + std::to_string(cbFile_) + " bytes, the index ends at " +
                     std::to_string(offNext));
  }
  return faults;
}

std::vector<IndexedNode> IndexReader::FindByAddress(size_t iDesc, const NetAddr& addr) {
  std::vector<IndexedNode> found;
  if (iDesc >= descs_.size()) return found;
  const NodelistDesc& d = descs_[iDesc];
  auto probe = [&](uint32_t j, IndexedNode* pNode) {
    uint8_t value[4];
    if (!ReadAt(uint64_t{d.offAddrIndex} + 4ull * j, value, sizeof value)) return false;
    pNode->offEntry = GetU32(value);
    return ReadEntry(d, pNode->offEntry, &pNode->entry);
  };
  // The first value whose entry does not order before addr.
  uint32_t lo = 0, hi = d.cNodes;
  IndexedNode node{};
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (!probe(mid, &node)) return found;
    if (CompareNetAddr(&node.entry.addr, &addr) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  for (uint32_t j = lo; j < d.cNodes && probe(j, &node); ++j) {
    if (CompareNetAddr(&node.entry.addr, &addr) != 0) break;
    found.push_back(node);
  }
  return found;
}

std::vector<IndexedNode> IndexReader::FindByName(size_t iDesc, const std::string& name,
                                                 bool fVerifyLine) {
  std::vector<IndexedNode> found;
  if (iDesc >= descs_.size()) return found;
  const NodelistDesc& d = descs_[iDesc];
  if (d.cHashSize == 0 || (d.cHashSize & (d.cHashSize - 1)) != 0) return found;
  std::vector<uint32_t>& starts = bucketStarts_[iDesc];
  if (starts.empty()) {
    const std::vector<uint8_t> counts = HashCounts(iDesc);
    if (counts.empty()) return found;
    starts.push_back(0);
    for (uint8_t c : counts) starts.push_back(starts.back() + c);
  }

  std::string key = name;
  for (char& ch : key) {
    if (ch == '_') ch = ' ';
  }
  const uint16_t h = HashName(key.c_str(), d.cHashSize);
  const uint8_t chName = key.empty() ? 0 : NameUpper(static_cast<uint8_t>(key[0]));
  // The bucket's run of the node index, read in one piece.
  const uint32_t cNodes = d.cNodes;  // a copy: no reference to a packed field
  const uint32_t cEntries = std::min(starts[h + 1], cNodes) - std::min(starts[h], cNodes);
  std::vector<uint8_t> run(NODE_ENTRY_SIZE * cEntries);
  if (!ReadAt(d.offNodeIndex + uint64_t{NODE_ENTRY_SIZE} * starts[h], run.data(), run.size())) {
    return found;
  }
  for (uint32_t i = 0; i < cEntries; ++i) {
    IndexedNode node{};
    node.offEntry = static_cast<uint32_t>(NODE_ENTRY_SIZE * (starts[h] + i));
    node.entry = DecodeNodeEntry(run.data() + NODE_ENTRY_SIZE * i);
    if (node.entry.chName != chName) continue;
    if (fVerifyLine) {
      std::string line;
      if (!ReadLine(iDesc, node.entry.offLine, &line)) continue;
      if (!SameNameIgnoringCase(SysopNameOfLine(line), key)) continue;
    }
    found.push_back(node);
  }
  return found;
}

bool IndexReader::ReadLine(size_t iDesc, uint32_t offLine, std::string* pLine) {
  if (iDesc >= descs_.size() || pLine == nullptr) return false;
  RandomAccessFile& file = listFiles_[iDesc];
  if (!file.IsOpen()) {
    // The stored path is upper-cased; the name on disk may not be.
    const NodelistDesc& d = descs_[iDesc];
    const std::string path(d.szPath, strnlen(d.szPath, DESC_PATH_SIZE));
    if (!file.Open(ResolveCasePath(path.c_str()).c_str())) return false;
  }
  std::string line;
  char chunk[512];
  uint64_t off = offLine;
  bool fLineFeed = false;
  for (;;) {
    const long long n = file.ReadAt(off, chunk, sizeof chunk);
    if (n < 0) return false;
    if (n == 0) break;
    const auto* lf = static_cast<const char*>(std::memchr(chunk, '\n', static_cast<size_t>(n)));
    line.append(chunk, lf != nullptr ? static_cast<size_t>(lf - chunk) : static_cast<size_t>(n));
    if (lf != nullptr) {
      fLineFeed = true;
      break;
    }
    off += static_cast<uint64_t>(n);
  }
  if (!fLineFeed && line.empty()) return false;  // at or beyond the end of the file
  const size_t ctrlZ = line.find(kCtrlZ);
  if (ctrlZ != std::string::npos) {
    line.resize(ctrlZ);
  } else if (fLineFeed && !line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  *pLine = std::move(line);
  return true;
}
