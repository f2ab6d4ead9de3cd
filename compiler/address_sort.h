// Sorting entries by address in linear time.
#pragma once

#include <cstdint>
#include <vector>

// An entry on its way into address order: its address as one number
// (NetAddrKey) and a reference that the caller chooses.
struct KeyedEntry {
  uint64_t key __attribute__((packed));  // 12-byte records: a third less to move per pass
  uint32_t ref;
};
static_assert(sizeof(KeyedEntry) == 12);

// Stable sort by key: entries with equal keys keep their order.
void RadixSortByKey(std::vector<KeyedEntry>& v);
