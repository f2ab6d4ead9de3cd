// The name hash table: every indexed line filed under the hash of its
// sysop's name. The entries of the file being compiled are kept in one array
// in the order they were filed; the buckets only count them. Sorting
// (address_sort.h) later gives each bucket its run of the node index.
#pragma once

#include "util/console.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "compiler/address_sort.h"
#include "index/index_format.h"
#include "index/sysop_name.h"

constexpr uint8_t BUCKET_LIMIT = 255;

struct HashBucket {
  uint8_t count;   // entries filed under the bucket
  uint32_t first;  // after sorting: node index position of its first entry
};

// One filed entry: the node entry as the index holds it, and its bucket.
struct FiledEntry {
  NodeEntry entry;
  uint16_t bucket;
};
static_assert(sizeof(FiledEntry) == 16);

// Every entry of the file being compiled, in filing order, and the room that
// ordering them takes. Both live in one block reserved at the first entry for
// as many entries as the buckets can hold, so the table grows in place and
// sorting never runs out of memory; pages are made only where it is written
// (the sort's room is placed right after the last entry). The table grows by
// doubling; a step can be refused (HashTableState::GrowthsLeft).
struct EntryTable {
  FiledEntry* entries = nullptr;  // cEntries of them, at the start of the block
  size_t cbBlock = 0;             // bytes reserved at entries
  uint32_t cEntries = 0;
  uint32_t capacity = 0;
  SortRoom room = {};             // after sorting: right after the entries
  bool fZoneZero = false;         // some entry has zone 0
  bool fSorted = false;           // room.addrOrder and room.nodeOrder are valid
};

// Points the sort's room at the memory right after the table's entries.
void PlaceSortRoom(EntryTable* pt);

// The table of the run: HashSize buckets, allocated by the driver before the
// build and freed at its clean-up, and the entries of one nodelist file.
struct HashTableState {
  Console& Con;  // where a refused entry is reported
  HashBucket* HashTable = nullptr;
  uint16_t HashSize = HASH_SIZE;
  EntryTable Filed;
  // Doublings of Filed that may still be made before an entry is refused as
  // if the memory had run out; negative: no limit. Tests set it: the block
  // that the table grows in, once reserved, never runs out.
  long GrowthsLeft = -1;

  explicit HashTableState(Console& con) : Con(con) {}
  HashTableState(const HashTableState&) = delete;
  HashTableState& operator=(const HashTableState&) = delete;
  ~HashTableState();  // frees what is still held
};

// Allocates the HashSize buckets, zero-filled; false without memory.
bool AllocateHashTable(HashTableState& HashTab);
// Frees the entries and the buckets.
void FreeHashTable(HashTableState& HashTab);

// Files one node under addr by the name field of cchName bytes at pchName of
// a nodelist line, underscores read as blanks, of which cbReadable bytes may
// be read: the filing stage of the compile. One hash pass over the name (16
// bytes at a time) and a 16-byte store; the array grows by doubling.
bool AddNodeField(HashTableState& HashTab, NodelistDesc* pndl, const NetAddr& addr, const char* pchName,
                  size_t cchName, size_t cbReadable, uint16_t wType, uint32_t offLine);
// What a name field is filed under: its bucket and its upper-cased first
// letter (0 for an empty name). cbReadable bytes from pchName may be read.
struct NameFiling {
  uint16_t bucket;
  uint8_t chName;
};
inline NameFiling FilingOfNameField(uint16_t HashSize, const char* pchName, size_t cchName, size_t cbReadable) {
  return {HashNameField(pchName, cchName, cbReadable, HashSize),
          static_cast<uint8_t>(cchName != 0 ? FieldNameUpper(static_cast<uint8_t>(pchName[0])) : 0)};
}

// Appends one entry under bucket b; the caller has made sure that the bucket
// has room and that the table has a present place for it.
inline void AppendEntry(HashTableState& HashTab, NodelistDesc* pndl, uint16_t b, const NetAddr& addr, uint8_t chName, uint16_t wType,
                        uint32_t offLine) {
  EntryTable& t = HashTab.Filed;
  t.entries[t.cEntries++] = FiledEntry{NodeEntry{addr, chName, static_cast<uint8_t>(wType & 0xFF), offLine}, b};
  t.fZoneZero = t.fZoneZero || addr.zone == 0;
  t.fSorted = false;
  ++HashTab.HashTable[b].count;
  ++pndl->cNodes;
}

// True when an entry can go under bucket b at once.
inline bool CanFileAtOnce(const HashTableState& HashTab, uint16_t b) {
  return HashTab.HashTable[b].count < BUCKET_LIMIT && HashTab.Filed.cEntries != HashTab.Filed.capacity;
}

// The entries of bucket b: in filing order, or once sorted in node index order.
std::vector<NodeEntry> EntriesOfBucket(const HashTableState& HashTab, uint16_t b);
// Frees the entries, prints the memory line in verbose mode, zeroes the buckets.
void ReleaseBuckets(HashTableState& HashTab);
