#include "util/platform/file_sync.h"

#include <io.h>

#include <cerrno>

bool SyncFile(FILE* pfile) {
  if (pfile == nullptr || std::fflush(pfile) != 0) return false;
  return _commit(_fileno(pfile)) == 0;
}

// Windows has no lighter flush.
bool SyncFileData(FILE* pfile) { return SyncFile(pfile); }

bool TruncateFile(FILE* pfile) {
  if (pfile == nullptr || std::fflush(pfile) != 0) return false;
  const int error = _chsize_s(_fileno(pfile), 0);
  if (error != 0) {
    errno = error;
    return false;
  }
  return std::fseek(pfile, 0, SEEK_SET) == 0;
}
