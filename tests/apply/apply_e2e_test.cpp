// zeduzuv-apply run as a user runs it, in a temporary folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "apply_fixtures.h"
#include "syscall_tracer.h"

namespace {

using Files = std::vector<std::string>;

std::string Both(const RunResult& r) { return r.out + r.err; }

class ApplyTest : public ::testing::Test {
 protected:
  // Three weekly issues of the test network.
  const std::string list340_ = MakeList(2019, 12, 6, 340, NetworkLines(340));
  const std::string list347_ = MakeList(2019, 12, 13, 347, NetworkLines(347));
  const std::string list354_ = MakeList(2019, 12, 20, 354, NetworkLines(354));
  TempDir dir_;
};

TEST_F(ApplyTest, AppliesAChainOfTwoDiffsWhateverTheirNames) {
  dir_.Write("NODELIST.340", list340_);
  // Named the wrong way round: the first lines decide.
  dir_.Write("NODEDIFF.354", MakeDiff(list340_, list347_));
  dir_.Write("NODEDIFF.347", MakeDiff(list347_, list354_));
  RunResult r = RunApply(dir_, {"NODELIST"});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  EXPECT_EQ(dir_.Read("NODELIST.347"), list347_);
  EXPECT_EQ(dir_.Read("NODELIST.354"), list354_);
  EXPECT_NE(r.out.find("NODELIST.347 made from NODELIST.340 and NODEDIFF.354"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NODELIST.354 is the current list now"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");

  RunResult again = RunApply(dir_, {"NODELIST"});
  EXPECT_EQ(again.exitCode, 3) << Both(again);
  EXPECT_NE(again.out.find("NODELIST.354 is current (Friday, December 20, 2019, day 354"), std::string::npos)
      << again.out;
  EXPECT_NE(again.out.find("nothing to do"), std::string::npos);
  EXPECT_EQ(RunApply(dir_, {"--quiet", "NODELIST"}).out, "");

  // Both diffs made lists that are there, so they count as applied.
  RunResult removed = RunApply(dir_, {"--remove-applied", "NODELIST"});
  EXPECT_EQ(removed.exitCode, 3) << Both(removed);
  EXPECT_NE(removed.out.find("NODEDIFF.347: applied already (NODELIST.354 is there)"), std::string::npos)
      << removed.out;
  EXPECT_EQ(dir_.List(), (Files{"NODELIST.340", "NODELIST.347", "NODELIST.354"}));
}

// A missing week fails the run, naming the day, and leaves the diff for
// when the missing one has come.
TEST_F(ApplyTest, AMissingDayFailsTheRunNamingIt) {
  dir_.Write("NODELIST.340", list340_);
  dir_.Write("NODEDIFF.354", MakeDiff(list347_, list354_));
  RunResult r = RunApply(dir_, {"NODELIST"});
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_NE(r.err.find("NODEDIFF.354 skipped: it applies to the list of day 347 (Friday, December 13, 2019), but "
                       "the current list is day 340 (Friday, December 6, 2019); a list or diff in between is "
                       "missing: the list of day 347"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dir_.List(), (Files{"NODEDIFF.354", "NODELIST.340"}));
  dir_.Write("NODEDIFF.347", MakeDiff(list340_, list347_));
  RunResult next = RunApply(dir_, {"NODELIST"});
  EXPECT_EQ(next.exitCode, 0) << Both(next);
  EXPECT_EQ(dir_.Read("NODELIST.354"), list354_);
}

// A diff that does not fit or a wrong CRC: the message, exit 1, no new
// file, and the diff set aside so that the next run does not trip over it.
TEST_F(ApplyTest, RefusesBrokenDiffsAndCrcMismatchLeavingNothingBehind) {
  // The first line of NODELIST.340, which has 46 lines.
  const std::string base = list340_.substr(0, list340_.find('\n') + 1);
  const std::string wrong_crc = MakeList(2019, 12, 13, 347, NetworkLines(347), 1);
  struct Case {
    const char* what;
    std::string diff;
    const char* message;
  } cases[] = {
      {"a count past the end", base + "C47\r\n", "copies 47 lines of the old list, which has only 46 left"},
      {"an unknown command", base + "C1\r\nX45\r\n", "line 3 of the diff is not a command"},
      {"a command without a count", base + "A\r\n", "line 2 of the diff is not a command"},
      {"a blank in a command", base + "A 1\r\nx\r\n", "line 2 of the diff is not a command"},
      {"a negative count", base + "A-1\r\n", "line 2 of the diff is not a command"},
      {"a signed count", base + "A+1\r\n", "line 2 of the diff is not a command"},
      {"a count of 11 digits", base + "A99999999999\r\n", "line 2 of the diff is not a command"},
      {"an addition cut short", base + "D46\r\nA3\r\nx\r\n", "adds 3 lines, but the diff ends after 1 line"},
      {"CR line ends", base.substr(0, base.size() - 1) + "D46\rA1\rx\r", "is neither a nodediff"},
      {"a first line alone", base, "is neither a nodediff"},
      {"old lines left over", base + "C45\r\n", "with 1 line of the old list neither copied nor skipped"},
      {"a CRC mismatch", MakeDiff(list340_, wrong_crc), "CRC mismatch: the new first line says"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("NODELIST.340", list340_);
    dir.Write("NODEDIFF.347", c.diff);
    RunResult r = RunApply(dir, {"NODELIST"});
    EXPECT_EQ(r.exitCode, 1) << c.what << ": " << Both(r);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find("set aside NODEDIFF.347 as NODEDIFF.347.bad"), std::string::npos) << c.what;
    EXPECT_EQ(dir.List(), (Files{"NODEDIFF.347.bad", "NODELIST.340"})) << c.what;
    EXPECT_EQ(dir.Read("NODELIST.340"), list340_) << c.what;
    RunResult next = RunApply(dir, {"NODELIST"});
    EXPECT_EQ(next.exitCode, 3) << c.what << ": " << Both(next);
  }
}

TEST_F(ApplyTest, UnpacksZipsHoldingADiffOrAFullList) {
  dir_.Write("nl/NODELIST.340", list340_);
  dir_.Write("in/NODELIST.Z47", MakeZip({{"NODELIST.347", list347_}}));
  dir_.Write("in/NODEDIFF.Z54", MakeZip({{"NODEDIFF.354", MakeDiff(list347_, list354_)}}));
  dir_.Write("in/MAIL0001.MO0", MakeZip({{"0001.PKT", "mail"}}));
  RunResult r = RunApply(dir_, {"--remove-applied", "nl/NODELIST", "in"});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  EXPECT_EQ(dir_.Read("nl/NODELIST.347"), list347_);
  EXPECT_EQ(dir_.Read("nl/NODELIST.354"), list354_);
  EXPECT_NE(r.out.find("NODELIST.347 unpacked from NODELIST.Z47 (NODELIST.347)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NODELIST.354 made from NODELIST.347 and NODEDIFF.Z54 (NODEDIFF.354)"), std::string::npos)
      << r.out;
  // The mail bundle holds nothing of the series and stays.
  EXPECT_EQ(dir_.List("in"), (Files{"MAIL0001.MO0"}));
  EXPECT_EQ(dir_.List("nl"), (Files{"NODELIST.340", "NODELIST.347", "NODELIST.354"}));
}

TEST_F(ApplyTest, ATruncatedZipIsAnErrorAndAnArcFileIsNamedAndSkipped) {
  dir_.Write("NODELIST.340", list340_);
  const std::string zip = MakeZip({{"NODEDIFF.347", MakeDiff(list340_, list347_) + std::string(3000, ';')}});
  dir_.Write("NODEDIFF.Z47", zip.substr(0, zip.size() / 2));
  dir_.Write("NODEDIFF.A47", std::string("\x1a\x08NODEDIFF.347\0", 15) + std::string(40, '\x55'));
  RunResult r = RunApply(dir_, {"--remove-applied", "NODELIST"});
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_NE(r.err.find("NODEDIFF.Z47 is a damaged archive"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("NODEDIFF.A47 is an ARC archive, a format this program cannot unpack"), std::string::npos)
      << r.err;
  EXPECT_EQ(dir_.List(), (Files{"NODEDIFF.A47", "NODEDIFF.Z47.bad", "NODELIST.340"}));
}

TEST_F(ApplyTest, FollowsTheYearWrapByHeaderDate) {
  const std::string list362 = MakeList(1996, 12, 27, 362, NetworkLines(362));
  const std::string list003 = MakeList(1997, 1, 3, 3, NetworkLines(3));
  const std::string list010 = MakeList(1997, 1, 10, 10, NetworkLines(10));
  // Last year's day 3, with the newest file date of all: the header date decides.
  dir_.Write("NODELIST.003", MakeList(1996, 1, 5, 3, NetworkLines(1)));
  dir_.SetMtime("NODELIST.003", UtcSeconds(1997, 1, 1, 0, 0, 0));
  dir_.Write("nodelist.362", list362);
  dir_.SetMtime("nodelist.362", UtcSeconds(1996, 12, 27, 0, 0, 0));
  dir_.Write("NODEDIFF.003", MakeDiff(list362, list003));
  dir_.Write("NODEDIFF.010", MakeDiff(list003, list010));
  RunResult r = RunApply(dir_, {"--keep=2", "NODELIST"});
  ASSERT_EQ(r.exitCode, 0) << Both(r);
  // Last year's list is replaced under its own name, and the next list
  // follows the spelling of the current one.
  EXPECT_EQ(dir_.Read("NODELIST.003"), list003);
  EXPECT_EQ(dir_.Read("NODELIST.010"), list010);
  EXPECT_NE(r.out.find("removed nodelist.362 (keeping the newest 2)"), std::string::npos) << r.out;
  EXPECT_EQ(dir_.List(), (Files{"NODEDIFF.003", "NODEDIFF.010", "NODELIST.003", "NODELIST.010"}));
}

TEST_F(ApplyTest, AnInterruptedWriteLeavesTheOldListAndNoTemporaryFile) {
  // Some 60 KB per list, and a size limit of 16 KiB (32 blocks of 512 bytes).
  const std::string big340 = MakeList(2019, 12, 6, 340, NetworkLines(340, 800));
  const std::string big347 = MakeList(2019, 12, 13, 347, NetworkLines(347, 800));
  dir_.Write("NODELIST.340", big340);
  dir_.Write("NODEDIFF.347", MakeDiff(big340, big347));
  RunOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", std::string("ulimit -f 32 && exec ") + ZEDUZUV_APPLY_BINARY + " NODELIST"};
  RunResult r = RunProgramIn(dir_, options);
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_NE(r.err.find("can't write"), std::string::npos) << r.err;
  EXPECT_EQ(dir_.List(), (Files{"NODEDIFF.347", "NODELIST.340"}));
  EXPECT_EQ(dir_.Read("NODELIST.340"), big340);
}

TEST_F(ApplyTest, ASignalDuringTheWriteRemovesTheTemporaryFile) {
  if (!TracingSupported()) GTEST_SKIP() << "needs system call tracing (x86-64 Linux)";
  dir_.Write("NODELIST.340", list340_);
  dir_.Write("NODEDIFF.347", MakeDiff(list340_, list347_));
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    // The signal comes while the new list is being written to its temporary file.
    long tempFd = -1;
    bool fSent = false;
    RunResult r;
    RunProgramTraced(ZEDUZUV_APPLY_BINARY, dir_, {"NODELIST"}, [&](const SyscallStop& stop) {
      if (stop.nr == SYS_openat && !stop.fEntry && stop.result >= 0) {
        std::string path = stop.TextAt(stop.args[1]);
        for (char& ch : path) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (path.find("/.nodelist.") != std::string::npos || path.rfind(".nodelist.", 0) == 0) {
          tempFd = stop.result;
        }
      }
      if ((stop.nr == SYS_write || stop.nr == SYS_writev) && stop.fEntry && stop.args[0] == tempFd && !fSent) {
        kill(stop.pid, sig);
        fSent = true;
      }
      return true;
    }, &r);
    ASSERT_TRUE(fSent) << "signal " << sig;
    EXPECT_EQ(r.exitCode, 128 + sig);
    // The lock of a run that was stopped stays behind, free for the next run.
    Files left = dir_.List();
    left.erase(std::remove(left.begin(), left.end(), "zeduzuv-apply.lock"), left.end());
    EXPECT_EQ(left, (Files{"NODEDIFF.347", "NODELIST.340", "traced-run.out"})) << "signal " << sig;
    EXPECT_EQ(dir_.Read("NODELIST.340"), list340_);
  }
}

TEST_F(ApplyTest, ChecksTheCrcOfEachFile) {
  dir_.Write("good.lst", list340_);
  dir_.Write("bad.lst", MakeList(2019, 12, 13, 347, NetworkLines(347), 5));
  RunResult r = RunApply(dir_, {"--check", "good.lst", "bad.lst"});
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_NE(r.out.find("good.lst: Friday, December 6, 2019, day 340, CRC "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(": OK\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("bad.lst: Friday, December 13, 2019, day 347, CRC "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(": MISMATCH\n"), std::string::npos) << r.out;
  EXPECT_EQ(RunApply(dir_, {"--check", "good.lst"}).exitCode, 0);
  RunResult quiet = RunApply(dir_, {"--quiet", "--check", "good.lst", "bad.lst"});
  EXPECT_EQ(quiet.exitCode, 1);
  EXPECT_EQ(quiet.out.find("good.lst"), std::string::npos) << quiet.out;
  EXPECT_NE(quiet.out.find("bad.lst: "), std::string::npos) << quiet.out;
  RunResult missing = RunApply(dir_, {"--check", "none.lst"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("zeduzuv-apply: can't open none.lst"), std::string::npos) << missing.err;
}

TEST_F(ApplyTest, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--help"}, 0, "zeduzuv-apply [options] LIST [DIFF", ""},
      {{"--version"}, 0, "zeduzuv-apply ", ""},
      {{}, 2, "", "zeduzuv-apply: can't locate configuration file: "},
      {{"-C", "none.cfg"}, 2, "", "zeduzuv-apply: can't locate configuration file: "},
      {{"--bogus", "NODELIST"}, 2, "", "zeduzuv-apply: unknown option '--bogus'"},
      {{"--keep=0", "NODELIST"}, 2, "", "--keep needs a number of lists from 1 to 9999, not '0'"},
      {{"--check"}, 2, "", "--check needs at least one FILE"},
      {{"NODELIST.340"}, 2, "", "LIST names a series without its number"},
      {{"NODELIST"}, 1, "", "zeduzuv-apply: no list of the series NODELIST (NODELIST.nnn in .)"},
  };
  for (const Case& c : cases) {
    RunResult r = RunApply(dir_, c.args);
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.exitCode, c.exit_code) << shown << ": " << Both(r);
    EXPECT_NE(r.out.find(c.out), std::string::npos) << shown << ": " << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << shown << ": " << r.err;
  }
}

}  // namespace

namespace {

// The demo applies examples/nodediff.354 to examples/nodelist.347.
TEST(ApplyExampleTest, TheDemosDiffTurnsNodelist347IntoACheckedNodelist354) {
  TempDir dir;
  const std::string examples = ZEDUZUV_EXAMPLES_DIR;
  dir.Write("nodelist.347", ReadWholeFile(examples + "/nodelist.347"));
  dir.Write("nodediff.354", ReadWholeFile(examples + "/nodediff.354"));
  RunResult r = RunApply(dir, {"nodelist"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("nodelist.354 made from nodelist.347 and nodediff.354 (Friday, December 20, 2019, day 354"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(RunApply(dir, {"--check", "nodelist.354"}).exitCode, 0);
}

}  // namespace
