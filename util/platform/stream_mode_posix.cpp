#include "util/platform/stream_mode.h"

void WriteBytesAsTheyAre(FILE*) {}
