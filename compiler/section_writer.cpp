#include "compiler/section_writer.h"

#include <cstdio>
#include <vector>

#include "compiler/line_parser.h"
#include "compiler/name_hash.h"
#include "compiler/node_keys.h"
#include "index/index_settings.h"
#include "util/run_mode.h"
#include "util/assertion.h"
#include "util/progress.h"

namespace {

constexpr const char* kUnit = UNIT_COMPILER;
constexpr size_t kAddrChunk = 4096;  // address index values written at a time

[[noreturn]] void WriteFailure(const char* pszFormat) {
  ShowMessage(pszFormat, Index.IndexPath);
  FatalExit();
}

}  // namespace

void WriteIndexSections(NodelistDesc* pndl) {
  FILE*& pfileNdx = Index.pfileNdx;
  const bool fDesc = CHECK_PRE(pndl != NULL);
  const bool fFile = CHECK_PRE(pfileNdx != NULL);
  if (!fDesc || !fFile || HashTab.HashTable == nullptr) return;
  HashBucket* table = HashTab.HashTable;
  const uint16_t cBuckets = HashTab.HashSize;

  std::fputs("Writing index...\r", stdout);
  if (IsVerbose() || IsDebug()) std::fputs("\n", stdout);

  const long offStart = std::ftell(pfileNdx);
  const uint64_t cbSections = cBuckets + (NODE_ENTRY_SIZE + 4ull) * pndl->cNodes;
  if (offStart < 0 || static_cast<uint64_t>(offStart) + cbSections > INDEX_MAX_SIZE) {
    WriteFailure("! Can't write: %s (the index would reach 2 GiB)\n");
  }

  // The buckets must be sorted, and their address order known.
  if (SortedByAddress.entries.size() != pndl->cNodes) SortBucketEntries();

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

  // Address index: the entries in the address order that sorting the
  // buckets found (equal addresses in bucket order).
  uint32_t offRunning = 0;
  for (uint16_t b = 0; b < cBuckets; ++b) offRunning += static_cast<uint32_t>(NODE_ENTRY_SIZE * table[b].count);
  pndl->offAddrIndex = pndl->offNodeIndex + offRunning;
  const std::vector<KeyedEntry>& order = SortedByAddress.entries;

  std::vector<uint8_t> values(4 * kAddrChunk);
  size_t cbValues = 0;
  auto flushValues = [&]() {
    if (cbValues != 0 && std::fwrite(values.data(), 1, cbValues, pfileNdx) != cbValues) {
      WriteFailure("! Can't write: %s (addr index)\n");
    }
    cbValues = 0;
  };
  const bool fVerbose = IsVerbose();
  for (const KeyedEntry& e : order) {
    PutU32(values.data() + cbValues, static_cast<uint32_t>(NODE_ENTRY_SIZE * e.ref));
    cbValues += 4;
    if (cbValues == values.size()) flushValues();
    const unsigned zone = static_cast<unsigned>(e.key >> 48);
    const unsigned net = static_cast<unsigned>((e.key >> 32) & 0xFFFF);
    const unsigned node = static_cast<unsigned>((e.key >> 16) & 0xFFFF);
    const unsigned point = static_cast<unsigned>(e.key & 0xFFFF);
    if (fVerbose) std::printf("%u:%u/%u.%u\t\t\t\r", zone, net, node, point);
    if (zone == 0) std::printf("Invalid zone: %u:%u/%u.%u\t\t\t\n", 0u, net, node, point);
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
