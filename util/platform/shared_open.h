// Opening files with a share mode, so that other processes may read (but not
// write) a file we read, and may not open one we write at all.
// POSIX: the share modes are advisory locks (flock) that every copy of this
// program takes. Windows: the system's own share modes (_sopen_s), which
// bind every program.
//
// Readers share a file with each other, so a stream of them, each holding
// it for a moment, could keep a writer out for ever. A writer that finds the
// file held therefore posts a wait notice on it (WaitNotice); an open for
// reading that finds the notice fails as if the file were held, and the
// reader retries as it does while the writer holds the file. POSIX: an OFD
// lock (fcntl) on one byte far beyond any file we write, not touching the share
// locks. Windows: a named event, named after the file's full path; no handle of
// the file, which would refuse the writer's own deny-all open. Only lookers see it.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr uint16_t SH_DENYRW = 16;  // nobody else may open the file
constexpr uint16_t SH_DENYWR = 32;  // others may open it for reading only

// Opens path with an fopen-style mode ("r", "w", "a", optional "+", "t" or
// "b") under the share flag. Returns null on failure with errno set; a share
// conflict gives EACCES, a directory EISDIR. Letter case of the path is
// resolved against the disk. Reading is binary on every platform (the DOS
// text reader does the text handling); text written on Windows gets CR LF.
// Opening never waits: a pipe without a writer opens at once.
FILE* OpenShared(const char* pszPath, const char* pszMode, uint16_t wShareFlag);
// The same; *pfShareConflict tells whether a failure was a share conflict
// (another program's share mode or lock) rather than, say, a permission the
// file system refuses. Where the platform gives both as one error, both count.
// A file that does not exist in any letter case is created under
// pszCreateName when given, the spelling the user wrote (see ResolveCasePath).
FILE* OpenShared(const char* pszPath, const char* pszMode, uint16_t wShareFlag, bool* pfShareConflict,
                 const char* pszCreateName = nullptr);

// The notice of one writer waiting for one file.
class WaitNotice {
 public:
  WaitNotice() = default;
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;
  ~WaitNotice() { Withdraw(); }

  // Posts the notice on pszPath (resolved as OpenShared does), unless posted
  // already; nothing where the file system has no such locks or (POSIX) another
  // writer's notice stands. On Windows each waiting writer holds the one event.
  void Post(const char* pszPath);
  void Withdraw();

 private:
  intptr_t handle_ = -1;  // POSIX the open file that holds the lock, Windows the event
};
