// A file held open for reading under a share rule and read at byte offsets:
// the index and the nodelists that its readers consult. Built on the shared
// open (which holds the share rule for as long as the file is open) and a
// random-access file for the reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "util/platform/random_access_file.h"

class SharedReadFile {
 public:
  SharedReadFile() = default;
  SharedReadFile(const SharedReadFile&) = delete;
  SharedReadFile& operator=(const SharedReadFile&) = delete;
  ~SharedReadFile() { Close(); }

  // Opens the (case-resolved) path for reading under the share flag of
  // OpenShared (SH_DENYWR: others may read, nobody may write). Returns 0, or
  // the error number (EISDIR for a directory, EINVAL for a pipe or a device);
  // *pfShareConflict (when given) tells whether the failure was another
  // program holding the file in a conflicting way.
  int Open(const char* pszPath, uint16_t wShareFlag, bool* pfShareConflict = nullptr);
  void Close();
  bool IsOpen() const { return pfile_ != nullptr; }

  // The size as it was at the open.
  uint64_t Size() const { return cbSize_; }

  // Reads up to cb bytes at off; returns the number read (less only at the
  // end of the file), or -1 on a read error.
  long long ReadAt(uint64_t off, void* p, size_t cb) const;

 private:
  FILE* pfile_ = nullptr;  // holds the share rule
  RandomAccessFile file_;  // the reads
  uint64_t cbSize_ = 0;
};
