// Memory for a large table, taken from the system in one piece: it grows in
// place up to its size, and its pages are made only where it is written.
// Where the system has them, the pages are 2 MiB each: on a virtual machine a
// fresh 4 KiB page costs about 3 us to make and give back, a 2 MiB page about
// as much as 40 small ones.
#pragma once

#include <cstddef>

// cb bytes of zero-filled memory (nothing made present yet), or null when the
// system has no room for them.
void* ReserveMemory(size_t cb);
// Gives back a block of ReserveMemory; cb as it was asked for. Null is ignored.
void ReleaseMemory(void* p, size_t cb);
