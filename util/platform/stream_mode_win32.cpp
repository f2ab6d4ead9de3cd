#include "util/platform/stream_mode.h"

#include <fcntl.h>
#include <io.h>

void WriteBytesAsTheyAre(FILE* pfile) {
  std::fflush(pfile);
  _setmode(_fileno(pfile), _O_BINARY);
}
