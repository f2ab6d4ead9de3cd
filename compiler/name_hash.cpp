#include "compiler/name_hash.h"

#include <algorithm>
#include <cstring>
#include <cstdio>

#include "compiler/line_parser.h"
#include "driver/run_state.h"
#include "support/checked.h"
#include "support/memory.h"
#include "util/assertion.h"

namespace {

constexpr const char* kUnit = UNIT_COMPILER;
constexpr uint16_t kFirstCapacity = 4;

// The plain ASCII upper-casing of the name hash: other bytes stay as they are.
inline uint8_t AsciiUpper(uint8_t ch) {
  return static_cast<uint8_t>(ch - (static_cast<uint8_t>(ch - 'a') < 26 ? 0x20 : 0));
}

}  // namespace

AddressOrder SortedByAddress;

uint16_t HashName(const char* pszName, uint16_t cHashSize) {
  if (pszName == nullptr) return 0;
  // The size is a power of two, so masking the whole sum once equals
  // masking after every step.
  const auto* p = reinterpret_cast<const uint8_t*>(pszName);
  const size_t cch = std::strlen(pszName);
  uint32_t h = 0;
  for (size_t i = 1; i < cch; ++i) h += static_cast<uint32_t>(i) * AsciiUpper(p[i]);
  return static_cast<uint16_t>(h & (static_cast<uint32_t>(cHashSize) - 1));
}

bool AddNode(NodelistDesc* pndl, const char* pszName, uint16_t wType, uint32_t offLine) {
  const bool fDesc = CHECK_PRE(pndl != NULL);
  const bool fName = CHECK_PRE(pszName != NULL);
  if (!fDesc || !fName || Run.HashTable == nullptr) return false;

  const NetAddr& addr = Parse.current;
  HashBucket& bucket = Run.HashTable[HashName(pszName, Run.HashSize)];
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
  entry.chName = AsciiUpper(static_cast<uint8_t>(pszName[0]));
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
  if (Run.HashTable == nullptr) return;
  HashBucket* table = Run.HashTable;

  // One stable sort of all entries, taken bucket by bucket and each bucket
  // in filing order, gives both orders at once: read per bucket it is the
  // bucket sorted by address (equal addresses in filing order); read whole,
  // it is the address order with equal addresses in bucket order.
  std::vector<uint32_t> start(Run.HashSize);
  std::vector<KeyedEntry>& order = SortedByAddress.entries;
  uint32_t cEntries = 0;
  for (uint16_t b = 0; b < Run.HashSize; ++b) {
    start[b] = cEntries;
    cEntries += table[b].count;
  }
  order.reserve(cEntries);
  for (uint16_t b = 0; b < Run.HashSize; ++b) {
    for (uint8_t i = 0; i < table[b].count; ++i) {
      order.push_back({NetAddrKey(table[b].entries[i].addr), (static_cast<uint32_t>(b) << 8) | i});
    }
  }
  RadixSortByKey(order);

  // Put every bucket in that order; each reference becomes the entry's
  // position in the node index.
  std::vector<NodeEntry> sorted(cEntries);
  std::vector<uint8_t> filled(Run.HashSize, 0);
  for (KeyedEntry& e : order) {
    const uint32_t b = e.ref >> 8;
    const uint32_t pos = start[b] + filled[b]++;
    sorted[pos] = table[b].entries[e.ref & 0xFF];
    e.ref = pos;
  }
  for (uint16_t b = 0; b < Run.HashSize; ++b) {
    if (table[b].count != 0) {
      X_MEMCPY(table[b].entries, sorted.data() + start[b], table[b].count * sizeof(NodeEntry));
    }
  }
}

void ReleaseBuckets() {
  SortedByAddress.entries.clear();
  SortedByAddress.entries.shrink_to_fit();
  if (Run.HashTable == nullptr) return;
  unsigned long cNodes = 0;
  unsigned long cbUsed = 0;
  for (uint16_t b = 0; b < Run.HashSize; ++b) {
    HashBucket& bucket = Run.HashTable[b];
    if (bucket.entries != nullptr) {
      cNodes += bucket.count;
      cbUsed += NODE_ENTRY_SIZE * bucket.count;
      MemFree(bucket.entries);
    }
    bucket = HashBucket{};
  }
  if (IsVerbose()) std::printf("Memory used  : %lu bytes, %lu nodes\n", cbUsed, cNodes);
}
