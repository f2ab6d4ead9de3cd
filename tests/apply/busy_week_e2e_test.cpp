// Weeks that are not the usual one: an inbound that caught up on six weeks,
// files that are not what their names say, archives of many bad files, and
// two runs at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apply_fixtures.h"
#include "util/platform/file_lock.h"

namespace {

using Files = std::vector<std::string>;

std::string Both(const RunResult& r) { return r.out + r.err; }

// Every line of a log starts with its date and the program's name.
void ExpectLogLinesWhole(const std::string& log) {
  size_t pos = 0;
  while (pos < log.size()) {
    size_t lf = log.find('\n', pos);
    const std::string line = log.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
    EXPECT_EQ(line.size() > 20 ? line.substr(19, 15) : line, " zeduzuv-apply:") << line;
    pos = lf == std::string::npos ? log.size() : lf + 1;
  }
}

// Every line on standard error starts with the program's name.
void ExpectErrLinesWhole(const std::string& err) {
  size_t pos = 0;
  while (pos < err.size()) {
    size_t lf = err.find('\n', pos);
    const std::string line = err.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
    EXPECT_EQ(line.rfind("zeduzuv-apply: ", 0), 0u) << line;
    pos = lf == std::string::npos ? err.size() : lf + 1;
  }
}

class BusyWeekTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("nl/NODELIST.340", lists_[0]);
    dir_.SetMtime("nl/NODELIST.340", UtcSeconds(2019, 12, 6, 12, 0, 0));
    dir_.Write("zeduzuv.cfg", "LOGFILE " + dir_ / "zeduzuv.log" + "\nNODEINDEX " + dir_ / "zeduzuv.ndx" +
                                  "\nNODELIST " + dir_ / "nl/NODELIST\n");
  }
  RunResult Apply(std::vector<std::string> args) {
    args.insert(args.begin(), {"-C", dir_ / "zeduzuv.cfg"});
    return RunApply(dir_, args);
  }
  // The diffs of the six weeks after the first list, in the inbound.
  void WriteSixDiffs() {
    for (size_t week = 1; week < lists_.size(); ++week) {
      dir_.Write("in/NODEDIFF." + kNumbers[week], MakeDiff(lists_[week - 1], lists_[week]));
    }
  }

  const std::vector<std::string> kNumbers = {"340", "347", "354", "361", "003", "010", "017"};
  // Seven weekly lists; the last has a node of its own.
  const std::vector<std::string> lists_ = [] {
    std::vector<std::string> weeks = {MakeList(2019, 12, 6, 340, NetworkLines(340)),
                                      MakeList(2019, 12, 13, 347, NetworkLines(347)),
                                      MakeList(2019, 12, 20, 354, NetworkLines(354)),
                                      MakeList(2019, 12, 27, 361, NetworkLines(361)),
                                      MakeList(2020, 1, 3, 3, NetworkLines(3)),
                                      MakeList(2020, 1, 10, 10, NetworkLines(10))};
    std::vector<std::string> last = NetworkLines(17);
    last.insert(last.end() - 1, ",777,Week_Six_Node,Town,Sysop_777,1-555-7777,9600,XA");
    weeks.push_back(MakeList(2020, 1, 17, 17, last));
    return weeks;
  }();
  TempDir dir_;
};

// All six lists are made within a second or two; the compiler, which takes
// the newest file by its time in two-second steps, must still take the last.
TEST_F(BusyWeekTest, ACatchUpRunCompilesTheCurrentList) {
  WriteSixDiffs();
  RunResult r = Apply({"-q", "--compile", "-k", "2", "-r", "in"});
  EXPECT_EQ(r.exitCode, 0) << Both(r);
  EXPECT_EQ(Both(r), "");
  EXPECT_EQ(dir_.List("nl"), (Files{"NODELIST.010", "NODELIST.017"}));
  EXPECT_EQ(dir_.Read("nl/NODELIST.017"), lists_[6]);
  EXPECT_LT(MtimeOf(dir_ / "nl/NODELIST.010") / 2, MtimeOf(dir_ / "nl/NODELIST.017") / 2);
  const std::string index = dir_.Read("zeduzuv.ndx");
  EXPECT_NE(index.find("NL/NODELIST.017"), std::string::npos);
  const std::string log = dir_.ReadText("zeduzuv.log");
  // 42 nodes: the week-six node is in (the other weeks have 41).
  EXPECT_NE(log.find(" zeduzuv-apply: index compiled: "), std::string::npos) << log;
  EXPECT_NE(log.find(" (42 nodes) from NODELIST.017\n"), std::string::npos) << log;
  ExpectLogLinesWhole(log);

  RunResult next = Apply({"-q", "--compile", "-k", "2", "-r", "in"});
  EXPECT_EQ(next.exitCode, 3) << Both(next);
}

// The lists of one run follow one another in time as in the series, each in
// a two-second step of its own, however fast they were made.
TEST_F(BusyWeekTest, ListsMadeInOneRunAreStampedInSeriesOrder) {
  WriteSixDiffs();
  // A list of the series written later than the run's clock reads.
  const long long ahead = static_cast<long long>(std::time(nullptr)) + 60;
  dir_.SetMtime("nl/NODELIST.340", ahead);
  RunResult r = Apply({"-q", "in"});
  EXPECT_EQ(r.exitCode, 0) << Both(r);
  long long before = ahead;
  for (size_t week = 1; week < kNumbers.size(); ++week) {
    const long long mtime = MtimeOf(dir_ / ("nl/NODELIST." + kNumbers[week]));
    EXPECT_GT(mtime / 2, before / 2) << kNumbers[week];
    before = mtime;
  }
}

// When the compiler takes another list than the one made, the run says so
// and fails, and keeps the lists the index is built from.
TEST_F(BusyWeekTest, AnIndexOfAnotherListIsAnError) {
  namespace fs = std::filesystem;
  dir_.Write("in/NODEDIFF.347", MakeDiff(lists_[0], lists_[1]));
  // The compiler beside this copy of the program is given a configuration
  // that names the old list itself.
  dir_.Write("old.cfg", "NODEINDEX " + dir_ / "zeduzuv.ndx" + "\nNODELIST " + dir_ / "nl/NODELIST.340\n");
  fs::create_directories(dir_ / "bin");
  fs::copy_file(ZEDUZUV_APPLY_BINARY, dir_ / "bin/zeduzuv-apply");
  dir_.Write("bin/zeduzuv", "#!/bin/sh\nexec '" + std::string(ZEDUZUV_BINARY) + "' '-C" + dir_ / "old.cfg" + "'\n");
  ASSERT_EQ(chmod((dir_ / "bin/zeduzuv").c_str(), 0755), 0);
  RunOptions options;
  options.program = dir_ / "bin/zeduzuv-apply";
  options.args = {"-q", "-C", dir_ / "zeduzuv.cfg", "--compile", "-k", "1", "in"};
  RunResult r = RunProgramIn(dir_, options);
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_NE(r.err.find("zeduzuv-apply: the index is not compiled from NODELIST.347, the current list of NODELIST, but "
                       "from NODELIST.340\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dir_.List("nl"), (Files{"NODELIST.340", "NODELIST.347"}));
  EXPECT_NE(dir_.ReadText("zeduzuv.log").find("error: the index is not compiled from NODELIST.347"), std::string::npos);
}

// A file named as a diff of the series that is none is set aside and said,
// -q or not; files of no series are left alone and named once.
TEST_F(BusyWeekTest, AFileThatNamesTheSeriesButIsNoneIsSetAsideOthersAreLeftAlone) {
  dir_.Write("in/NODEDIFF.347", "This is no nodelist\r\nA1\r\nline\r\n");
  for (const char* name : {"a.pkt", "b.tic", "c.txt", "d.zip", "e.lzh", "f.pkt", "NODEDIFF.ZIP"}) {
    dir_.Write(std::string("in/") + name, "mail");
  }
  RunResult r = Apply({"-q", "in"});
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_EQ(r.err,
            "zeduzuv-apply: NODEDIFF.347 is not a usable nodediff: its first line is no nodelist's first line\n"
            "zeduzuv-apply: warning: set aside NODEDIFF.347 as NODEDIFF.347.bad\n");
  EXPECT_TRUE(dir_.Exists("in/NODEDIFF.347.bad"));
  const std::string log = dir_.ReadText("zeduzuv.log");
  EXPECT_NE(log.find("error: NODEDIFF.347 is not a usable nodediff"), std::string::npos) << log;
  const std::string alone =
      "left alone 7 files that are no list, diff or archive of a series: NODEDIFF.ZIP, a.pkt, b.tic, c.txt, d.zip and "
      "2 more\n";
  EXPECT_EQ(CountOf(log, alone), 1u) << log;
  RunResult shown = Apply({"in"});
  EXPECT_EQ(shown.exitCode, 3) << Both(shown);
  EXPECT_EQ(CountOf(shown.out, alone), 1u) << shown.out;
}

// A bad file never takes the name of an earlier one; with every name taken
// it stays where it is.
TEST_F(BusyWeekTest, BadFilesNeverOverwriteEarlierOnes) {
  const std::string bad = "This is no nodelist\r\nA1\r\nline\r\n";
  dir_.Write("in/NODEDIFF.347", bad);
  dir_.Write("in/NODEDIFF.347.bad", "first");
  EXPECT_EQ(Apply({"-q", "in"}).exitCode, 1);
  EXPECT_EQ(dir_.Read("in/NODEDIFF.347.bad"), "first");
  EXPECT_EQ(dir_.Read("in/NODEDIFF.347.bad2"), bad);

  for (int n = 3; n <= 999; ++n) dir_.Write("in/NODEDIFF.347.bad" + std::to_string(n), "earlier");
  dir_.Write("in/NODEDIFF.347", bad);
  RunResult r = Apply({"-q", "in"});
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_NE(r.err.find("zeduzuv-apply: can't set in/NODEDIFF.347"
                       " aside: NODEDIFF.347.bad to NODEDIFF.347.bad999 are all taken (remove the old ones); it is "
                       "left where it is\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dir_.Read("in/NODEDIFF.347"), bad);
  EXPECT_EQ(dir_.Read("in/NODEDIFF.347.bad999"), "earlier");
  EXPECT_EQ(dir_.List("in").size(), 1000u);
}

// Names and texts from an archive cannot start a line of their own; an
// archive of many bad files is told in a few lines, and a damaged one once.
TEST_F(BusyWeekTest, MessagesAreOneLineEachAndManyFaultsAreSummedUp) {
  dir_.Write("in/NODELIST.Z01",
             MakeZip({{"NODELIST.001\n2020-01-01 00:00:00 zeduzuv-apply: forged\rx\x1b[2J", "no list at all\n"}}));
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 3000; ++i) many.push_back({"NODELIST.0" + std::to_string(10 + i % 90), "no list\n"});
  dir_.Write("in/NODELIST.Z02", MakeZip(many));
  const std::string zip = MakeZip({{"NODELIST.347", lists_[1] + std::string(3000, ';')}});
  dir_.Write("in/NODELIST.Z03", zip.substr(0, zip.size() / 2));
  RunResult r = Apply({"-q", "-v", "in"});
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  ExpectErrLinesWhole(r.err);
  EXPECT_NE(r.err.find("NODELIST.Z01 (NODELIST.001\\n2020-01-01 00:00:00 zeduzuv-apply: forged\\rx\\x1b[2J) is "
                       "neither a nodediff nor a nodelist\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(CountOf(r.err, "NODELIST.Z02 (NODELIST."), 3u) << r.err;
  EXPECT_NE(r.err.find("zeduzuv-apply: NODELIST.Z02: ... and 2997 more\n"), std::string::npos) << r.err;
  EXPECT_EQ(CountOf(r.err, "is a damaged archive"), 1u) << r.err;
  const std::string log = dir_.ReadText("zeduzuv.log");
  ExpectLogLinesWhole(log);
  EXPECT_EQ(CountOf(log, "is a damaged archive"), 1u) << log;
  EXPECT_LT(log.size(), 4000u) << log;
}

// A second run waits for the first; one that waits too long says why and
// does nothing.
TEST_F(BusyWeekTest, ASecondRunWaitsForTheFirst) {
  dir_.Write("in/NODEDIFF.347", MakeDiff(lists_[0], lists_[1]));
  {
    auto held = std::make_unique<FileLock>();
    std::string error;
    ASSERT_EQ(held->TryLock((dir_ / "nl/zeduzuv-apply.lock").c_str(), &error), FileLock::Result::kLocked) << error;
    RunResult r = Apply({"-q", "--wait=1", "in"});
    EXPECT_EQ(r.exitCode, 1) << Both(r);
    EXPECT_EQ(r.err, "zeduzuv-apply: another zeduzuv-apply is still working on " + CanonicalDir(dir_) +
                         "/nl after 1 seconds (it holds " + CanonicalDir(dir_) +
                         "/nl/zeduzuv-apply.lock); nothing done, try again later\n");
    EXPECT_FALSE(dir_.Exists("nl/NODELIST.347"));

    auto waiting = std::async(std::launch::async, [this] { return Apply({"--wait=60", "in"}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(dir_.Exists("nl/NODELIST.347"));
    held.reset();
    RunResult later = waiting.get();
    EXPECT_EQ(later.exitCode, 0) << Both(later);
    EXPECT_NE(later.out.find("waiting for another zeduzuv-apply working on "), std::string::npos) << later.out;
  }
  EXPECT_EQ(dir_.Read("nl/NODELIST.347"), lists_[1]);
}

TEST_F(BusyWeekTest, TwoRunsAtOnceBothEndWell) {
  WriteSixDiffs();
  auto first = std::async(std::launch::async, [this] { return Apply({"-q", "--compile", "-k", "2", "-r", "in"}); });
  auto second = std::async(std::launch::async, [this] { return Apply({"-q", "--compile", "-k", "2", "-r", "in"}); });
  RunResult a = first.get(), b = second.get();
  EXPECT_EQ(a.exitCode + b.exitCode, 3) << Both(a) << Both(b);  // one made it all, the other found it done
  EXPECT_EQ(Both(a) + Both(b), "");
  EXPECT_EQ(dir_.List("nl"), (Files{"NODELIST.010", "NODELIST.017"}));
  EXPECT_EQ(dir_.List("in"), Files{});
}

}  // namespace
