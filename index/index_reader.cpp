#include "index/index_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "index/index_head.h"
#include "index/index_layout.h"
#include "index/sysop_name.h"
#include "util/platform/case_path.h"
#include "util/platform/file_stamp.h"
#include "util/platform/shared_open.h"
#include "util/dos_text_reader.h"
#include "util/shared_read_file.h"
#include "util/page_buffer.h"
#include "util/vector_at_once.h"
#include "util/retry_while_held.h"

namespace {

constexpr unsigned kRetryPauseMs = 1000;
// Single look-ups of a descriptor made in the file before it is read whole:
// at least 16, and otherwise about as many as cost what reading and checking
// the whole descriptor costs (a look-up in the file takes 12 to 17 us, reading
// and checking some 768 entries about as long). A run of look-ups then never
// pays much more than twice what the better of the two ways would cost it.
uint32_t ProbeSearchBudget(uint32_t cNodes) { return std::max<uint32_t>(16, cNodes / 768); }
constexpr unsigned kLinesBeforeHolding = 64;       // lines read one by one before a nodelist is held whole
constexpr uint64_t kHeldListLimit = 256ull << 20;  // largest nodelist held in memory

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (NameUpper(static_cast<uint8_t>(a[i])) != NameUpper(static_cast<uint8_t>(b[i]))) return false;
  }
  return true;
}

std::string VersionText(uint16_t wVersion) {
  char sz[16];
  std::snprintf(sz, sizeof sz, "%u.%02u", wVersion & 0xFFu, static_cast<unsigned>(wVersion >> 8));
  return sz;
}

}  // namespace

// The sections of one descriptor held in memory once they have been checked.
struct IndexReader::Sections {
  bool fTried = false;
  bool fOk = false;
  ReaderFault fault = ReaderFault::Damaged;  // why they cannot be used
  std::string error;
  std::vector<uint32_t> starts;   // per bucket, its first entry; one more than the buckets
  std::vector<NodeEntry> entries; // the node index
  std::vector<uint32_t> order;    // the address index, as entry numbers
  std::vector<uint64_t> keys;     // NetAddrKey of each entry, in address-index order
};

// One nodelist file, opened on first use.
struct IndexReader::ListFile {
  SharedReadFile file;
  bool fTried = false;
  unsigned cReads = 0;   // lines read from the file so far
  bool fHeld = false;    // the whole file is in data
  PageBuffer data;
  size_t offCtrlZ = 0;   // of the first Ctrl-Z in data, or its size
  ReaderFault fault = ReaderFault::None;
  std::string error;
};

IndexReader::IndexReader() : file_(std::make_unique<SharedReadFile>()) {}
IndexReader::~IndexReader() { Close(); }

bool IndexReader::Fail(ReaderFault fault, std::string text) {
  fault_ = fault;
  error_ = std::move(text);
  return false;
}

bool IndexReader::Open(const std::string& path, unsigned cRetries) {
  Close();
  path_ = path;
  int err = 0;
  const bool fHeld = RetryWhileHeld(
      cRetries, kRetryPauseMs,
      [&] {
        bool fConflict = false;
        err = file_->Open(path.c_str(), SH_DENYWR, &fConflict);
        return err != 0 && fConflict;
      },
      [](unsigned) {});
  if (fHeld) return Fail(ReaderFault::Busy, "index is busy");
  if (err != 0) return Fail(ReaderFault::CantOpen, "can't open " + path + ": " + std::strerror(err));
  cbFile_ = file_->Size();

  IndexHead head;
  size_t iMissing = 0;
  const HeadRead result = ReadIndexHead(
      [this](uint64_t off, void* p, size_t cb) { return ReadAt(off, p, cb); }, &head, &iMissing);
  header_ = head.header;
  descs_ = std::move(head.descs);
  if (result == HeadRead::NoHeader) {
    uint8_t header[INDEX_HEADER_SIZE] = {};
    const long long cb = file_->ReadAt(0, header, sizeof header);
    const bool fZero = cb >= 0 && std::all_of(header, header + cb, [](uint8_t b) { return b == 0; });
    if (fZero) return Fail(ReaderFault::Incomplete, "index is incomplete: run zeduzuv");
    return Fail(ReaderFault::Damaged, "damaged index " + path + ": the file is " +
                                          std::to_string(cbFile_) +
                                          " bytes, shorter than the index header");
  }
  if (result == HeadRead::NoMemory) {
    return Fail(ReaderFault::NoMemory, "out of memory: no room for the descriptors of " + path);
  }
  if (result == HeadRead::NoDescriptors) {
    return Fail(ReaderFault::Damaged, "damaged index " + path + ": descriptor " + std::to_string(iMissing) +
                                          " lies beyond the end of the file");
  }
  sections_.resize(descs_.size());
  lists_.resize(descs_.size());
  diskPaths_.resize(descs_.size());
  cProbeSearches_.assign(descs_.size(), 0);
  return true;
}

void IndexReader::Close() {
  if (file_) file_->Close();
  path_.clear();
  cbFile_ = 0;
  error_.clear();
  fault_ = ReaderFault::None;
  header_ = {};
  descs_.clear();
  sections_.clear();
  lists_.clear();
  diskPaths_.clear();
  cProbeSearches_.clear();
}

void IndexReader::Release() {
  if (file_) file_->Close();
  for (std::unique_ptr<ListFile>& list : lists_) list.reset();
}

bool IndexReader::Reopen(unsigned cRetries) {
  const std::string path = path_;
  const IndexHeader header = header_;
  const std::vector<NodelistDesc> descs = descs_;
  const uint64_t cbFile = cbFile_;
  std::vector<std::unique_ptr<Sections>> sections = std::move(sections_);
  const std::vector<unsigned> cProbeSearches = cProbeSearches_;
  const std::vector<std::string> diskPaths = diskPaths_;
  if (!Open(path, cRetries)) return false;
  auto headerBytes = [](const IndexHeader& h) {
    std::vector<uint8_t> raw(INDEX_HEADER_SIZE);
    EncodeIndexHeader(h, raw.data());
    return raw;
  };
  bool fSame = cbFile_ == cbFile && descs_.size() == descs.size() && headerBytes(header_) == headerBytes(header);
  for (size_t k = 0; fSame && k < descs.size(); ++k) {
    uint8_t now[NODELIST_DESC_SIZE], before[NODELIST_DESC_SIZE];
    EncodeNodelistDesc(descs_[k], now);
    EncodeNodelistDesc(descs[k], before);
    fSame = std::memcmp(now, before, sizeof now) == 0;
  }
  if (fSame) {
    sections_ = std::move(sections);
    cProbeSearches_ = cProbeSearches;
    diskPaths_ = diskPaths;
  }
  return true;
}

std::string IndexReader::ListPath(size_t iDesc) const {
  if (iDesc >= descs_.size()) return std::string();
  const NodelistDesc& d = descs_[iDesc];
  return std::string(d.szPath, strnlen(d.szPath, DESC_PATH_SIZE));
}

bool IndexReader::ReadAt(uint64_t off, void* p, uint64_t cb) {
  if (off > cbFile_ || cb > cbFile_ - off) return false;
  return file_->ReadAt(off, p, cb) == static_cast<long long>(cb);
}

bool IndexReader::Validate() {
  if (!file_->IsOpen()) return Fail(ReaderFault::CantOpen, "no index is open");
  const std::string damaged = "damaged index " + path_ + ": ";
  if (IsZeroHeader(header_)) return Fail(ReaderFault::Incomplete, "index is incomplete: run zeduzuv");
  if (std::memcmp(header_.achMagic, INDEX_MAGIC, sizeof INDEX_MAGIC) != 0) {
    return Fail(ReaderFault::Damaged, damaged + "no ZYLN magic: not an index file");
  }
  if (header_.wVersion != INDEX_VERSION) {
    return Fail(ReaderFault::Damaged, damaged + "format version " + VersionText(header_.wVersion) +
                                          ", this reader reads " + VersionText(INDEX_VERSION));
  }
  if (header_.cbHeader != INDEX_HEADER_SIZE) {
    return Fail(ReaderFault::Damaged,
                damaged + "header size " + std::to_string(header_.cbHeader) + ", not 78");
  }
  if (header_.cIncludeZone > MAX_ZONES || header_.cExcludeZone > MAX_ZONES) {
    return Fail(ReaderFault::Damaged, damaged + "more than 16 zones in a zone list");
  }
  const std::vector<LayoutFault> layout = CheckIndexLayout(descs_, cbFile_);
  auto text = [&](const LayoutFault& f) { return damaged + LayoutFaultText(f, descs_, cbFile_); };
  for (size_t k = 0; k < descs_.size(); ++k) {
    const NodelistDesc& d = descs_[k];
    const size_t cchPath = strnlen(d.szPath, DESC_PATH_SIZE);
    if (cchPath == 0 || cchPath == DESC_PATH_SIZE) {
      return Fail(ReaderFault::Damaged, damaged + "descriptor " + std::to_string(k) + ": " +
                                            (cchPath == 0 ? "empty path" : "path without an end"));
    }
    // The first fault of the descriptor, its hash size before its offsets.
    const LayoutFault* pFirst = nullptr;
    for (const LayoutFault& f : layout) {
      if (f.iDesc != k) continue;
      if (pFirst == nullptr || f.kind == LayoutFaultKind::HashSize) pFirst = &f;
      if (f.kind == LayoutFaultKind::HashSize) break;
    }
    if (pFirst != nullptr) return Fail(ReaderFault::Damaged, text(*pFirst));
  }
  if (!layout.empty()) return Fail(ReaderFault::Damaged, text(layout.back()));
  return true;
}

const IndexReader::Sections* IndexReader::Load(size_t iDesc) {
  if (iDesc >= descs_.size()) return nullptr;
  std::unique_ptr<Sections>& slot = sections_[iDesc];
  if (!slot) slot = std::make_unique<Sections>();
  Sections& s = *slot;
  if (s.fTried) {
    if (!s.fOk) Fail(s.fault, s.error);
    return s.fOk ? &s : nullptr;
  }
  s.fTried = true;

  const NodelistDesc& d = descs_[iDesc];
  const uint64_t offHashCount = d.offHashCount, offNodeIndex = d.offNodeIndex,
                 offAddrIndex = d.offAddrIndex;
  const uint32_t cNodes = d.cNodes;
  const uint16_t cHashSize = d.cHashSize;
  const std::string where =
      "damaged index " + path_ + ": descriptor " + std::to_string(iDesc) + ": ";
  auto fail = [&](const std::string& text) {
    s.error = where + text;
    Fail(ReaderFault::Damaged, s.error);
    return nullptr;
  };
  auto fits = [&](uint64_t off, uint64_t cb) { return off <= cbFile_ && cb <= cbFile_ - off; };
  // Every size is checked against the file before anything is allocated.
  if (cHashSize == 0 || (cHashSize & (cHashSize - 1)) != 0) {
    return fail("hash size " + std::to_string(cHashSize) + " is not a power of two");
  }
  if (!fits(offHashCount, cHashSize)) return fail("the hash-count table lies beyond the end of the file");
  if (!fits(offNodeIndex, uint64_t{NODE_ENTRY_SIZE} * cNodes)) {
    return fail("the node index of " + std::to_string(cNodes) + " entries lies beyond the end of the file");
  }
  if (!fits(offAddrIndex, uint64_t{4} * cNodes)) {
    return fail("the address index of " + std::to_string(cNodes) +
                " values lies beyond the end of the file");
  }

  std::vector<uint8_t> counts(cHashSize);
  if (!ReadAt(offHashCount, counts.data(), counts.size())) return fail("can't read the hash-count table");
  s.starts.reserve(cHashSize + 1u);
  s.starts.push_back(0);
  for (uint8_t c : counts) s.starts.push_back(s.starts.back() + c);
  if (s.starts.back() != cNodes) {
    s.error = "damaged index " + path_ + ": " +
              LayoutFaultText({LayoutFaultKind::HashCounts, iDesc, s.starts.back(), cNodes}, descs_, cbFile_);
    Fail(ReaderFault::Damaged, s.error);
    return nullptr;
  }

  // The sections are megabytes for a large list: their memory is made
  // present at once (SizeAtOnce, PageBuffer).
  PageBuffer raw;
  if (!raw.Reserve(uint64_t{NODE_ENTRY_SIZE} * cNodes)) {
    s.error = "out of memory: no room for the node index of " + path_ + " (descriptor " + std::to_string(iDesc) +
              ", " + std::to_string(cNodes) + " entries)";
    s.fault = ReaderFault::NoMemory;
    Fail(s.fault, s.error);
    return nullptr;
  }
  const auto* pRaw = reinterpret_cast<const uint8_t*>(raw.Data());
  if (!ReadAt(offNodeIndex, raw.Data(), uint64_t{NODE_ENTRY_SIZE} * cNodes)) return fail("can't read the node index");
  SizeAtOnce(&s.entries, cNodes);
  for (uint32_t j = 0; j < cNodes; ++j) s.entries[j] = DecodeNodeEntry(pRaw + NODE_ENTRY_SIZE * j);

  if (!ReadAt(offAddrIndex, raw.Data(), uint64_t{4} * cNodes)) return fail("can't read the address index");
  SizeAtOnce(&s.order, cNodes);
  SizeAtOnce(&s.keys, cNodes);
  for (uint32_t i = 0; i < cNodes; ++i) {
    const uint32_t v = GetU32(pRaw + 4 * i);
    if (v % NODE_ENTRY_SIZE != 0 || v / NODE_ENTRY_SIZE >= cNodes) {
      return fail(AddressValueFaultText(i, v));
    }
    s.order[i] = v / NODE_ENTRY_SIZE;
    s.keys[i] = NetAddrKey(s.entries[s.order[i]].addr);
  }
  s.fOk = true;
  return &s;
}

const std::vector<NodeEntry>* IndexReader::Entries(size_t iDesc) {
  const Sections* s = Load(iDesc);
  return s != nullptr ? &s->entries : nullptr;
}

bool IndexReader::ProbeAddress(size_t iDesc, uint64_t key, std::vector<IndexedNode>* pOut) {
  const NodelistDesc& d = descs_[iDesc];
  const uint64_t offNodeIndex = d.offNodeIndex, offAddrIndex = d.offAddrIndex;
  const uint32_t cNodes = d.cNodes;
  const std::string where = "damaged index " + path_ + ": descriptor " + std::to_string(iDesc) + ": ";
  if (offNodeIndex > cbFile_ || uint64_t{NODE_ENTRY_SIZE} * cNodes > cbFile_ - offNodeIndex ||
      offAddrIndex > cbFile_ || uint64_t{4} * cNodes > cbFile_ - offAddrIndex) {
    return Fail(ReaderFault::Damaged, where + "its " + std::to_string(cNodes) +
                                          " entries lie beyond the end of the file");
  }
  // Probe j: the address-index value, checked, then the entry it names.
  auto probe = [&](uint32_t j, IndexedNode* pNode) {
    uint8_t raw[NODE_ENTRY_SIZE];
    if (!ReadAt(offAddrIndex + 4ull * j, raw, 4)) return Fail(ReaderFault::Damaged, where + "can't read the address index");
    const uint32_t v = GetU32(raw);
    if (v % NODE_ENTRY_SIZE != 0 || v / NODE_ENTRY_SIZE >= cNodes) {
      return Fail(ReaderFault::Damaged, where + AddressValueFaultText(j, v));
    }
    if (!ReadAt(offNodeIndex + v, raw, NODE_ENTRY_SIZE)) return Fail(ReaderFault::Damaged, where + "can't read the node index");
    pNode->entry = DecodeNodeEntry(raw);
    pNode->offEntry = v;
    return true;
  };
  uint32_t lo = 0, hi = cNodes;
  IndexedNode node{};
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (!probe(mid, &node)) return false;
    if (NetAddrKey(node.entry.addr) < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  for (uint32_t j = lo; j < cNodes; ++j) {
    if (!probe(j, &node)) return false;
    if (NetAddrKey(node.entry.addr) != key) break;
    pOut->push_back(node);
  }
  return true;
}

bool IndexReader::FindKeyRange(size_t iDesc, uint64_t keyFirst, uint64_t keyLast,
                               std::vector<IndexedNode>* pOut) {
  if (iDesc >= descs_.size()) return false;
  const bool fLoaded = sections_[iDesc] && sections_[iDesc]->fTried;
  if (!fLoaded && keyFirst == keyLast && cProbeSearches_[iDesc] < ProbeSearchBudget(descs_[iDesc].cNodes)) {
    ++cProbeSearches_[iDesc];
    return ProbeAddress(iDesc, keyFirst, pOut);
  }
  const Sections* s = Load(iDesc);
  if (s == nullptr) return false;
  // A binary search over the address index, then the run of keys in range.
  auto it = std::lower_bound(s->keys.begin(), s->keys.end(), keyFirst);
  for (; it != s->keys.end() && *it <= keyLast; ++it) {
    const uint32_t j = s->order[static_cast<size_t>(it - s->keys.begin())];
    pOut->push_back(IndexedNode{s->entries[j], static_cast<uint32_t>(NODE_ENTRY_SIZE * j)});
  }
  return true;
}

bool IndexReader::NextKey(size_t iDesc, uint64_t key, uint64_t* pNext) {
  const Sections* s = Load(iDesc);
  if (s == nullptr) return false;
  auto it = std::lower_bound(s->keys.begin(), s->keys.end(), key);
  if (it == s->keys.end()) return false;
  *pNext = *it;
  return true;
}

std::vector<IndexedNode> IndexReader::FindByAddress(size_t iDesc, const NetAddr& addr) {
  std::vector<IndexedNode> found;
  const uint64_t key = NetAddrKey(addr);
  FindKeyRange(iDesc, key, key, &found);
  return found;
}

std::vector<IndexedNode> IndexReader::FindByName(size_t iDesc, const std::string& name,
                                                 bool fVerifyLine) {
  std::vector<IndexedNode> found;
  const Sections* s = Load(iDesc);
  if (s == nullptr) return found;
  const uint16_t cHashSize = descs_[iDesc].cHashSize;

  std::string key = name;
  for (char& ch : key) {
    if (ch == '_') ch = ' ';
  }
  const uint16_t h = HashName(key.c_str(), cHashSize);
  const uint8_t chName = key.empty() ? 0 : NameUpper(static_cast<uint8_t>(key[0]));
  // The bucket's run of the node index; Load made the starts add up to the entries.
  for (uint32_t j = s->starts[h]; j < s->starts[h + 1u]; ++j) {
    const NodeEntry& e = s->entries[j];
    if (e.chName != chName) continue;
    if (fVerifyLine) {
      std::string line;
      if (!ReadLine(iDesc, e.offLine, &line)) continue;
      if (!SameNameIgnoringCase(SysopNameOfLine(line), key)) continue;
    }
    found.push_back(IndexedNode{e, static_cast<uint32_t>(NODE_ENTRY_SIZE * j)});
  }
  return found;
}

bool IndexReader::OpenList(size_t iDesc) {
  std::unique_ptr<ListFile>& slot = lists_[iDesc];
  if (!slot) slot = std::make_unique<ListFile>();
  ListFile& list = *slot;
  if (list.fTried) {
    if (list.fault != ReaderFault::None) return Fail(list.fault, list.error);
    return true;
  }
  list.fTried = true;
  // The stored path is upper-cased; the name on disk may not be.
  const std::string path = ListPath(iDesc);
  if (diskPaths_[iDesc].empty()) diskPaths_[iDesc] = ResolveCasePath(path.c_str());
  const std::string resolved = diskPaths_[iDesc];
  bool fHeld = false;
  const int err = list.file.Open(resolved.c_str(), SH_DENYWR, &fHeld);
  if (err != 0) {
    diskPaths_[iDesc].clear();  // searched again next time
    list.fault = ReaderFault::ListUnreadable;
    // Another program writing the file is not a permission refused.
    list.error = "can't open " + path + ": " + (fHeld ? "held by another program" : std::strerror(err));
    return Fail(list.fault, list.error);
  }
  // Never a line of another issue: the file must be the one compiled, by
  // the date, time and size that the compiler read from its directory entry.
  const NodelistDesc& d = descs_[iDesc];
  const uint16_t wDate = d.wFileDate, wTime = d.wFileTime;
  const uint32_t cbFile = d.cbFile;
  uint64_t cbNow = 0;
  uint16_t wDateNow = 0, wTimeNow = 0;
  if (!GetFileStamp(resolved.c_str(), &cbNow, &wDateNow, &wTimeNow) || wDateNow != wDate ||
      wTimeNow != wTime || static_cast<uint32_t>(cbNow) != cbFile ||
      static_cast<uint32_t>(list.file.Size()) != cbFile) {
    list.file.Close();
    list.fault = ReaderFault::OutOfDate;
    list.error = "index is out of date for " + path + ": run zeduzuv";
    return Fail(list.fault, list.error);
  }
  return true;
}

bool IndexReader::ReadLine(size_t iDesc, uint32_t offLine, std::string* pLine) {
  std::string_view line;
  if (!LineView(iDesc, offLine, pLine, &line)) return false;
  if (line.data() != pLine->data()) pLine->assign(line);
  pLine->resize(line.size());
  return true;
}

bool IndexReader::LineView(size_t iDesc, uint32_t offLine, std::string* pBuffer, std::string_view* pLine) {
  if (iDesc >= descs_.size() || pBuffer == nullptr || pLine == nullptr) return false;
  if (!OpenList(iDesc)) return false;
  ListFile& list = *lists_[iDesc];
  const SharedReadFile& file = list.file;
  if (offLine >= file.Size()) {
    return Fail(ReaderFault::Damaged, "damaged index " + path_ + ": an entry points at offset " +
                                          std::to_string(offLine) + ", past the end of " +
                                          ListPath(iDesc));
  }
  // A program that reads many lines gets the whole file in memory: the file
  // cannot change while it is held open.
  if (!list.fHeld && ++list.cReads > kLinesBeforeHolding && file.Size() <= kHeldListLimit) {
    // In memory made present at once (large pages where the system has
    // them): a fault for each small page would cost more than the copy.
    const size_t cbFile = static_cast<size_t>(file.Size());
    if (!list.data.Reserve(cbFile)) return Fail(ReaderFault::NoMemory, "out of memory: no room to hold " + ListPath(iDesc));
    if (file.ReadAt(0, list.data.Data(), cbFile) != static_cast<long long>(cbFile)) {
      list.data.Reserve(0);
      return Fail(ReaderFault::ListUnreadable, "can't read " + ListPath(iDesc));
    }
    list.data.SetSize(cbFile);
    // A Ctrl-Z ends the file: the lines before the first need no search for one.
    const void* ctrlZ = std::memchr(list.data.Data(), CTRL_Z, cbFile);
    list.offCtrlZ = ctrlZ != nullptr ? static_cast<size_t>(static_cast<const char*>(ctrlZ) - list.data.Data()) : cbFile;
    list.fHeld = true;
  }
  std::string_view line;
  bool fLineFeed = false;
  bool fMayHoldCtrlZ = true;
  if (list.fHeld) {
    const char* p = list.data.Data() + offLine;
    const size_t cbRest = list.data.Size() - offLine;
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', cbRest));
    fLineFeed = lf != nullptr;
    line = std::string_view(p, fLineFeed ? static_cast<size_t>(lf - p) : cbRest);
    fMayHoldCtrlZ = offLine + line.size() > list.offCtrlZ;
  } else {
    // Read piece by piece into the caller's buffer, to the line feed or the
    // end of the file: a long line is read whole, never cut.
    std::string& buffer = *pBuffer;
    buffer.clear();
    char chunk[512];
    uint64_t off = offLine;
    for (;;) {
      const long long n = file.ReadAt(off, chunk, sizeof chunk);
      if (n < 0) return Fail(ReaderFault::ListUnreadable, "can't read " + ListPath(iDesc));
      if (n == 0) break;
      const auto* lf = static_cast<const char*>(std::memchr(chunk, '\n', static_cast<size_t>(n)));
      buffer.append(chunk, lf != nullptr ? static_cast<size_t>(lf - chunk) : static_cast<size_t>(n));
      if (lf != nullptr) {
        fLineFeed = true;
        break;
      }
      off += static_cast<uint64_t>(n);
    }
    line = buffer;
  }
  const void* ctrlZ = fMayHoldCtrlZ ? std::memchr(line.data(), CTRL_Z, line.size()) : nullptr;
  if (ctrlZ != nullptr) {
    line = line.substr(0, static_cast<size_t>(static_cast<const char*>(ctrlZ) - line.data()));
  } else if (fLineFeed && !line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  *pLine = line;
  return true;
}
