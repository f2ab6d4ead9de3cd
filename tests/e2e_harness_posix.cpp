/*
 * Starts a program as a child process through fork and execve, captures its two output streams
 * through pipes, and manages the temporary directory it works in. A test creates a TempDir, fills
 * it, and passes it to RunProgramIn, which returns once both pipes have ended and the child has
 * been reaped. SetEnvVar and FileSizeLimit change the state of the test process itself. The child
 * inherits the size limit, but its environment is built afresh rather than copied from that
 * process.
 */
#include "e2e_harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <stdexcept>
#include <algorithm>

void MakeDirs(const std::string& path) {
  // Starts at 1 so that a leading "/" does not yield an empty name. For "/a/b/c" it makes "/a",
  // then "/a/b", and the last line makes the whole path. Results are ignored because a directory
  // that already exists is the normal case.
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
  }
  mkdir(path.c_str(), 0755);
}

namespace {

void RemoveTree(const std::string& path) {
  struct stat st {};
  // lstat looks at a symbolic link itself, so a link to a directory is unlinked below and its
  // target is left alone.
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    // A test may have taken away the permissions of a directory; without them its entries could
    // not be listed or removed.
    chmod(path.c_str(), 0755);
    if (DIR* d = opendir(path.c_str())) {
      while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        RemoveTree(path + "/" + e->d_name);
      }
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

// Drains both pipes together, so that a child filling one never blocks.
void ReadBoth(int fdOut, int fdErr, std::string* out, std::string* err) {
  struct pollfd fds[2] = {{fdOut, POLLIN, 0}, {fdErr, POLLIN, 0}};
  std::string* sinks[2] = {out, err};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // Tests for any event, not just POLLIN: a closed write end may be reported as POLLHUP alone,
      // and read must still run to see the end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        // poll skips entries with a negative descriptor, so a finished pipe no longer wakes the
        // loop while the other is still being read.
        fds[i].fd = -1;
        --open;
      } else {
        sinks[i]->append(buf, static_cast<size_t>(n));
      }
    }
  }
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zeduzuv-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() { RemoveTree(path_); }

bool TempDir::Exists(const std::string& name) const {
  struct stat st {};
  return stat((*this / name).c_str(), &st) == 0;
}

void TempDir::SetMtime(const std::string& name, long long mtime) const {
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(mtime);
  times[0].tv_nsec = 0;
  // The first entry is the access time, the second the modification time; both get the same whole
  // second.
  times[1] = times[0];
  utimensat(AT_FDCWD, (*this / name).c_str(), times, 0);
}

std::vector<std::string> TempDir::List(const std::string& sub) const {
  std::vector<std::string> names;
  if (DIR* d = opendir(sub.empty() ? path_.c_str() : (*this / sub).c_str())) {
    while (const dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      names.push_back(e->d_name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

FileSizeLimit::FileSizeLimit(uint64_t cb) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  savedCur_ = saved.rlim_cur;
  savedMax_ = saved.rlim_max;
  rlimit limit = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can raise
  // the soft one again without privileges.
  limit.rlim_cur = static_cast<rlim_t>(cb);
  ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  // With the signal ignored, a write past the limit fails with EFBIG. An ignored signal stays
  // ignored across execve, so this holds for the started program too.
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit saved{};
  saved.rlim_cur = static_cast<rlim_t>(savedCur_);
  saved.rlim_max = static_cast<rlim_t>(savedMax_);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler_);
}

void SetEnvVar(const char* name, const char* value) {
  if (value != nullptr) setenv(name, value, 1);
  else unsetenv(name);
}

std::string FromTextMode(const std::string& text) { return text; }

std::string JoinPath(const std::string& dir, const std::string& name) { return dir + "/" + name; }

long long MtimeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_mtime) : -1;
}

size_t OpenFileCount() {
  size_t n = 0;
  // The entries ".", ".." and the descriptor that opendir itself uses are counted as well. They
  // add the same amount to each call, so compare two counts rather than reading one on its own.
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d) != nullptr) ++n;
    closedir(d);
  }
  return n;
}

std::string RunningProgramPath() { return RealPath("/proc/self/exe"); }

std::string RealPath(const std::string& path) {
  // With a null second argument realpath allocates the result, which has to be released with free.
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::string();
  std::string result(resolved);
  std::free(resolved);
  return result;
}

RunResult RunProgramIn(const TempDir& dir, const RunOptions& options) {
  const std::string program = options.program.empty() ? ZEDUZUV_BINARY : options.program;
  const std::string cwd = options.cwd.empty() ? dir.Path() : options.cwd;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // The originals are closed after dup2, so descriptors 1 and 2 are the child's remaining ends
    // of these pipes.
    close(outPipe[0]);
    close(errPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    // A relative program path is resolved after this change of directory, so it is taken relative
    // to cwd.
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<std::string> envStrings = {"PATH=/usr/bin:/bin", "TZ=UTC", "LANG=C"};
    if (const char* asan = std::getenv("ASAN_OPTIONS")) envStrings.push_back(std::string("ASAN_OPTIONS=") + asan);
    // A variable the test gives replaces the default of the same name: the
    // program (and the sanitizer) would read only the first one.
    for (const auto& [k, v] : options.env) {
      // The "=" belongs to the prefix, so "TZ" does not match an entry such as "TZDIR=x".
      const std::string prefix = k + "=";
      auto same = std::find_if(envStrings.begin(), envStrings.end(),
                               [&prefix](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; });
      if (same != envStrings.end()) {
        *same = prefix + v;
      } else {
        envStrings.push_back(prefix + v);
      }
    }
    // envp points into envStrings, which must not change from here until execve; argv depends on
    // argStrings in the same way.
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = {options.argv0.empty() ? program : options.argv0};
    argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    // Runs with the output already redirected and the directory changed, so what it writes to
    // descriptor 1 or 2 lands in the RunResult.
    if (options.beforeExec) options.beforeExec();
    execve(program.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and stream flushing that the
    // child copied from the test process.
    _exit(127);
  }
  // The parent has to give up its write ends, or the pipes would never report their end and
  // ReadBoth would wait forever.
  close(outPipe[1]);
  close(errPipe[1]);
  RunResult result;
  ReadBoth(outPipe[0], errPipe[0], &result.out, &result.err);
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  // Comes after the pipes are drained: waiting first could hang on a child that is blocked on a
  // full pipe.
  waitpid(pid, &status, 0);
  result.rawOut = result.out;
  // A child ended by a signal gets 128 plus its number, as shells report it: SIGABRT (6) gives
  // 134.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
