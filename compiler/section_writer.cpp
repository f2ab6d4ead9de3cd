#include "compiler/section_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdio>
#include <vector>

#include "compiler/name_hash.h"
#include "util/run_mode.h"
#include "util/assertion.h"
#include "util/progress.h"

namespace {

constexpr const char* kUnit = UNIT_COMPILER;
// Bytes written at a time: whole node entries and address values, and at
// least the hash-count table.
constexpr size_t kChunkBytes = 4 * NODE_ENTRY_SIZE * 1024;

[[noreturn]] void WriteFailure(CompilerState& cs, const char* pszFormat) {
  ShowMessage(cs.Con, pszFormat, cs.pszIndexPath);
  FatalExit();
}

}  // namespace

void WriteIndexSections(CompilerState& cs, NodelistDesc* pndl) {
  FILE* pfileNdx = cs.pfileNdx;
  HashTableState& HashTab = cs.HashTab;
  const bool fDesc = CHECK_PRE(cs.Con, pndl != NULL);
  const bool fFile = CHECK_PRE(cs.Con, pfileNdx != NULL);
  if (!fDesc || !fFile || HashTab.HashTable == nullptr) return;
  HashBucket* table = HashTab.HashTable;
  const uint16_t cBuckets = HashTab.HashSize;

  std::fputs("Writing index...\r", stdout);
  if (IsVerbose(cs.Con) || IsDebug(cs.Con)) std::fputs("\n", stdout);

  const long offStart = std::ftell(pfileNdx);
  const uint64_t cbSections = cBuckets + (NODE_ENTRY_SIZE + 4ull) * pndl->cNodes;
  if (offStart < 0 || static_cast<uint64_t>(offStart) + cbSections > INDEX_MAX_SIZE) {
    WriteFailure(cs, "! Can't write: %s (the index would reach 2 GiB)\n");
  }

  // The buckets must be sorted, and their address order known.
  const EntryTable& t = HashTab.Filed;
  if (!t.fSorted) SortBucketEntries(HashTab);
  const FiledEntry* entries = t.entries;
  const uint32_t n = t.cEntries;

  // Hash-count table.
  pndl->offHashCount = static_cast<uint32_t>(offStart);
  std::vector<uint8_t> chunk(std::max<size_t>(kChunkBytes, cBuckets));
  for (uint16_t b = 0; b < cBuckets; ++b) chunk[b] = table[b].count;
  if (std::fwrite(chunk.data(), 1, cBuckets, pfileNdx) != cBuckets) {
    WriteFailure(cs, "! Can't write: %s (hash table)\n");
  }

  // Node index: the buckets' entries in bucket order, 14 bytes each, in
  // chunks of whole records (one gathered read of the entries per record).
  pndl->offNodeIndex = pndl->offHashCount + cBuckets;
  const uint32_t* nodeOrder = t.room.nodeOrder;
  size_t cb = 0;
  for (uint32_t pos = 0; pos < n; ++pos) {
    const NodeEntry& e = entries[nodeOrder[pos]].entry;
    // The record in memory is laid out as on disk: on a little-endian
    // machine it is copied as it is.
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(chunk.data() + cb, &e, NODE_ENTRY_SIZE);
    } else {
      EncodeNodeEntry(e, chunk.data() + cb);
    }
    cb += NODE_ENTRY_SIZE;
    if (cb + NODE_ENTRY_SIZE > chunk.size() || pos + 1 == n) {
      if (std::fwrite(chunk.data(), 1, cb, pfileNdx) != cb) WriteFailure(cs, "! Can't write: %s (node index)\n");
      cb = 0;
    }
  }

  // Address index: the node index position of every entry, in address order
  // (equal addresses in bucket order).
  pndl->offAddrIndex = pndl->offNodeIndex + static_cast<uint32_t>(NODE_ENTRY_SIZE * n);
  const uint32_t* addrOrder = t.room.addrOrder;
  const bool fVerbose = IsVerbose(cs.Con);
  // Only a verbose run or an entry of zone 0 needs the addresses here.
  const bool fShowAddresses = fVerbose || t.fZoneZero;
  cb = 0;
  for (uint32_t i = 0; i < n; ++i) {
    PutU32(chunk.data() + cb, static_cast<uint32_t>(NODE_ENTRY_SIZE * addrOrder[i]));
    cb += 4;
    if (cb == chunk.size() || i + 1 == n) {
      if (std::fwrite(chunk.data(), 1, cb, pfileNdx) != cb) WriteFailure(cs, "! Can't write: %s (addr index)\n");
      cb = 0;
    }
    if (fShowAddresses) {
      const NetAddr& a = entries[nodeOrder[addrOrder[i]]].entry.addr;
      const unsigned zone = a.zone, net = a.net, node = a.node, point = a.point;
      if (fVerbose) std::printf("%u:%u/%u.%u\t\t\t\r", zone, net, node, point);
      if (zone == 0) std::printf("Invalid zone: %u:%u/%u.%u\t\t\t\n", 0u, net, node, point);
    }
    ProgressTick(cs.Con, fVerbose ? '\n' : '.');
  }

  if (fVerbose) std::fputs("\t\t\t\t\t\t\t\r", stdout);
  else if (IsDebug(cs.Con)) std::fputs("\n", stdout);
}
