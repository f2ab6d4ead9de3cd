#include "compiler/section_writer.h"

#include <cstdio>
#include <vector>

#include "compiler/line_parser.h"
#include "compiler/name_hash.h"
#include "compiler/node_keys.h"
#include "driver/index_lifecycle.h"
#include "driver/run_state.h"
#include "util/assertion.h"
#include "util/progress.h"

namespace {

constexpr const char* kUnit = UNIT_COMPILER;
constexpr size_t kAddrChunk = 4096;  // address index values written at a time

[[noreturn]] void WriteFailure(const char* pszFormat) {
  ShowMessage(pszFormat, Run.IndexPath);
  FatalExit();
}

// The merge takes the bucket whose next entry has the lowest address; among
// equal addresses the lowest bucket. A binary heap over the bucket heads.
class BucketHeap {
 public:
  explicit BucketHeap(HashBucket* table) : table_(table) {}
  bool Empty() const { return heap_.empty(); }
  void Push(uint16_t b) {
    heap_.push_back(b);
    SiftUp(heap_.size() - 1);
  }
  uint16_t Top() const { return heap_.front(); }
  // The top bucket moved on to its next entry: restore the order, dropping
  // the bucket when it is exhausted.
  void Advance() {
    const HashBucket& top = table_[heap_.front()];
    if (top.cursor >= top.count) {
      heap_.front() = heap_.back();
      heap_.pop_back();
    }
    if (!heap_.empty()) SiftDown(0);
  }

 private:
  bool Before(uint16_t a, uint16_t b) const {
    const int c = CompareNetAddr(&table_[a].mergeNext->addr, &table_[b].mergeNext->addr);
    return c < 0 || (c == 0 && a < b);
  }
  void SiftUp(size_t i) {
    while (i > 0) {
      const size_t parent = (i - 1) / 2;
      if (!Before(heap_[i], heap_[parent])) break;
      std::swap(heap_[i], heap_[parent]);
      i = parent;
    }
  }
  void SiftDown(size_t i) {
    for (;;) {
      const size_t l = 2 * i + 1, r = l + 1;
      size_t best = i;
      if (l < heap_.size() && Before(heap_[l], heap_[best])) best = l;
      if (r < heap_.size() && Before(heap_[r], heap_[best])) best = r;
      if (best == i) return;
      std::swap(heap_[i], heap_[best]);
      i = best;
    }
  }
  HashBucket* table_;
  std::vector<uint16_t> heap_;
};

}  // namespace

void WriteIndexSections(NodelistDesc* pndl) {
  FILE*& pfileNdx = Run.pfileNdx;
  const bool fDesc = CHECK_PRE(pndl != NULL);
  const bool fFile = CHECK_PRE(pfileNdx != NULL);
  if (!fDesc || !fFile || Run.HashTable == nullptr) return;
  HashBucket* table = Run.HashTable;
  const uint16_t cBuckets = Run.HashSize;

  std::fputs("Writing index...\r", stdout);
  if (IsVerbose() || IsDebug()) std::fputs("\n", stdout);

  const long offStart = std::ftell(pfileNdx);
  const uint64_t cbSections = cBuckets + (NODE_ENTRY_SIZE + 4ull) * pndl->cNodes;
  if (offStart < 0 || static_cast<uint64_t>(offStart) + cbSections > INDEX_MAX_SIZE) {
    WriteFailure("! Can't write: %s (the index would reach 2 GiB)\n");
  }

  // Hash-count table.
  pndl->offHashCount = static_cast<uint32_t>(offStart);
  std::vector<uint8_t> counts(cBuckets);
  for (uint16_t b = 0; b < cBuckets; ++b) counts[b] = table[b].count;
  if (std::fwrite(counts.data(), 1, cBuckets, pfileNdx) != cBuckets) {
    WriteFailure("! Can't write: %s (hash table)\n");
  }

  // Node index: the buckets' entries in bucket order.
  pndl->offNodeIndex = pndl->offHashCount + cBuckets;
  std::vector<uint8_t> records(BUCKET_LIMIT * NODE_ENTRY_SIZE);
  for (uint16_t b = 0; b < cBuckets; ++b) {
    const HashBucket& bucket = table[b];
    if (bucket.count == 0) continue;
    for (uint8_t i = 0; i < bucket.count; ++i) {
      EncodeNodeEntry(bucket.entries[i], records.data() + i * NODE_ENTRY_SIZE);
    }
    if (std::fwrite(records.data(), NODE_ENTRY_SIZE, bucket.count, pfileNdx) != bucket.count) {
      WriteFailure("! Can't write: %s (node index)\n");
    }
  }

  // Address index: merge the sorted buckets.
  uint32_t offRunning = 0;
  BucketHeap heap(table);
  for (uint16_t b = 0; b < cBuckets; ++b) {
    HashBucket& bucket = table[b];
    bucket.baseOffset = offRunning;
    offRunning += static_cast<uint32_t>(NODE_ENTRY_SIZE * bucket.count);
    bucket.mergeNext = bucket.entries;
    bucket.cursor = 0;
    if (bucket.count != 0) heap.Push(b);
  }
  pndl->offAddrIndex = pndl->offNodeIndex + offRunning;

  std::vector<uint8_t> values;
  values.reserve(4 * kAddrChunk);
  auto flushValues = [&]() {
    if (!values.empty() && std::fwrite(values.data(), 1, values.size(), pfileNdx) != values.size()) {
      WriteFailure("! Can't write: %s (addr index)\n");
    }
    values.clear();
  };
  const bool fVerbose = IsVerbose();
  while (!heap.Empty()) {
    HashBucket& bucket = table[heap.Top()];
    const NetAddr addr = bucket.mergeNext->addr;
    const uint32_t value = bucket.baseOffset + static_cast<uint32_t>(NODE_ENTRY_SIZE * bucket.cursor);
    uint8_t le[4];
    PutU32(le, value);
    values.insert(values.end(), le, le + 4);
    if (values.size() >= 4 * kAddrChunk) flushValues();
    if (fVerbose) std::printf("%u:%u/%u.%u\t\t\t\r", addr.zone, addr.net, addr.node, addr.point);
    if (addr.zone == 0) {
      std::printf("Invalid zone: %u:%u/%u.%u\t\t\t\n", 0u, addr.net, addr.node, addr.point);
    }
    ++bucket.mergeNext;
    ++bucket.cursor;
    heap.Advance();
    ProgressTick(fVerbose ? '\n' : '.');
  }
  flushValues();

  if (fVerbose) std::fputs("\t\t\t\t\t\t\t\r", stdout);
  else if (IsDebug()) std::fputs("\n", stdout);
}

bool CompileNodelist(NodelistDesc* pndl) {
  if (!CHECK_PRE(pndl != NULL)) return false;
  if (NodeKeys.fNeedsSort) {
    NodeKeys.fNeedsSort = 0;
    SortNodeKeys();
  }
  ScanNodelist(pndl);
  SortBuckets();
  WriteIndexSections(pndl);
  ReleaseBuckets();
  return true;
}
