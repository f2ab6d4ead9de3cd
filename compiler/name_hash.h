// The name hash table: every indexed line filed under the hash of its
// sysop's name, each bucket sorted by address before it is written.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/address_sort.h"
#include "index/index_format.h"
#include "index/sysop_name.h"

constexpr uint8_t BUCKET_LIMIT = 255;

struct HashBucket {
  uint8_t count;       // entries in the bucket
  uint16_t capacity;   // room of the entry array
  NodeEntry* entries;  // count entries, owned by the bucket
};

// The table of the run: HashSize buckets, allocated by the driver before the
// build and freed at its clean-up. It holds one nodelist file at a time.
struct HashTableState {
  HashBucket* HashTable = nullptr;
  uint16_t HashSize = HASH_SIZE;
};
extern HashTableState HashTab;

// What sorting the buckets also yields: every filed entry in address order
// (key), with its position in the node index (ref); equal addresses in
// bucket order, then in the bucket's own order.
struct AddressOrder {
  std::vector<KeyedEntry> entries;
};
extern AddressOrder SortedByAddress;

// Files one node under the current address of the line parser.
bool AddNode(NodelistDesc* pndl, const char* pszName, uint16_t wType, uint32_t offLine);
// Prints "Sorting nodes...\r" and sorts every bucket by address (stable).
void SortBuckets();
// The same without the console line: sorts every bucket and fills SortedByAddress.
void SortBucketEntries();
// Frees every entry array, prints the memory line in verbose mode, zeroes the buckets.
void ReleaseBuckets();
