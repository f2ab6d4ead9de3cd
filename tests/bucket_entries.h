// What the tests read of the compiler's buckets while a file is compiled.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/name_hash.h"

// The entries of bucket b: in filing order, or once sorted in node index order.
std::vector<NodeEntry> EntriesOfBucket(const HashTableState& HashTab, uint16_t b);
