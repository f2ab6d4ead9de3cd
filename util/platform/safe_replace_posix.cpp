#include "util/platform/safe_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The temporary file's path for the signal handler; empty when none exists.
char g_szTempPath[4096];
volatile sig_atomic_t g_fTempExists = 0;

void RemoveTempAndReraise(int sig) {
  if (g_fTempExists) unlink(g_szTempPath);
  signal(sig, SIG_DFL);
  raise(sig);
}

void InstallHandlers() {
  static bool fInstalled = false;
  if (fInstalled) return;
  fInstalled = true;
  signal(SIGXFSZ, SIG_IGN);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTempAndReraise;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
}

std::string Describe(const char* pszStep, const std::string& path) {
  return std::string(pszStep) + " " + path + ": " + std::strerror(errno);
}

// Where the system allows it, the disk starts writing each part of the file
// while the next part is still being handed over and the file is checked:
// the sync at the end then waits only for the rest.
constexpr size_t kWriteBackPart = 512 * 1024;

void StartWriteBack(int fd, uint64_t off, uint64_t cb) {
#ifdef SYNC_FILE_RANGE_WRITE
  sync_file_range(fd, static_cast<off_t>(off), static_cast<off_t>(cb), SYNC_FILE_RANGE_WRITE);
#else
  (void)fd, (void)off, (void)cb;
#endif
}

// Writes the parts in order, gathered into calls of up to kWriteBackPart
// bytes, each followed by the start of its write-back.
bool WriteAll(int fd, const std::vector<std::string_view>& parts) {
  constexpr size_t kMaxVectors = 1024;  // what every POSIX system takes in one call
  std::vector<struct iovec> vectors;
  vectors.reserve(kMaxVectors);
  uint64_t off = 0;
  size_t next = 0;  // the part to write next
  size_t done = 0;  // bytes of it written already
  for (;;) {
    vectors.clear();
    size_t cbCall = 0;
    for (size_t k = next, skip = done; k < parts.size() && vectors.size() < kMaxVectors && cbCall < kWriteBackPart;
         ++k, skip = 0) {
      const size_t cb = parts[k].size() - skip;
      if (cb == 0) continue;
      vectors.push_back({const_cast<char*>(parts[k].data() + skip), cb});
      cbCall += cb;
    }
    if (vectors.empty()) return true;
    ssize_t cb = writev(fd, vectors.data(), static_cast<int>(vectors.size()));
    if (cb < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (cb == 0) {
      errno = EIO;
      return false;
    }
    StartWriteBack(fd, off, static_cast<uint64_t>(cb));
    off += static_cast<uint64_t>(cb);
    for (size_t left = static_cast<size_t>(cb); left > 0;) {
      const size_t rest = parts[next].size() - done;
      if (left < rest) {
        done += left;
        break;
      }
      left -= rest;
      ++next;
      done = 0;
    }
  }
}

// Hands the file's first cbExpected bytes to pCheck: mapped from the page
// cache, which costs no copy, or read a part at a time when the file cannot
// be mapped.
bool CheckWritten(int fd, size_t cbExpected, ReplaceCheck* pCheck, std::string* pError, bool* pfReadError) {
  *pfReadError = false;
  if (cbExpected > 0) {
    int flags = MAP_SHARED;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE;  // one call maps every page instead of a fault for each
#endif
    void* p = mmap(nullptr, cbExpected, PROT_READ, flags, fd, 0);
    if (p != MAP_FAILED) {
      pCheck->Read(std::string_view(static_cast<const char*>(p), cbExpected));
      munmap(p, cbExpected);
      return pCheck->Passes(pError);
    }
  }
  std::vector<char> part(256 * 1024);
  size_t cbDone = 0;
  while (cbDone < cbExpected) {
    const size_t cbWant = std::min(part.size(), cbExpected - cbDone);
    ssize_t cb = pread(fd, part.data(), cbWant, static_cast<off_t>(cbDone));
    if (cb < 0 && errno == EINTR) continue;
    if (cb <= 0) {
      *pfReadError = true;
      return false;
    }
    pCheck->Read(std::string_view(part.data(), static_cast<size_t>(cb)));
    cbDone += static_cast<size_t>(cb);
  }
  return pCheck->Passes(pError);
}

mode_t ModeForNewFile(const char* pszPath) {
  struct stat st {};
  if (stat(pszPath, &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool ReplaceFileSafely(const char* pszPath, const std::vector<std::string_view>& parts, ReplaceCheck* pCheck,
                       std::string* pError) {
  size_t cbData = 0;
  for (std::string_view part : parts) cbData += part.size();
  InstallHandlers();
  const std::string target = pszPath;
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + name +
                     ".XXXXXX";
  if (temp.size() >= sizeof g_szTempPath) {
    *pError = "path too long: " + target;
    return false;
  }
  std::memcpy(g_szTempPath, temp.c_str(), temp.size() + 1);

  // Signals that would end the program are held while the file is created,
  // so that the handler always knows its name.
  sigset_t block, old;
  sigemptyset(&block);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &old);
  int fd = mkstemp(g_szTempPath);
  if (fd >= 0) g_fTempExists = 1;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (fd < 0) {
    *pError = Describe("can't create a temporary file in", dir);
    return false;
  }
  temp = g_szTempPath;

  bool fOk = false;
  bool fReadError = false;
  struct stat st {};
  if (fchmod(fd, ModeForNewFile(pszPath)) != 0) {
    *pError = Describe("can't set the mode of", temp);
  } else if (!WriteAll(fd, parts)) {
    *pError = Describe("can't write", temp);
  } else if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) != cbData) {
    *pError = "the file written, " + temp + ", does not have the " + std::to_string(cbData) + " bytes written";
  } else if (pCheck != nullptr && !CheckWritten(fd, cbData, pCheck, pError, &fReadError)) {
    // *pError is set by the check, which reads what the file holds while
    // the disk writes it.
    if (fReadError) *pError = Describe("can't read back", temp);
  } else if (fsync(fd) != 0) {
    *pError = Describe("can't flush", temp);
  } else {
    fOk = true;
  }
  if (close(fd) != 0 && fOk) {
    *pError = Describe("can't close", temp);
    fOk = false;
  }
  if (fOk && rename(temp.c_str(), pszPath) != 0) {
    *pError = Describe(("can't rename " + temp + " to").c_str(), target);
    fOk = false;
  }
  if (!fOk) {
    sigprocmask(SIG_BLOCK, &block, &old);
    unlink(temp.c_str());
    g_fTempExists = 0;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return false;
  }
  g_fTempExists = 0;
  // The rename is only lasting once the folder is on the disk too; a folder
  // that cannot be synced (some file systems refuse) does not undo it.
  int fdDir = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fdDir >= 0) {
    fsync(fdDir);
    close(fdDir);
  }
  return true;
}
