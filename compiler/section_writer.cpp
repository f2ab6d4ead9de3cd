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
// equal addresses the lowest bucket. A binary heap over the bucket heads,
// each with the key of its next entry.
class BucketHeap {
 public:
  struct Head {
    uint64_t key;
    uint16_t bucket;
    bool operator<(const Head& o) const { return key != o.key ? key < o.key : bucket < o.bucket; }
  };
  bool Empty() const { return heap_.empty(); }
  void Push(Head h) {
    heap_.push_back(h);
    size_t i = heap_.size() - 1;
    while (i > 0) {
      const size_t parent = (i - 1) / 2;
      if (!(heap_[i] < heap_[parent])) break;
      std::swap(heap_[i], heap_[parent]);
      i = parent;
    }
  }
  uint16_t TopBucket() const { return heap_.front().bucket; }
  // The top bucket moved on: give it its next key, or drop it when exhausted.
  void ReplaceTop(const uint64_t* pNextKey) {
    if (pNextKey != nullptr) {
      heap_.front().key = *pNextKey;
    } else {
      heap_.front() = heap_.back();
      heap_.pop_back();
    }
    SiftDown();
  }

 private:
  void SiftDown() {
    const size_t n = heap_.size();
    size_t i = 0;
    for (;;) {
      const size_t l = 2 * i + 1, r = l + 1;
      size_t best = i;
      if (l < n && heap_[l] < heap_[best]) best = l;
      if (r < n && heap_[r] < heap_[best]) best = r;
      if (best == i) return;
      std::swap(heap_[i], heap_[best]);
      i = best;
    }
  }
  std::vector<Head> heap_;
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
  BucketHeap heap;
  for (uint16_t b = 0; b < cBuckets; ++b) {
    HashBucket& bucket = table[b];
    bucket.baseOffset = offRunning;
    offRunning += static_cast<uint32_t>(NODE_ENTRY_SIZE * bucket.count);
    bucket.mergeNext = bucket.entries;
    bucket.cursor = 0;
    if (bucket.count != 0) heap.Push({NetAddrKey(bucket.entries[0].addr), b});
  }
  pndl->offAddrIndex = pndl->offNodeIndex + offRunning;

  std::vector<uint8_t> values(4 * kAddrChunk);
  size_t cbValues = 0;
  auto flushValues = [&]() {
    if (cbValues != 0 && std::fwrite(values.data(), 1, cbValues, pfileNdx) != cbValues) {
      WriteFailure("! Can't write: %s (addr index)\n");
    }
    cbValues = 0;
  };
  const bool fVerbose = IsVerbose();
  while (!heap.Empty()) {
    HashBucket& bucket = table[heap.TopBucket()];
    const NetAddr addr = bucket.mergeNext->addr;
    PutU32(values.data() + cbValues,
           bucket.baseOffset + static_cast<uint32_t>(NODE_ENTRY_SIZE * bucket.cursor));
    cbValues += 4;
    if (cbValues == values.size()) flushValues();
    if (fVerbose) std::printf("%u:%u/%u.%u\t\t\t\r", addr.zone, addr.net, addr.node, addr.point);
    if (addr.zone == 0) {
      std::printf("Invalid zone: %u:%u/%u.%u\t\t\t\n", 0u, addr.net, addr.node, addr.point);
    }
    ++bucket.mergeNext;
    ++bucket.cursor;
    if (bucket.cursor < bucket.count) {
      const uint64_t key = NetAddrKey(bucket.mergeNext->addr);
      heap.ReplaceTop(&key);
    } else {
      heap.ReplaceTop(nullptr);
    }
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
