#include "util/platform/safe_replace.h"

#include <fcntl.h>
#include <signal.h>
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

// Writes the parts in order, gathered into calls of up to kMaxVectors
// parts; *pOff counts the bytes written.
bool WriteAll(int fd, const std::string_view* parts, size_t count, uint64_t* pOff) {
  constexpr size_t kMaxVectors = 1024;  // what every POSIX system takes in one call
  struct iovec vectors[kMaxVectors];
  size_t next = 0;  // the part to write next
  size_t done = 0;  // bytes of it written already
  for (;;) {
    int cVectors = 0;
    for (size_t k = next, skip = done; k < count && cVectors < static_cast<int>(kMaxVectors); ++k, skip = 0) {
      const size_t cb = parts[k].size() - skip;
      if (cb == 0) continue;
      vectors[cVectors++] = {const_cast<char*>(parts[k].data() + skip), cb};
    }
    if (cVectors == 0) return true;
    ssize_t cb = writev(fd, vectors, cVectors);
    if (cb < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (cb == 0) {
      errno = EIO;
      return false;
    }
    *pOff += static_cast<uint64_t>(cb);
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

// Hands the file's first cbExpected bytes to pCheck, read back a part at a
// time.
bool CheckWritten(int fd, size_t cbExpected, ReplaceCheck* pCheck, std::string* pError, bool* pfReadError) {
  *pfReadError = false;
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

// Has the disk start on what was written, so that it works while the file is
// read back for the check; the sync after the check still decides.
void StartWriteBack(int fd) {
#ifdef SYNC_FILE_RANGE_WRITE
  (void)sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

// Holds the signals that would end the program; *pOld is the mask to restore.
void BlockEndingSignals(sigset_t* pOld) {
  sigset_t block;
  sigemptyset(&block);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, pOld);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

mode_t ModeForNewFile(const char* pszPath) {
  struct stat st {};
  if (stat(pszPath, &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

SafeReplacement::SafeReplacement() = default;

SafeReplacement::~SafeReplacement() { Abandon(); }

bool SafeReplacement::Begin(const char* pszPath, std::string* pError) {
  Abandon();
  InstallHandlers();
  target_ = pszPath;
  size_t slash = target_.rfind('/');
  std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) + "." + name +
                     ".XXXXXX";
  if (temp.size() >= sizeof g_szTempPath) {
    *pError = "path too long: " + target_;
    return false;
  }
  std::memcpy(g_szTempPath, temp.c_str(), temp.size() + 1);

  // Signals that would end the program are held while the file is created,
  // so that the handler always knows its name.
  sigset_t old;
  BlockEndingSignals(&old);
  int fd = mkstemp(g_szTempPath);
  if (fd >= 0) g_fTempExists = 1;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (fd < 0) {
    *pError = Describe("can't create a temporary file in", FolderOf(target_));
    return false;
  }
  temp_ = g_szTempPath;
  handle_ = fd;
  cbWritten_ = 0;
  if (fchmod(fd, ModeForNewFile(pszPath)) != 0) {
    *pError = Describe("can't set the mode of", temp_);
    Abandon();
    return false;
  }
  return true;
}

bool SafeReplacement::Write(const std::string_view* parts, size_t count, std::string* pError) {
  if (handle_ < 0) {
    *pError = "no temporary file is open for " + target_;
    return false;
  }
  if (!WriteAll(static_cast<int>(handle_), parts, count, &cbWritten_)) {
    *pError = Describe("can't write", temp_);
    Abandon();
    return false;
  }
  return true;
}

bool SafeReplacement::Commit(ReplaceCheck* pCheck, std::string* pError) {
  if (handle_ < 0) {
    *pError = "no temporary file is open for " + target_;
    return false;
  }
  const int fd = static_cast<int>(handle_);
  bool fOk = false;
  bool fReadError = false;
  StartWriteBack(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) != cbWritten_) {
    *pError = "the file written, " + temp_ + ", does not have the " + std::to_string(cbWritten_) + " bytes written";
  } else if (pCheck != nullptr && !CheckWritten(fd, static_cast<size_t>(cbWritten_), pCheck, pError, &fReadError)) {
    // *pError is set by the check, which reads what the file holds.
    if (fReadError) *pError = Describe("can't read back", temp_);
  } else {
    fOk = true;
  }
  if (fOk && fsync(fd) != 0) {
    *pError = Describe("can't flush", temp_);
    fOk = false;
  }
  if (close(fd) != 0 && fOk) {
    *pError = Describe("can't close", temp_);
    fOk = false;
  }
  handle_ = -1;
  if (fOk && rename(temp_.c_str(), target_.c_str()) != 0) {
    *pError = Describe(("can't rename " + temp_ + " to").c_str(), target_);
    fOk = false;
  }
  if (!fOk) {
    RemoveTemp();
    return false;
  }
  g_fTempExists = 0;
  temp_.clear();
  // The rename is only lasting once the folder is on the disk too; a folder
  // that cannot be synced (some file systems refuse) does not undo it.
  int fdDir = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY);
  if (fdDir >= 0) {
    fsync(fdDir);
    close(fdDir);
  }
  return true;
}

void SafeReplacement::Abandon() {
  if (handle_ >= 0) {
    close(static_cast<int>(handle_));
    handle_ = -1;
  }
  RemoveTemp();
}

void SafeReplacement::RemoveTemp() {
  if (temp_.empty()) return;
  sigset_t old;
  BlockEndingSignals(&old);
  unlink(temp_.c_str());
  g_fTempExists = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  temp_.clear();
}
