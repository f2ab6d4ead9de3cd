#include "compiler/name_hash.h"

#include <cstdio>
#include <string>

#include "util/messages.h"
#include "util/run_mode.h"
#include "support/memory.h"
#include "util/platform/reserved_memory.h"

namespace {

constexpr uint32_t kFirstCapacity = 4096;  // entries; 64 KiB of them

uint32_t EntryLimit(uint16_t HashSize) { return uint32_t{HashSize} * BUCKET_LIMIT; }

// Reserves the table's block once, for every entry the buckets can hold.
bool ReserveBlock(EntryTable& t, uint16_t HashSize) {
  if (t.entries != nullptr) return true;
  const size_t cbBlock = size_t{EntryLimit(HashSize)} * (sizeof(FiledEntry) + SORT_ROOM_PER_ENTRY);
  void* block = ReserveMemory(cbBlock);
  if (block == nullptr) return false;
  t.entries = static_cast<FiledEntry*>(block);
  t.cbBlock = cbBlock;
  return true;
}

// Doubles the room of the table. False, and nothing changed, when there is no
// memory (or no growth left) or the table already holds what the buckets can.
bool Grow(HashTableState& HashTab) {
  EntryTable& t = HashTab.Filed;
  const uint32_t limit = EntryLimit(HashTab.HashSize);
  uint32_t capacity = t.capacity == 0 ? kFirstCapacity : 2 * t.capacity;
  if (capacity > limit) capacity = limit;
  if (capacity <= t.capacity || HashTab.GrowthsLeft == 0 || !ReserveBlock(t, HashTab.HashSize)) return false;
  if (HashTab.GrowthsLeft > 0) --HashTab.GrowthsLeft;
  t.capacity = capacity;
  return true;
}

// Room for the next entry: the table grown when it is full. False when the
// table is full and cannot grow.
bool MakeRoom(HashTableState& HashTab) {
  const EntryTable& t = HashTab.Filed;
  return t.cEntries < t.capacity || Grow(HashTab);
}

// Shows a refused entry: the name as filed (underscores as blanks when
// fBlank) and its address.
[[gnu::noinline]] void ReportEntry(Console& con, const char* pszFormat, const NetAddr& addr, const char* pchName, size_t cchName,
                                   bool fBlank) {
  std::string name(pchName, cchName);
  if (fBlank) {
    for (char& ch : name) ch = ch == '_' ? ' ' : ch;
  }
  ShowMessage(con, pszFormat, name.c_str(), addr.zone, addr.net, addr.node, addr.point);
}

// The entry that FileEntry cannot file at once: a full bucket, or a table
// that must grow first.
[[gnu::noinline]] bool FileEntrySlowly(HashTableState& HashTab, NodelistDesc* pndl, const NetAddr& addr, uint16_t b,
                                       uint8_t chName, uint16_t wType, uint32_t offLine, const char* pchName,
                                       size_t cchName, bool fBlank);

// Files one entry under bucket b at addr.
inline bool FileEntry(HashTableState& HashTab, NodelistDesc* pndl, const NetAddr& addr, uint16_t b, uint8_t chName,
                      uint16_t wType, uint32_t offLine, const char* pchName, size_t cchName, bool fBlank) {
  if (!CanFileAtOnce(HashTab, b)) {
    return FileEntrySlowly(HashTab, pndl, addr, b, chName, wType, offLine, pchName, cchName, fBlank);
  }
  AppendEntry(HashTab, pndl, b, addr, chName, wType, offLine);
  return true;
}

bool FileEntrySlowly(HashTableState& HashTab, NodelistDesc* pndl, const NetAddr& addr, uint16_t b, uint8_t chName,
                     uint16_t wType, uint32_t offLine, const char* pchName, size_t cchName, bool fBlank) {
  if (HashTab.HashTable[b].count >= BUCKET_LIMIT) {
    ReportEntry(HashTab.Con, "* Name hash missed: %s, %u:%u/%u.%u\n", addr, pchName, cchName, fBlank);
    return false;
  }
  if (!MakeRoom(HashTab)) {
    ReportEntry(HashTab.Con, "* Insufficient memory to process: %s, %u:%u/%u.%u\n", addr, pchName, cchName, fBlank);
    return false;
  }
  return FileEntry(HashTab, pndl, addr, b, chName, wType, offLine, pchName, cchName, fBlank);
}

}  // namespace

HashTableState::~HashTableState() { FreeHashTable(*this); }

bool AllocateHashTable(HashTableState& HashTab) {
  if (HashTab.HashTable == nullptr) {
    HashTab.HashTable = static_cast<HashBucket*>(
        MemAlloc(static_cast<uint32_t>(HashTab.HashSize * sizeof(HashBucket)), MEM_ZERO));
  }
  return HashTab.HashTable != nullptr;
}

void FreeHashTable(HashTableState& HashTab) {
  EntryTable& t = HashTab.Filed;
  ReleaseMemory(t.entries, t.cbBlock);
  t = EntryTable{};
  if (HashTab.HashTable != nullptr) MemFree(HashTab.HashTable);
  HashTab.HashTable = nullptr;
}

bool AddNodeField(HashTableState& HashTab, NodelistDesc* pndl, const NetAddr& addr, const char* pchName,
                  size_t cchName, size_t cbReadable, uint16_t wType, uint32_t offLine) {
  if (HashTab.HashTable == nullptr) return false;
  const NameFiling filing = FilingOfNameField(HashTab.HashSize, pchName, cchName, cbReadable);
  return FileEntry(HashTab, pndl, addr, filing.bucket, filing.chName, wType, offLine, pchName, cchName, true);
}

void PlaceSortRoom(EntryTable* pt) {
  EntryTable& t = *pt;
  if (t.entries == nullptr) {
    t.room = SortRoom{};
    return;
  }
  // The entries are 16 bytes each, so the room after them is aligned for all three arrays.
  static_assert(sizeof(FiledEntry) % alignof(NetRun) == 0 && sizeof(FiledEntry) % alignof(uint32_t) == 0);
  t.room.addrOrder = reinterpret_cast<uint32_t*>(t.entries + t.cEntries);
  t.room.nodeOrder = t.room.addrOrder + t.cEntries;
  t.room.runs = reinterpret_cast<NetRun*>(t.room.nodeOrder + t.cEntries);
}

std::vector<NodeEntry> EntriesOfBucket(const HashTableState& HashTab, uint16_t b) {
  std::vector<NodeEntry> out;
  const EntryTable& t = HashTab.Filed;
  if (HashTab.HashTable == nullptr || b >= HashTab.HashSize) return out;
  auto add = [&](const FiledEntry& e) { out.push_back(e.entry); };
  if (t.fSorted) {
    const HashBucket& bucket = HashTab.HashTable[b];
    for (uint32_t i = 0; i < bucket.count; ++i) add(t.entries[t.room.nodeOrder[bucket.first + i]]);
  } else {
    for (uint32_t i = 0; i < t.cEntries; ++i) {
      if (t.entries[i].bucket == b) add(t.entries[i]);
    }
  }
  return out;
}

void ReleaseBuckets(HashTableState& HashTab) {
  EntryTable& t = HashTab.Filed;
  ReleaseMemory(t.entries, t.cbBlock);
  t = EntryTable{};
  if (HashTab.HashTable == nullptr) return;
  unsigned long cNodes = 0;
  for (uint16_t b = 0; b < HashTab.HashSize; ++b) {
    cNodes += HashTab.HashTable[b].count;
    HashTab.HashTable[b] = HashBucket{};
  }
  const unsigned long cbUsed = NODE_ENTRY_SIZE * cNodes;
  if (IsVerbose(HashTab.Con)) std::printf("Memory used  : %lu bytes, %lu nodes\n", cbUsed, cNodes);
}
