#include "util/platform/file_sync.h"

#include <unistd.h>

#include <cerrno>

bool SyncFile(FILE* pfile) {
  if (pfile == nullptr || std::fflush(pfile) != 0) return false;
  return fsync(fileno(pfile)) == 0;
}

bool SyncFileData(FILE* pfile) {
  if (pfile == nullptr || std::fflush(pfile) != 0) return false;
  return fdatasync(fileno(pfile)) == 0;
}

bool TruncateFile(FILE* pfile) {
  if (pfile == nullptr || std::fflush(pfile) != 0) return false;
  if (ftruncate(fileno(pfile), 0) != 0) return false;
  return std::fseek(pfile, 0, SEEK_SET) == 0;
}
