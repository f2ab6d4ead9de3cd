#include "util/platform/file_sync.h"

#include <io.h>

bool SyncFile(FILE* pfile) {
  if (pfile == nullptr || std::fflush(pfile) != 0) return false;
  return _commit(_fileno(pfile)) == 0;
}

bool TruncateFile(FILE* pfile) {
  if (pfile == nullptr || std::fflush(pfile) != 0) return false;
  if (_chsize_s(_fileno(pfile), 0) != 0) return false;
  return std::fseek(pfile, 0, SEEK_SET) == 0;
}
