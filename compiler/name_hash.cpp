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
  if (Run.HashTable == nullptr) return;
  for (uint16_t b = 0; b < Run.HashSize; ++b) {
    HashBucket& bucket = Run.HashTable[b];
    if (bucket.count == 0) continue;
    // Stable, so that equal addresses keep the order of the file. A nodelist
    // comes mostly in address order, so a bucket is often sorted already.
    const auto byAddress = [](const NodeEntry& a, const NodeEntry& c) {
      return NetAddrKey(a.addr) < NetAddrKey(c.addr);
    };
    if (!std::is_sorted(bucket.entries, bucket.entries + bucket.count, byAddress)) {
      std::stable_sort(bucket.entries, bucket.entries + bucket.count, byAddress);
    }
  }
}

void ReleaseBuckets() {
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
