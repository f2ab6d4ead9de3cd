// Heap blocks with optional zero-filling.
#pragma once

#include <cstdint>

constexpr unsigned MEM_ZERO = 1;  // fill the new block with zeros

// A block of cb bytes, or null when the heap has no room.
void* MemAlloc(uint32_t cb, unsigned flags);
// Returns a block to the heap; null is ignored.
void MemFree(void* p);
