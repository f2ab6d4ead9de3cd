// Making fresh pages of memory present at once.
#pragma once

#include <cstddef>

// Makes the whole pages within [p, p + cb) present and writable in one step
// where the system can: one call instead of one fault for every page, which
// costs far more on a virtual machine. Where it cannot, nothing happens and
// the pages come one fault at a time when they are first written.
void PrefaultPages(void* p, size_t cb);
