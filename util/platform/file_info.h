// What the file system says about a file: its kind, its size, its
// modification time to the full resolution the file system keeps, and the
// identity that tells two names of one file apart from two files.
#pragma once

#include <cstdint>
#include <cstdio>

struct FileInfo {
  bool fRegular = false;  // a plain file (not a directory, pipe or device)
  uint64_t cbSize = 0;
  int64_t mtimeSeconds = 0;  // since 1970-01-01 00:00 UTC, on every platform
  int64_t mtimeNanoseconds = 0;
  uint64_t device = 0;  // with inode: which file this is
  uint64_t inode = 0;
};

// The file at the (case-resolved) path, links followed. False when there is
// none (errno ENOENT or ENOTDIR) or it could not be looked at (errno says why).
bool GetFileInfo(const char* pszPath, FileInfo* pInfo);
// The file behind an open stream.
bool GetOpenFileInfo(FILE* pfile, FileInfo* pInfo);

// True when both describe the same file.
inline bool IsSameFile(const FileInfo& a, const FileInfo& b) {
  return a.device == b.device && a.inode == b.inode;
}
// True when the file is the same and its size and modification time are unchanged.
inline bool IsUnchangedFile(const FileInfo& before, const FileInfo& after) {
  return IsSameFile(before, after) && before.fRegular == after.fRegular &&
         before.cbSize == after.cbSize && before.mtimeSeconds == after.mtimeSeconds &&
         before.mtimeNanoseconds == after.mtimeNanoseconds;
}
