// Ordering the filed entries: the address order of the address index and
// each bucket's address order in the node index.
#pragma once

#include <cstddef>
#include <cstdint>

// One run of consecutive filed entries in the same zone and net.
struct NetRun {
  uint32_t netKey;   // zone in the high 16 bits, net in the low
  uint32_t first;    // its first entry, in filing order
  uint32_t count;
  uint32_t fAscending;  // node.point strictly rises along the run
};

// The working arrays of the sort, each with room for every entry.
struct SortRoom {
  uint32_t* addrOrder;  // after sorting: node index position of each entry, in address order
  uint32_t* nodeOrder;  // after sorting: the entry at each node index position
  NetRun* runs;         // the runs of the sort
};
constexpr size_t SORT_ROOM_PER_ENTRY = 2 * sizeof(uint32_t) + sizeof(NetRun);

struct HashTableState;

// Prints "Sorting nodes...\r" and sorts (SortBucketEntries).
void SortBuckets(HashTableState& HashTab);
// Orders the entries of HashTab.Filed: the address order is the addresses
// rising, equal addresses in bucket order and then in filing order; each
// bucket's run of the node index is its entries by rising address, equal
// addresses in filing order. Fills room.addrOrder and room.nodeOrder and the
// buckets' first positions.
void SortBucketEntries(HashTableState& HashTab);
