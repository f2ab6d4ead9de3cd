// What a build needs of its inputs before it touches the index: every list
// a regular file that opens, none of them the program's own files, the
// newest issue chosen once the index is held, and no change during a scan.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e_harness.h"
#include "syscall_tracer.h"

namespace {

const char kNodeLine[] = "Zone,1,Zone_One,Somewhere,Sysop_Name,-Unpublished-,300\n";
const char kUpToDate[] = "\nExisting nodelist index is up to date...\n";
const long long kT0 = UtcSeconds(2022, 6, 1, 10, 0, 0);

RunResult RunWithConfig(const TempDir& dir, const std::string& cfg, std::vector<std::string> extra = {},
                        std::function<void()> beforeExec = nullptr, const std::string& program = "") {
  dir.Write("zeduzuv.cfg", cfg);
  RunOptions options;
  options.program = program;
  options.args = {"/Czeduzuv.cfg", "/Iidx"};
  options.args.insert(options.args.end(), extra.begin(), extra.end());
  options.beforeExec = [beforeExec] {
    alarm(60);  // a run that hangs fails instead of stopping the tests
    if (beforeExec) beforeExec();
  };
  return RunProgramIn(dir, options);
}

// Runs the program as user 65534, for whom permissions bind.
void BecomeNobody() {
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
}

// A copy of the program that user 65534 can start: the build tree may lie in
// a folder that only its owner may enter (a clone under mktemp -d or in a
// home folder), the copy lies in a temporary folder open to everybody.
// Empty when that user cannot reach even that.
std::string ProgramForNobody(const TempDir& programDir) {
  chmod(programDir.Path().c_str(), 0755);
  const std::string copy = CopyProgram(programDir);
  const pid_t pid = fork();
  if (pid == 0) {
    BecomeNobody();
    _exit(access(copy.c_str(), X_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return std::string();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? copy : std::string();
}

bool Built(const RunResult& r) { return r.out.find("Creating file: ") != std::string::npos; }

// Holds an exclusive lock on a file for as long as the object lives.
class FileLock {
 public:
  explicit FileLock(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) Release();
  }
  ~FileLock() { Release(); }
  bool Held() const { return fd_ >= 0; }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// An index of nodelist.100 and a newer nodelist.101 that makes it out of date.
void PrepareOutdated(const TempDir& dir, const std::string& cfg) {
  dir.Write("nodelist.100", kNodeLine);
  dir.SetMtime("nodelist.100", kT0);
  ASSERT_EQ(RunWithConfig(dir, cfg).exitCode, 0);
  dir.Write("nodelist.101", kNodeLine);
  dir.SetMtime("nodelist.101", kT0 + 86400);
}

// --- an input that does not open -------------------------------------------

TEST(BuildInputs, UnreadableNodelistLeavesTheIndexIntact) {
  struct UnreadableCase {
    const char* what;
    bool fHeld;  // held by another program; otherwise without read permission
  };
  for (const UnreadableCase& c : {UnreadableCase{"held", true}, UnreadableCase{"no permission", false}}) {
    TempDir dir;
    const std::string cfg = "NODELIST nodelist\n";
    PrepareOutdated(dir, cfg);
    const std::string before = dir.Read("idx.ndx");
    FileLock lock(dir / "nodelist.101");
    std::function<void()> asNobody;
    TempDir programDir;
    std::string program;
    if (c.fHeld) {
      ASSERT_TRUE(lock.Held());
    } else {
      lock.Release();
      chmod((dir / "nodelist.101").c_str(), 0);
      chmod((dir / "idx.ndx").c_str(), 0666);
      chmod(dir.Path().c_str(), 0755);
      // Permissions bind everybody but the superuser.
      if (geteuid() == 0) {
        asNobody = BecomeNobody;
        program = ProgramForNobody(programDir);
        if (program.empty()) GTEST_SKIP() << "user 65534 cannot reach a temporary folder to start the program from";
      }
    }
    const RunResult r = RunWithConfig(dir, cfg, {}, asNobody, program);
    EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("\a! Can't open: " + CanonicalDir(dir) + "/NODELIST.101\n"), std::string::npos)
        << c.what << "\n" << r.out;
    EXPECT_EQ(r.out.find("Scanning file: " + CanonicalDir(dir) + "/NODELIST"), std::string::npos) << c.what;
    EXPECT_TRUE(dir.Read("idx.ndx") == before) << c.what << ": the old index was destroyed";
  }
}

// --- pipes and devices ------------------------------------------------------

TEST(BuildInputs, PipesAndDevicesAreRefusedAtOnce) {
  struct NotAFileCase {
    const char* what;
    std::function<void(const TempDir&)> setUp;
    const char* cfg;
    std::string message;  // with %d for the directory
  };
  auto fifo = [](const char* name) { return [name](const TempDir& d) { mkfifo((d / name).c_str(), 0644); }; };
  auto link = [](const char* target, const char* name) {
    return [target, name](const TempDir& d) { (void)symlink(target, (d / name).c_str()); };
  };
  const NotAFileCase cases[] = {
      {"pipe as nodelist", fifo("pipe.ndl"), "NODELIST pipe.ndl\n",
       "! Line 1: nodelist file is not a regular file: '%d/PIPE.NDL'\n"},
      {"device as nodelist", link("/dev/zero", "zero.ndl"), "NODELIST nodelist\nNODELIST zero.ndl\n",
       "! Line 2: nodelist file is not a regular file: '%d/ZERO.NDL'\n"},
      {"device as an issue of a series", link("/dev/zero", "zero.001"), "POINTLIST zero\n",
       "! Line 1: no matching pointlist files: '%d/ZERO.?\?\?'\n"},
      {"pipe as index", fifo("idx.ndx"), "NODELIST nodelist\n", "! Can't open: %d/IDX.NDX -- not a regular file.\n"},
      {"device as index", link("/dev/full", "idx.ndx"), "NODELIST nodelist\n",
       "! Can't open: %d/IDX.NDX -- not a regular file.\n"},
  };
  for (const NotAFileCase& c : cases) {
    TempDir dir;
    dir.Write("nodelist.100", kNodeLine);
    c.setUp(dir);
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = RunWithConfig(dir, c.cfg);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.what;
    EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
    std::string want = c.message;
    want.replace(want.find("%d"), 2, CanonicalDir(dir));
    EXPECT_NE(r.out.find("\a" + want), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_FALSE(Built(r)) << c.what;
  }
}

// --- the program's own files as lists --------------------------------------

TEST(BuildInputs, TheIndexOrTheLogAsAListIsRefused) {
  struct OwnFileCase {
    const char* line;
    const char* message;
  };
  const OwnFileCase cases[] = {
      {"NODELIST idx.ndx\n", "! Nodelist file is the index file: %d/IDX.NDX\n"},
      {"POINTLIST idx.ndx\n", "! Pointlist file is the index file: %d/IDX.NDX\n"},
      {"NODELIST run.log\n", "! Nodelist file is the log file: %d/RUN.LOG\n"},
  };
  for (const OwnFileCase& c : cases) {
    TempDir dir;
    const std::string base = "LOGFILE run.log\nNODELIST nodelist\n";
    PrepareOutdated(dir, base);
    dir.Write("run.log", "an earlier run\n");
    const std::string before = dir.Read("idx.ndx");
    const RunResult r = RunWithConfig(dir, base + c.line);
    EXPECT_EQ(r.exitCode, 1) << c.line << r.out;
    std::string want = c.message;
    want.replace(want.find("%d"), 2, CanonicalDir(dir));
    EXPECT_NE(r.out.find("\a" + want), std::string::npos) << c.line << r.out;
    EXPECT_EQ(CountOf(r.out, "\a"), 1u) << c.line << r.out;
    EXPECT_TRUE(dir.Read("idx.ndx") == before) << c.line;
  }
}

// --- a run that waited for the index ---------------------------------------

TEST(BuildInputs, ARunThatWaitedChoosesTheNewestIssueAgain) {
  TempDir dir;
  const std::string cfg = "NODELIST nodelist\n";
  PrepareOutdated(dir, cfg);  // the run will choose nodelist.101

  FileLock lock(dir / "idx.ndx");
  ASSERT_TRUE(lock.Held());
  RunResult waited;
  std::thread run([&] { waited = RunWithConfig(dir, cfg, {"/O20"}); });
  // While it waits for the index, a newer issue arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  dir.Write("nodelist.102", kNodeLine);
  dir.SetMtime("nodelist.102", kT0 + 2 * 86400);
  lock.Release();
  run.join();
  ASSERT_EQ(waited.exitCode, 0) << waited.out;

  // The index holds the newest issue: the next run finds it up to date.
  const RunResult next = RunWithConfig(dir, cfg);
  EXPECT_NE(next.out.find(kUpToDate), std::string::npos) << next.out;
  EXPECT_NE(dir.Read("idx.ndx").find(CanonicalDir(dir) + "/NODELIST.102"), std::string::npos);
}

TEST(BuildInputs, ARunThatWaitedForAFinishedBuildDoesNotBuildAgain) {
  TempDir dir;
  const std::string cfg = "NODELIST nodelist\n";
  PrepareOutdated(dir, cfg);
  // Another run builds the index while this one waits for it.
  FileLock lock(dir / "idx.ndx");
  ASSERT_TRUE(lock.Held());
  RunResult waited;
  std::thread run([&] { waited = RunWithConfig(dir, cfg, {"/O20"}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  lock.Release();
  const RunResult other = RunWithConfig(dir, cfg, {"/O20"});
  run.join();
  EXPECT_EQ(other.exitCode, 0) << other.out;
  EXPECT_EQ(waited.exitCode, 0) << waited.out;
  // Exactly one of the two built; the other found the index up to date.
  EXPECT_EQ(Built(other) + Built(waited), 1) << other.out << "\n----\n" << waited.out;
  EXPECT_EQ(CountOf(other.out + waited.out, kUpToDate), 1u);
}

// --- a list that changes during its scan -----------------------------------

TEST(BuildInputs, AListRewrittenDuringItsScanEndsTheRun) {
  if (!TracingSupported()) GTEST_SKIP() << "system calls are traced on x86-64 Linux only";
  TempDir dir;
  const std::string cfg = "NODELIST nodelist\n";
  PrepareOutdated(dir, cfg);
  std::string list;
  for (int i = 1; i <= 2000; ++i) {
    const std::string number = std::to_string(i);
    list.append(",").append(number).append(",Node,Town,Sysop_").append(number).append(",-U-,300\n");
  }
  dir.Write("nodelist.101", list);
  dir.SetMtime("nodelist.101", kT0 + 86400);
  // Same size, other lines; the stored time of day would not show it.
  std::string rewritten(1, ';');
  rewritten.append(list, 0, list.size() - 2).append("\n");
  ASSERT_EQ(rewritten.size(), list.size());

  dir.Write("zeduzuv.cfg", cfg);
  int cOpens = 0;
  long fdScan = -1;
  bool fRewound = false, fRewritten = false;
  RunResult r;
  RunTraced(dir, {"/Czeduzuv.cfg", "/Iidx"},
            [&](const SyscallStop& s) {
              if (!s.fEntry && s.nr == SYS_openat && s.result >= 0 &&
                  s.TextAt(s.args[1]).find("nodelist.101") != std::string::npos && ++cOpens == 1) {
                fdScan = s.result;  // the list is opened once: the handle held is the one read
              }
              // The build first looks for a line to index and goes back to
              // the start: the scan's reading begins after that seek.
              if (s.fEntry && s.nr == SYS_lseek && s.args[0] == fdScan) fRewound = true;
              if (s.fEntry && s.nr == SYS_read && s.args[0] == fdScan && fRewound && !fRewritten) {
                dir.Write("nodelist.101", rewritten);
                // Half a second later: the same two-second step.
                struct timespec times[2] = {{kT0 + 86400, 500000000}, {kT0 + 86400, 500000000}};
                utimensat(AT_FDCWD, (dir / "nodelist.101").c_str(), times, 0);
                fRewritten = true;
              }
              return true;
            },
            &r);
  ASSERT_TRUE(fRewritten) << r.out;
  EXPECT_EQ(cOpens, 1);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("\a! Can't read: " + CanonicalDir(dir) + "/NODELIST.101 (the file changed while it was read)\n"),
            std::string::npos)
      << r.out;
  // The old index was cut and the new one's start written, as by any build
  // that ends early: the provisional header (zero) and the one descriptor.
  const std::string index = dir.Read("idx.ndx");
  ASSERT_EQ(index.size(), 78u + 286u);
  EXPECT_EQ(index.substr(0, 78), std::string(78, '\0'));
  EXPECT_NE(index.find("NODELIST.101"), std::string::npos);
  // The header was never written: the next run rebuilds.
  const RunResult next = RunWithConfig(dir, cfg);
  EXPECT_EQ(next.exitCode, 0) << next.out;
  EXPECT_TRUE(Built(next)) << next.out;
  EXPECT_NE(RunWithConfig(dir, cfg).out.find(kUpToDate), std::string::npos);
}

// --- a refused permission on the index -------------------------------------

TEST(BuildInputs, AnIndexWithoutWritePermissionIsNotRetried) {
  TempDir dir;
  const std::string cfg = "NODELIST nodelist\n";
  PrepareOutdated(dir, cfg);
  chmod((dir / "idx.ndx").c_str(), 0444);
  chmod(dir.Path().c_str(), 0755);
  std::function<void()> asNobody;
  TempDir programDir;
  std::string program;
  if (geteuid() == 0) {
    asNobody = BecomeNobody;
    program = ProgramForNobody(programDir);
    if (program.empty()) GTEST_SKIP() << "user 65534 cannot reach a temporary folder to start the program from";
  }
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = RunWithConfig(dir, cfg, {"/V", "/O3"}, asNobody, program);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_EQ(r.out.find("Open attempt"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\a! Can't open: " + CanonicalDir(dir) + "/IDX.NDX -- Permission denied.\n"),
            std::string::npos)
      << r.out;
}


// With few descriptors the look at a list after its scan cannot read the
// list's folder: that is no change of the list, and the run says what it is.
TEST(BuildInputs, NoDescriptorLeftIsNotReportedAsAChange) {
  TempDir dir;
  dir.Write("nodelist.101", kNodeLine);
  const std::string cfg = "NODELIST nodelist\n";
  bool fOutOfDescriptors = false;
  for (rlim_t limit = 4; limit <= 8; ++limit) {
    RunOptions options;
    options.args = {"/Czeduzuv.cfg", "/Iidx", "/F"};
    options.env["ASAN_OPTIONS"] = "detect_leaks=0";  // the leak check needs descriptors of its own
    options.beforeExec = [limit] {
      alarm(60);
      struct rlimit rl {limit, limit};
      setrlimit(RLIMIT_NOFILE, &rl);
    };
    dir.Write("zeduzuv.cfg", cfg);
    const RunResult r = RunProgramIn(dir, options);
    EXPECT_EQ(r.out.find("changed while it was read"), std::string::npos) << limit << "\n" << r.out;
    if (r.out.find("\a! Can't open: " + CanonicalDir(dir) + "/NODELIST.101 -- Too many open files.\n") !=
        std::string::npos) {
      fOutOfDescriptors = true;
      EXPECT_EQ(r.exitCode, 1);
    }
  }
  EXPECT_TRUE(fOutOfDescriptors);
}

}  // namespace
