// Making what was written to a file durable, and cutting a file that is
// already open, for writers that must control what a crash can leave behind.
#pragma once

#include <cstdio>
#include <memory>

// Writes out the stream's buffer and waits until the data is on the disk.
bool SyncFile(FILE* pfile);
// The same for the data and what reading it back needs (the file's length and
// where its blocks lie), without its times: over data already in place, one
// write to the disk less.
bool SyncFileData(FILE* pfile);

// Cuts an open file to length 0 while the program goes on with other work:
// on a file system that hands freed blocks back to the disk at once (mounted
// with discard) the cut waits for the disk, about a millisecond a megabyte.
// Nothing may touch the file or its stream between Start and Finish.
// POSIX cuts on a thread of its own (at once when none can be had); on Linux
// that thread has the lowest priority, as the cut keeps a processor busy for
// about a millisecond and must not hold up the program's own work on the
// other one. Windows cuts at once.
class BackgroundTruncation {
 public:
  BackgroundTruncation();
  ~BackgroundTruncation();  // waits for a cut under way
  BackgroundTruncation(const BackgroundTruncation&) = delete;
  BackgroundTruncation& operator=(const BackgroundTruncation&) = delete;

  // False (errno set) when the stream cannot be written out first.
  bool Start(FILE* pfile);
  // Waits for the cut and puts the stream at the file's start. False (errno
  // set) when the cut failed; true when none was started.
  bool Finish();

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};
