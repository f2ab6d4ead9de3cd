// A build that ends at any step, by a kill or a failed write, never leaves
// an index that a later run takes for up to date unless it is complete.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "syscall_tracer.h"

namespace {

const char kUpToDate[] = "\nExisting nodelist index is up to date...\n";
const long long kT0 = UtcSeconds(2022, 6, 1, 10, 0, 0);

std::string Nodelist(int cNodes) {
  std::string s = "Zone,1,Zone_One,Somewhere,Zone_Sysop,-Unpublished-,300\n";
  for (int i = 1; i <= cNodes; ++i) {
    s += ",";
    s += std::to_string(i) + ",Node_" + std::to_string(i) + ",Town,Sysop_" + std::to_string(i % 37) +
         ",-Unpublished-,300\n";
  }
  return s;
}

const char kConfig[] = "NODELIST nodelist\nPOINTLIST points.lst 1\n";

RunResult RunIn(const TempDir& dir, std::vector<std::string> extra = {},
              std::function<void()> beforeExec = nullptr) {
  dir.Write("zeduzuv.cfg", kConfig);
  RunOptions options;
  options.args = {"/Czeduzuv.cfg", "/Iidx"};
  options.args.insert(options.args.end(), extra.begin(), extra.end());
  options.beforeExec = std::move(beforeExec);
  return RunProgramIn(dir, options);
}

// A directory with an index of nodelist.100 and a newer nodelist.101 that
// makes it out of date; *pGood is what a build of the newer list writes.
void PrepareOutdated(const TempDir& dir, std::string* pGood) {
  dir.Write("nodelist.101", Nodelist(400));
  dir.SetMtime("nodelist.101", kT0 + 86400);
  dir.Write("points.lst", ",1,Point_One,Town,Point_Sysop,-Unpublished-,300\n");
  ASSERT_EQ(RunIn(dir).exitCode, 0);
  *pGood = dir.Read("idx.ndx");
  ASSERT_EQ(std::rename((dir / "nodelist.101").c_str(), (dir / "newer").c_str()), 0);
  dir.Write("nodelist.100", Nodelist(300));
  dir.SetMtime("nodelist.100", kT0);
  ASSERT_EQ(RunIn(dir).exitCode, 0);
  ASSERT_NE(dir.Read("idx.ndx"), *pGood);
  ASSERT_EQ(std::rename((dir / "newer").c_str(), (dir / "nodelist.101").c_str()), 0);
}

// The index left in dir is the complete one (compared without printing it).
::testing::AssertionResult IsIndex(const TempDir& dir, const std::string& good) {
  const std::string have = dir.Read("idx.ndx");
  if (have == good) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the index has " << have.size() << " bytes, not the "
                                       << good.size() << " of the complete index";
}

// What the next plain run makes of the index a broken build left: either it
// is up to date and exactly the complete index, or it is rebuilt into it.
void ExpectRecovered(const TempDir& dir, const std::string& good, const std::string& what) {
  const bool fComplete = IsIndex(dir, good);
  const RunResult next = RunIn(dir);
  ASSERT_EQ(next.exitCode, 0) << what << "\n" << next.out;
  if (next.out.find(kUpToDate) != std::string::npos) {
    EXPECT_TRUE(fComplete) << what << ": an incomplete index was taken for up to date";
  } else {
    EXPECT_NE(next.out.find("Creating file: "), std::string::npos) << what << "\n" << next.out;
  }
  EXPECT_TRUE(IsIndex(dir, good)) << what;
}

bool IsWriteOrSync(long nr) {
  switch (nr) {
    case SYS_write: case SYS_pwrite64: case SYS_writev: case SYS_pwritev:
    case SYS_fsync: case SYS_fdatasync: case SYS_ftruncate:
      return true;
    default:
      return false;
  }
}

// Runs a plain build and kills it as it enters its nth system call that
// writes or syncs a file. False when the run ended before that.
bool RunKilledAtWrite(const TempDir& dir, int n) {
  dir.Write("zeduzuv.cfg", kConfig);
  int count = 0;
  RunResult r;
  return !RunTraced(dir, {"/Czeduzuv.cfg", "/Iidx"},
                    [&](const SyscallStop& s) { return !(s.fEntry && IsWriteOrSync(s.nr) && ++count == n); }, &r);
}

TEST(IndexCrash, AKillAtAnyWriteLeavesNoTrustedBrokenIndex) {
  if (!TracingSupported()) GTEST_SKIP() << "system calls are traced on x86-64 Linux only";
  TempDir dir;
  std::string good;
  PrepareOutdated(dir, &good);
  const std::string outdated = dir.Read("idx.ndx");
  int n = 1;
  for (; n < 500; ++n) {
    const bool fKilled = RunKilledAtWrite(dir, n);
    if (!fKilled) break;
    ExpectRecovered(dir, good, "killed at write " + std::to_string(n));
    if (HasFailure()) return;
    // Back to the out-of-date index for the next step.
    dir.Write("idx.ndx", outdated);
  }
  EXPECT_GT(n, 4) << "the build never got as far as its writes";
  EXPECT_LT(n, 500);
}

TEST(IndexCrash, AWriteErrorAtAnyWriteLeavesNoTrustedBrokenIndex) {
  if (!TracingSupported()) GTEST_SKIP() << "system calls are traced on x86-64 Linux only";
  TempDir dir;
  std::string good;
  PrepareOutdated(dir, &good);
  const std::string outdated = dir.Read("IDX.NDX");
  dir.Write("zeduzuv.cfg", kConfig);
  int n = 1;
  for (; n < 500; ++n) {
    // The nth call that writes or syncs a file fails with an input/output error.
    int count = 0;
    bool fInjected = false;
    RunResult r;
    RunTraced(dir, {"/Czeduzuv.cfg", "/Iidx"},
              [&](const SyscallStop& s) {
                if (!s.fEntry && IsWriteOrSync(s.nr) && ++count == n) {
                  s.FailWith(EIO);
                  fInjected = true;
                }
                return true;
              },
              &r);
    if (!fInjected) break;
    const std::string what = "error at write " + std::to_string(n);
    // A failure of the index ends the run; one of the console is not looked at.
    if (r.exitCode != 0) {
      EXPECT_NE(r.out.find("\a! Can't "), std::string::npos) << what << "\n" << r.out;
    }
    ExpectRecovered(dir, good, what);
    if (HasFailure()) return;
    dir.Write("IDX.NDX", outdated);
  }
  EXPECT_GT(n, 4) << "the build never got as far as its writes";
}

TEST(IndexCrash, AFailedWriteAtAnyStepEndsTheRunAndTheNextRunRebuilds) {
  TempDir probe;
  std::string good;
  PrepareOutdated(probe, &good);
  // File-size limits that stop the build in the header, in the descriptors,
  // in each kind of section, and one byte short of the end.
  const uint64_t limits[] = {0, 40, 78, 78 + 286 + 100, 78 + 2 * 286 + 1000, 78 + 2 * 286 + 1024 + 1000,
                             good.size() / 2, good.size() - 1};
  for (uint64_t limit : limits) {
    const std::string what = "limit " + std::to_string(limit);
    TempDir dir;
    PrepareOutdated(dir, &good);
    const RunResult r = RunIn(dir, {}, [limit] {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit rl {limit, limit};
      setrlimit(RLIMIT_FSIZE, &rl);
    });
    EXPECT_EQ(r.exitCode, 1) << what << "\n" << r.out;
    EXPECT_NE(r.out.find("\a! Can't write: " + CanonicalDir(dir) + "/IDX.NDX ("), std::string::npos)
        << what << "\n" << r.out;
    EXPECT_EQ(CountOf(r.out, "\a"), 1u) << what << "\n" << r.out;
    EXPECT_EQ(r.out.find("Updating file"), std::string::npos) << what << "\n" << r.out;
    ExpectRecovered(dir, good, what);
  }
}

}  // namespace
