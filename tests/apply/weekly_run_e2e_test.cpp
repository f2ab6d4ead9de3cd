// The weekly run as a sysop sets it up: the compiler's configuration, an
// inbound folder, zeduzuv-apply -C cfg --compile, a log, and exit codes that
// tell what happened.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apply_fixtures.h"

namespace {

using Files = std::vector<std::string>;

// Output comes first, then errors, so comparing the result with an empty string checks both
// streams at once.
std::string Both(const RunResult& r) { return r.out + r.err; }

// Runs zeduzuv-apply as user 65534, for whom permissions bind even when the
// tests run as root: the tree becomes that user's and a copy of the program
// lies in it. Empty options.program when that user cannot start it.
RunOptions AsNobody(const TempDir& dir, std::vector<std::string> args) {
  namespace fs = std::filesystem;
  RunOptions options;
  options.args = std::move(args);
  // The copy goes inside the test tree before ownership changes, so the loop below hands it over
  // together with the data files.
  fs::create_directories(dir / "bin");
  const std::string copy = dir / "bin/zeduzuv-apply";
  fs::copy_file(ZEDUZUV_APPLY_BINARY, copy, fs::copy_options::overwrite_existing);
  chmod(copy.c_str(), 0755);
  // The recursive iterator doesn't yield its starting folder, so the root is handed over here.
  // After one failure fOwned stays false and the program path stays empty, which callers must
  // check before they run anything.
  bool fOwned = chown(dir.Path().c_str(), 65534, 65534) == 0 && chmod(dir.Path().c_str(), 0755) == 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
    fOwned = fOwned && lchown(entry.path().c_str(), 65534, 65534) == 0;
  }
  if (fOwned) options.program = copy;
  // The group goes first: once the user ID is dropped, the process may no longer change its group.
  // Exit code 125 tells the callers that the switch failed, and they skip the test.
  options.beforeExec = [] {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(125);
  };
  return options;
}

// Each test gets its own folder holding the list of day 340 and a configuration that names its
// series. Tests then put diffs or archives in "in" and run Apply, or Compile for the compiler
// alone. Files written later must keep to the paths set here, because log, index and lists are
// found through zeduzuv.cfg.
class WeeklyRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written on its day: the compiler takes the newest file of a series by
    // its time, to two seconds.
    dir_.Write("nl/NODELIST.340", list340_);
    dir_.SetMtime("nl/NODELIST.340", UtcSeconds(2019, 12, 6, 12, 0, 0));
    WriteConfig("NODELIST " + dir_ / "nl/NODELIST");
  }
  // Rewrites the whole configuration but keeps the log and index paths, so a test can change its
  // lists and still face the index built earlier. Several list lines are passed with newlines
  // between them; the last newline is added here.
  void WriteConfig(const std::string& lists) {
    dir_.Write("zeduzuv.cfg", "LOGFILE " + dir_ / "zeduzuv.log" + "\nNODEINDEX " + dir_ / "zeduzuv.ndx" + "\n" +
                                  lists + "\n");
  }
  // The configuration goes in front of the caller's arguments, so an empty list still runs with
  // the configured series. A relative name such as "in" is meant from the test folder.
  RunResult Apply(std::vector<std::string> args) {
    args.insert(args.begin(), {"-C", dir_ / "zeduzuv.cfg"});
    return RunApply(dir_, args);
  }
  // Runs the compiler directly with the same configuration and without /F, so it may answer that
  // the index is up to date.
  RunResult Compile() { return RunZeduzuv(dir_, {"-C" + dir_ / "zeduzuv.cfg"}); }

  // Three Friday issues a week apart, numbered by day of the year: November 30 is day 334, so
  // December 6 is 334 + 6 = 340, and the next ones are 347 and 354. MakeDiff between neighbours
  // gives the weekly diffs.
  const std::string list340_ = MakeList(2019, 12, 6, 340, NetworkLines(340));
  const std::string list347_ = MakeList(2019, 12, 13, 347, NetworkLines(347));
  const std::string list354_ = MakeList(2019, 12, 20, 354, NetworkLines(354));
  TempDir dir_;
};

TEST_F(WeeklyRunTest, AZippedDiffIsAppliedCompiledAndLoggedAndTheNextRunHasNothingToDo) {
  dir_.Write("in/NODEDIFF.Z47", MakeZip({{"NODEDIFF.347", MakeDiff(list340_, list347_)}}));
  RunResult r = Apply({"-q", "--compile", "-r", "in"});
  EXPECT_EQ(r.exitCode, 0) << Both(r);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir_.Read("nl/NODELIST.347"), list347_);
  EXPECT_EQ(dir_.List("in"), Files{});
  ASSERT_TRUE(dir_.Exists("zeduzuv.ndx"));
  // The list was written under "nl", but the index holds its path in capitals.
  EXPECT_NE(dir_.Read("zeduzuv.ndx").find("NL/NODELIST.347"), std::string::npos);
  // The index is the one the compiler makes of the new list.
  const std::string index = dir_.Read("zeduzuv.ndx");
  RunResult check = Compile();
  EXPECT_NE(check.out.find("Existing nodelist index is up to date"), std::string::npos) << check.out;
  const std::string log = dir_.ReadText("zeduzuv.log");
  EXPECT_NE(log.find(" zeduzuv-apply: NODELIST.347 made from NODELIST.340 and NODEDIFF.Z47 (NODEDIFF.347) (Friday, "
                     "December 13, 2019, day 347, CRC "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" zeduzuv-apply: removed NODEDIFF.Z47 (what it holds is in place)"), std::string::npos) << log;
  EXPECT_NE(log.find(" zeduzuv-apply: index compiled: "), std::string::npos) << log;

  // The inbound is empty now, so this run must end with 3, the code for nothing to do. Without -q
  // it also says which list is current.
  RunResult again = Apply({"--compile", "in"});
  EXPECT_EQ(again.exitCode, 3) << Both(again);
  EXPECT_NE(again.out.find("NODELIST.347 is current"), std::string::npos) << again.out;
  EXPECT_EQ(dir_.Read("zeduzuv.ndx"), index);
  EXPECT_EQ(dir_.ReadText("zeduzuv.log"), log) << "nothing happened, nothing logged";
  // --verbose logs that nothing was to do.
  EXPECT_EQ(Apply({"-q", "--verbose", "in"}).exitCode, 3);
  EXPECT_NE(dir_.ReadText("zeduzuv.log").find("nothing to do"), std::string::npos);
}

TEST_F(WeeklyRunTest, ADamagedArchiveIsSetAsideWhileTheGoodDiffIsAppliedAndCompiled) {
  // A ZIP keeps its directory at the end, so the first half of the file has lost it.
  const std::string zip = MakeZip({{"NODELIST.347", list347_ + std::string(3000, ';')}});
  dir_.Write("in/NODELIST.Z99", zip.substr(0, zip.size() / 2));
  dir_.Write("in/NODEDIFF.347", MakeDiff(list340_, list347_));
  // One bad file makes the exit code 1 even though the good diff is applied and the index
  // compiled, so 1 doesn't mean that nothing was done.
  RunResult r = Apply({"-q", "--compile", "-k", "1", "-r", "in"});
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("NODELIST.Z99 is a damaged archive"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("set aside NODELIST.Z99 as NODELIST.Z99.bad"), std::string::npos) << r.err;
  EXPECT_EQ(dir_.List("in"), Files{"NODELIST.Z99.bad"});
  // The index was rebuilt from the new list, so the old one could go.
  EXPECT_EQ(dir_.List("nl"), Files{"NODELIST.347"});
  EXPECT_NE(dir_.ReadText("zeduzuv.log").find("index compiled"), std::string::npos);
  EXPECT_NE(dir_.ReadText("zeduzuv.log").find("error: NODELIST.Z99 is a damaged archive"), std::string::npos);

  // The .bad file is still in the inbound but no longer counts as input. The same command
  // therefore reports nothing to do, and the damage is told once, not every week.
  RunResult next = Apply({"-q", "--compile", "-k", "1", "-r", "in"});
  EXPECT_EQ(next.exitCode, 3) << Both(next);
  EXPECT_EQ(Both(next), "");
}

TEST_F(WeeklyRunTest, AMissingWeekFailsTheRunNamingTheDay) {
  // This diff starts from the list of day 347, while only day 340 is in place, so the step from
  // 340 to 347 is missing.
  dir_.Write("in/NODEDIFF.354", MakeDiff(list347_, list354_));
  RunResult r = Apply({"-q", "--compile", "in"});
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_NE(r.err.find("a list or diff in between is missing: the list of day 347 (Friday, December 13, 2019)"),
            std::string::npos)
      << r.err;
  // The diff itself is good and keeps its name, unlike a damaged file, which gets .bad.
  EXPECT_TRUE(dir_.Exists("in/NODEDIFF.354"));
}

// --keep never takes the list the index is built from: not while the index
// is the old one, and not when the compile fails.
TEST_F(WeeklyRunTest, KeepLeavesTheListOfTheIndexUntilANewIndexIsInPlace) {
  // The index has to exist before the run, built from day 340, or there would be nothing for
  // --keep to protect.
  ASSERT_EQ(Compile().exitCode, 0);
  dir_.Write("in/NODEDIFF.347", MakeDiff(list340_, list347_));
  dir_.Write("in/NODEDIFF.354", MakeDiff(list347_, list354_));
  RunResult r = Apply({"-k", "1", "in"});
  EXPECT_EQ(r.exitCode, 0) << Both(r);
  EXPECT_NE(r.out.find("kept NODELIST.340: the index is built from it"), std::string::npos) << r.out;
  // Both diffs are applied in one run. With -k 1 only day 354 would stay; day 340 is there for the
  // index alone, and the list of day 347 in between is not left behind.
  EXPECT_EQ(dir_.List("nl"), (Files{"NODELIST.340", "NODELIST.354"}));

  // A compile that fails (the index's place is taken by a folder): nothing removed.
  TempDir other;
  other.Write("nl/NODELIST.340", list340_);
  other.SetMtime("nl/NODELIST.340", UtcSeconds(2019, 12, 6, 12, 0, 0));
  other.Write("in/NODEDIFF.347", MakeDiff(list340_, list347_));
  MakeDirs(other / "zeduzuv.ndx");
  other.Write("zeduzuv.cfg", "NODEINDEX " + other / "zeduzuv.ndx" + "\nNODELIST " + other / "nl/NODELIST\n");
  RunResult failed = RunApply(other, {"-q", "-C", other / "zeduzuv.cfg", "--compile", "-k", "1", "in"});
  EXPECT_EQ(failed.exitCode, 1) << Both(failed);
  EXPECT_EQ(failed.out, "");
  // The compiler's own message comes through on the error stream with its program name in front,
  // even under -q.
  EXPECT_NE(failed.err.find("zeduzuv: ! Can't open: "), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("the index is not rebuilt"), std::string::npos) << failed.err;
  // The new list stays although the compile failed; only the clean-up is held back.
  EXPECT_EQ(other.List("nl"), (Files{"NODELIST.340", "NODELIST.347"}));
}

// A typing error in a keyword no longer empties a good index; an empty
// configuration without an index still makes the empty one.
TEST_F(WeeklyRunTest, TheCompilerKeepsAnIndexWithEntriesWhenNoListGivesAny) {
  ASSERT_EQ(Compile().exitCode, 0);
  const std::string index = dir_.Read("zeduzuv.ndx");
  // Makes sure that the index really holds entries: an empty one is 78 bytes, as the end of this
  // test shows.
  ASSERT_GT(index.size(), 1000u);
  struct Case {
    const char* what;
    std::string lists;
    const char* message;
  } cases[] = {
      {"a misspelt keyword", "NODELST " + dir_ / "nl/NODELIST",
       "The configuration names no nodelist or pointlist (unknown keywords: 'NODELST'): "},
      {"a list of comments", "NODELIST " + dir_ / "empty.lst", "No configured nodelist or pointlist has a line"},
      {"unknown node types only", "NODELIST " + dir_ / "odd.lst", "No configured nodelist or pointlist has a line"},
      {"only zones the index leaves out", "EXCLUDEZONE 2\nNODELIST " + dir_ / "zone2.lst",
       "No configured nodelist or pointlist has a line"},
      {"a pointlist without points", "POINTLIST " + dir_ / "boss.lst 2",
       "No configured nodelist or pointlist has a line"},
  };
  // These four files have lines but none that gives an index entry: comments only, unknown
  // keywords in the first field, a zone that the configuration excludes, and a boss without
  // points. The \x1a is the DOS end-of-file mark.
  dir_.Write("empty.lst", ";A nothing here\r\n;\r\n\x1a");
  dir_.Write("odd.lst", ";A odd\r\nNode,1,A,B,C,-Unpublished-,300\r\nTypo,2,A,B,C,-Unpublished-,300\r\n\x1a");
  dir_.Write("zone2.lst", ";A zone 2\r\nZone,2,Europe,X,Y,-Unpublished-,300\r\n,1,A,B,C,-Unpublished-,300\r\n");
  dir_.Write("boss.lst", ";A points\r\nBoss,2:5020/52\r\n;S no points this week\r\n");
  for (const Case& c : cases) {
    // Only the configuration changes from case to case. The index stays from the first compile, so
    // each case must leave it byte for byte the same for the next.
    WriteConfig(c.lists);
    RunResult r = Compile();
    EXPECT_EQ(r.exitCode, 1) << c.what << ": " << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << ": " << r.out;
    EXPECT_NE(r.out.find("which holds 41 entries, is kept as it is."), std::string::npos) << r.out;
    EXPECT_EQ(dir_.Read("zeduzuv.ndx"), index) << c.what;
    EXPECT_NE(dir_.ReadText("zeduzuv.log").find(c.message), std::string::npos) << c.what;
  }
  // With no earlier index there is nothing to lose, so an empty configuration succeeds. The 78
  // bytes are the header alone, with no list descriptor after it.
  TempDir fresh;
  fresh.Write("zeduzuv.cfg", "NODEINDEX " + fresh / "zeduzuv.ndx\n");
  RunResult empty = RunZeduzuv(fresh, {"-C" + fresh / "zeduzuv.cfg"});
  EXPECT_EQ(empty.exitCode, 0) << empty.out;
  EXPECT_EQ(fresh.Read("zeduzuv.ndx").size(), 78u);
}

TEST_F(WeeklyRunTest, TheConfigurationNamesEverySeriesAndTheUsualErrorsAreUsageErrors) {
  dir_.Write("pl/POINTS24.340", MakeList(2019, 12, 6, 340, {";S points"}));
  // Two series and one plain file name. fixed.lst is not created, and the run must succeed all the
  // same.
  WriteConfig("NODELIST " + dir_ / "nl/NODELIST 2\nPOINTLIST " + dir_ / "pl/POINTS24\nNODELIST " +
              dir_ / "fixed.lst");
  dir_.Write("in/NODEDIFF.347", MakeDiff(list340_, list347_));
  // The point list arrives as a whole list, not as a diff, and is put in its own series' folder,
  // "pl".
  dir_.Write("in/POINTS24.347", MakeList(2019, 12, 13, 347, {";S points", ";S more"}));
  RunResult r = Apply({"in"});
  EXPECT_EQ(r.exitCode, 0) << Both(r);
  EXPECT_TRUE(dir_.Exists("nl/NODELIST.347"));
  EXPECT_TRUE(dir_.Exists("pl/POINTS24.347"));

  // Only the fixed name is left, which is no series that could be brought forward, so the run ends
  // with 2, the code for a usage error.
  WriteConfig("; nothing\nNODELIST " + dir_ / "fixed.lst");
  RunResult none = Apply({"in"});
  EXPECT_EQ(none.exitCode, 2) << Both(none);
  EXPECT_NE(none.err.find("names no series"), std::string::npos) << none.err;
}

// What a hostile inbound tried, each mended.
TEST_F(WeeklyRunTest, ANewListMustBeNewerAndItsDateMustBeItsDay) {
  // The first list has the day of the current one, 340. The second is dated December 13, which is
  // day 334 + 13 = 347, but calls itself day 348.
  struct Case {
    const char* what;
    std::string list;
    const char* message;
  } cases[] = {
      {"the same day again", MakeList(2019, 12, 6, 340, NetworkLines(999)), "it is not newer than the current list"},
      {"a date of another day", MakeList(2019, 12, 13, 348, NetworkLines(347)), "is day 347, not day 348"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("NODELIST.340", list340_);
    // No year has a day 999, so the messages expected below can only come from the list that the
    // diff yields, not from the file name.
    dir.Write("NODEDIFF.999", MakeDiff(list340_, c.list));
    RunResult r = RunApply(dir, {"NODELIST"});
    EXPECT_EQ(r.exitCode, 1) << c.what << ": " << Both(r);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    // The diff is set aside, no new list appears and the current one keeps its bytes.
    EXPECT_EQ(dir.List(), (Files{"NODEDIFF.999.bad", "NODELIST.340"})) << c.what;
    EXPECT_EQ(dir.Read("NODELIST.340"), list340_) << c.what;
  }
}

TEST_F(WeeklyRunTest, UncompressedArchivesAreReadAsArchives) {
  // The diff lies uncompressed in all three kinds, so its text is readable in the raw file. The
  // exact list comes out only if the archive's wrapping is taken off first.
  for (ArchiveKind kind : {ArchiveKind::kTar, ArchiveKind::kCpio, ArchiveKind::kStoredZip}) {
    TempDir dir;
    dir.Write("NODELIST.340", list340_);
    dir.Write("NODEDIFF.T47", MakeArchive({{"NODEDIFF.347", MakeDiff(list340_, list347_)}}, kind));
    RunResult r = RunApply(dir, {"NODELIST"});
    EXPECT_EQ(r.exitCode, 0) << static_cast<int>(kind) << ": " << Both(r);
    EXPECT_EQ(dir.Read("NODELIST.347"), list347_) << static_cast<int>(kind);
  }
}

TEST_F(WeeklyRunTest, ArchivesAreReadAnEntryAtATimeAndOnlyTheSeriesEntries) {
  // 40 MiB of zeros, which pack very small. The first archive holds 80 MiB of other files, which
  // don't count; the second holds 40 + 40 = 80 MiB under names of the series, which passes the
  // limit of 64.
  const std::string zeros(40u << 20, '\0');
  // Unrelated entries are not unpacked, however large.
  dir_.Write("in/NODEDIFF.Z47",
             MakeZip({{"CDROM.ISO", zeros}, {"NODEDIFF.347", MakeDiff(list340_, list347_)}, {"MORE.ISO", zeros}}));
  // Entries of the series beyond 64 MiB together make the archive damaged.
  dir_.Write("in/NODEDIFF.Z54", MakeZip({{"NODEDIFF.354", zeros}, {"NODEDIFF.355", zeros}}));
  RunResult r = Apply({"in"});
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_EQ(dir_.Read("nl/NODELIST.347"), list347_);
  EXPECT_NE(r.err.find("NODEDIFF.Z54 is a damaged archive (ZIP"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("unpacks to more than 64 MiB"), std::string::npos) << r.err;
}

TEST_F(WeeklyRunTest, RemoveAppliedKeepsAnArchiveWithAnotherSeriesInIt) {
  // The configuration knows no POINTS24 series, so this run uses only the first entry. Removing
  // the archive under -r would lose the point list, so it stays, and the exit code is still 0.
  dir_.Write("in/NODEDIFF.Z47",
             MakeZip({{"NODEDIFF.347", MakeDiff(list340_, list347_)}, {"POINTS24.347", "a points list"}}));
  RunResult r = Apply({"-r", "in"});
  EXPECT_EQ(r.exitCode, 0) << Both(r);
  EXPECT_NE(r.out.find("kept NODEDIFF.Z47: it also holds POINTS24.347"), std::string::npos) << r.out;
  EXPECT_EQ(dir_.List("in"), Files{"NODEDIFF.Z47"});
}

TEST_F(WeeklyRunTest, AZipWithoutItsDirectoryIsDamaged) {
  std::string zip = MakeZip({{"NODEDIFF.347", MakeDiff(list340_, list347_)}});
  // PK\x01\x02 starts the first record of the ZIP's central directory. Everything from there on is
  // overwritten at the same length, so the entry before it is still whole and only the directory
  // is gone.
  const size_t central = zip.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  zip.replace(central, zip.size() - central, zip.size() - central, 'x');
  dir_.Write("in/NODEDIFF.Z47", zip);
  RunResult r = Apply({"in"});
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_NE(r.err.find("NODEDIFF.Z47 is a damaged archive"), std::string::npos) << r.err;
  EXPECT_EQ(dir_.List("in"), Files{"NODEDIFF.Z47.bad"});
}

TEST_F(WeeklyRunTest, FilesOfNoSeriesAreNotOpened) {
  dir_.Write("in/NODEDIFF.347", MakeDiff(list340_, list347_));
  dir_.Write("in/LINUXCD.Z12", "");
  // Grows the empty file to 65 MiB without writing data, just over the 64 MiB limit. The empty
  // error stream below shows that its size was no matter.
  ASSERT_EQ(truncate((dir_ / "in/LINUXCD.Z12").c_str(), 65 << 20), 0);
  RunResult r = Apply({"in"});
  EXPECT_EQ(r.exitCode, 0) << Both(r);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir_.List("in"), (Files{"LINUXCD.Z12", "NODEDIFF.347"}));
}

TEST_F(WeeklyRunTest, AListThatCannotBeReadStopsItsSeries) {
  // The list of day 347 is there but has no read permission. The run must stop with an error and
  // not fall back to day 340 and write the list anew.
  dir_.Write("nl/NODELIST.347", list347_);
  ASSERT_EQ(chmod((dir_ / "nl/NODELIST.347").c_str(), 0), 0);
  dir_.Write("in/NODEDIFF.347", MakeDiff(list340_, list347_));
  RunResult r;
  if (geteuid() == 0) {  // root reads any file: the run goes as another user
    // Called after the files are written, because it hands over only what exists by then. The
    // owner is bound by mode 0 too, so the list stays unreadable.
    const RunOptions options = AsNobody(dir_, {"-C", dir_ / "zeduzuv.cfg", "in"});
    if (options.program.empty()) GTEST_SKIP() << "cannot hand the test folder to user 65534";
    r = RunProgramIn(dir_, options);
    // 125 comes from the failed user switch; 126 and 127 are the usual codes for a program that
    // can't be started or found. None of them says anything about the tested program.
    if (r.exitCode == 125 || r.exitCode == 126 || r.exitCode == 127) {
      GTEST_SKIP() << "user 65534 cannot start the program from " << dir_.Path() << ": " << Both(r);
    }
  } else {
    r = Apply({"in"});
  }
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_NE(r.err.find("can't read " + dir_ / "nl/NODELIST.347" + ": Permission denied"), std::string::npos) << r.err;
  // Readable again, so that the next line can compare the contents.
  chmod((dir_ / "nl/NODELIST.347").c_str(), 0644);
  EXPECT_EQ(dir_.Read("nl/NODELIST.347"), list347_);
}

// A folder this user may not change is said to be that, not a file held.
TEST_F(WeeklyRunTest, AnInboundThatMayNotBeChangedIsToldAsAPermission) {
  dir_.Write("in/NODEDIFF.347", MakeDiff(list340_, list347_));
  RunResult r;
  if (geteuid() == 0) {
    const RunOptions options = AsNobody(dir_, {"-q", "-C", dir_ / "zeduzuv.cfg", "-r", "in"});
    if (options.program.empty()) GTEST_SKIP() << "cannot hand the test folder to user 65534";
    // Deleting a file needs write permission on its folder, not on the file. With 0555 the diff
    // can be read and applied but not removed.
    ASSERT_EQ(chmod((dir_ / "in").c_str(), 0555), 0);
    r = RunProgramIn(dir_, options);
    if (r.exitCode == 125 || r.exitCode == 126 || r.exitCode == 127) {
      GTEST_SKIP() << "user 65534 cannot start the program from " << dir_.Path() << ": " << Both(r);
    }
  } else {
    ASSERT_EQ(chmod((dir_ / "in").c_str(), 0555), 0);
    r = Apply({"-q", "-r", "in"});
  }
  // Gives the folder its write permission back before any check can end the test, as its files
  // couldn't be deleted otherwise.
  chmod((dir_ / "in").c_str(), 0755);
  EXPECT_EQ(r.exitCode, 1) << Both(r);
  EXPECT_EQ(dir_.Read("nl/NODELIST.347"), list347_);
  EXPECT_NE(r.err.find("can't remove in/NODEDIFF.347: Permission denied (this user may not change "
                       "files in that folder: a permission, not a lock)"),
            std::string::npos)
      << r.err;
}

TEST_F(WeeklyRunTest, StaleTemporariesOfAStoppedRunAreRemoved) {
  // Two hidden files named after a list with a six-character ending. The first gets an old time
  // and counts as left over; the second keeps the present time, as if another run were still
  // writing it, and must stay.
  dir_.Write("nl/.NODELIST.347.Ab12Cd", list347_.substr(0, 200));
  dir_.SetMtime("nl/.NODELIST.347.Ab12Cd", UtcSeconds(2019, 12, 13, 0, 0, 0));
  dir_.Write("nl/.NODELIST.354.Ef34Gh", "being written now");
  RunResult r = Apply({});
  // Removing a leftover doesn't count as work done, so the code is still 3.
  EXPECT_EQ(r.exitCode, 3) << Both(r);
  EXPECT_EQ(dir_.List("nl"), (Files{".NODELIST.354.Ef34Gh", "NODELIST.340"}));
}

}  // namespace
