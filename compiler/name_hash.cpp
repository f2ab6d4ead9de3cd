#include "compiler/name_hash.h"

#include <algorithm>
#include <cstring>
#include <cstdio>

#include "compiler/line_parser.h"
#include "util/run_mode.h"
#include "support/checked.h"
#include "support/memory.h"
#include "util/assertion.h"

namespace {

constexpr const char* kUnit = UNIT_COMPILER;
constexpr uint16_t kFirstCapacity = 4;

}  // namespace

HashTableState HashTab;
AddressOrder SortedByAddress;

bool AddNode(NodelistDesc* pndl, const char* pszName, uint16_t wType, uint32_t offLine) {
  const bool fDesc = CHECK_PRE(pndl != NULL);
  const bool fName = CHECK_PRE(pszName != NULL);
  if (!fDesc || !fName || HashTab.HashTable == nullptr) return false;

  const NetAddr& addr = Parse.current;
  HashBucket& bucket = HashTab.HashTable[HashName(pszName, HashTab.HashSize)];
  if (bucket.count >= BUCKET_LIMIT) {
    ShowMessage("* Name hash missed: %s, %u:%u/%u.%u\n", pszName, addr.zone, addr.net, addr.node,
                addr.point);
    return false;
  }
  if (bucket.count == bucket.capacity) {
    // Arrays grow by doubling, so that filing n names costs O(n) copies.
    const uint16_t capacity = static_cast<uint16_t>(
        std::min<int>(BUCKET_LIMIT, bucket.capacity == 0 ? kFirstCapacity : 2 * bucket.capacity));
    auto* entries = static_cast<NodeEntry*>(MemAlloc(capacity * sizeof(NodeEntry), 0));
    if (entries == nullptr) {
      ShowMessage("* Insufficient memory to process: %s, %u:%u/%u.%u\n", pszName, addr.zone,
                  addr.net, addr.node, addr.point);
      return false;
    }
    if (bucket.entries != nullptr) {
      X_MEMCPY(entries, bucket.entries, bucket.count * sizeof(NodeEntry));
      MemFree(bucket.entries);
    }
    bucket.entries = entries;
    bucket.capacity = capacity;
  }
  NodeEntry& entry = bucket.entries[bucket.count];
  entry.addr = addr;
  entry.chName = NameUpper(static_cast<uint8_t>(pszName[0]));
  entry.bType = static_cast<uint8_t>(wType & 0xFF);
  entry.offLine = offLine;
  ++bucket.count;
  ++pndl->cNodes;
  return true;
}

void SortBuckets() {
  std::fputs("Sorting nodes...\r", stdout);
  SortBucketEntries();
}

void SortBucketEntries() {
  SortedByAddress.entries.clear();
  if (HashTab.HashTable == nullptr) return;
  HashBucket* table = HashTab.HashTable;

  // One stable sort of all entries, taken bucket by bucket and each bucket
  // in filing order, gives both orders at once: read per bucket it is the
  // bucket sorted by address (equal addresses in filing order); read whole,
  // it is the address order with equal addresses in bucket order.
  std::vector<uint32_t> start(HashTab.HashSize);
  std::vector<KeyedEntry>& order = SortedByAddress.entries;
  uint32_t cEntries = 0;
  for (uint16_t b = 0; b < HashTab.HashSize; ++b) {
    start[b] = cEntries;
    cEntries += table[b].count;
  }
  order.reserve(cEntries);
  for (uint16_t b = 0; b < HashTab.HashSize; ++b) {
    for (uint8_t i = 0; i < table[b].count; ++i) {
      order.push_back({NetAddrKey(table[b].entries[i].addr), (static_cast<uint32_t>(b) << 8) | i});
    }
  }
  RadixSortByKey(order);

  // Put every bucket in that order; each reference becomes the entry's
  // position in the node index.
  std::vector<NodeEntry> sorted(cEntries);
  std::vector<uint8_t> filled(HashTab.HashSize, 0);
  for (KeyedEntry& e : order) {
    const uint32_t b = e.ref >> 8;
    const uint32_t pos = start[b] + filled[b]++;
    sorted[pos] = table[b].entries[e.ref & 0xFF];
    e.ref = pos;
  }
  for (uint16_t b = 0; b < HashTab.HashSize; ++b) {
    if (table[b].count != 0) {
      X_MEMCPY(table[b].entries, sorted.data() + start[b], table[b].count * sizeof(NodeEntry));
    }
  }
}

void ReleaseBuckets() {
  SortedByAddress.entries.clear();
  SortedByAddress.entries.shrink_to_fit();
  if (HashTab.HashTable == nullptr) return;
  unsigned long cNodes = 0;
  unsigned long cbUsed = 0;
  for (uint16_t b = 0; b < HashTab.HashSize; ++b) {
    HashBucket& bucket = HashTab.HashTable[b];
    if (bucket.entries != nullptr) {
      cNodes += bucket.count;
      cbUsed += NODE_ENTRY_SIZE * bucket.count;
      MemFree(bucket.entries);
    }
    bucket = HashBucket{};
  }
  if (IsVerbose()) std::printf("Memory used  : %lu bytes, %lu nodes\n", cbUsed, cNodes);
}
