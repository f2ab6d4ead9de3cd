/*
 * Copies out one bucket's entries: before the sort by scanning all filed entries for its number,
 * afterwards through its range in nodeOrder. No table or a number out of range gives none.
 */
#include "bucket_entries.h"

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
