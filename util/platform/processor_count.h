// How many processors this program may run on at once.
#pragma once

// The processors the system lets this process use (its affinity, where the
// system has one), at least 1.
unsigned UsableProcessorCount();
