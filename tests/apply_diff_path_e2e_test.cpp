// zeduzuv-apply on the diff path, on every platform the programs are built
// for (under Wine too): the configuration, a nodediff, --compile, the log,
// the exit codes. Its other tests, which write archives with libarchive,
// are in tests/apply/.
#include <gtest/gtest.h>

#include <string>

#include "e2e_harness.h"

namespace {

RunResult RunApplyIn(const TempDir& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.program = ZEDUZUV_APPLY_BINARY;
  options.args = args;
  return RunProgramIn(dir, options);
}

TEST(ApplyDiffPath, AWeekFromTheConfigurationWithCompileAndLog) {
  TempDir dir;
  const std::string examples = ZEDUZUV_EXAMPLES_DIR;
  dir.Write("nl/nodelist.347", ReadWholeFile(examples + "/nodelist.347"));
  dir.SetMtime("nl/nodelist.347", UtcSeconds(2019, 12, 13, 12, 0, 0));
  dir.Write("in/nodediff.354", ReadWholeFile(examples + "/nodediff.354"));
  dir.Write("zeduzuv.cfg", "LOGFILE " + dir / "zeduzuv.log" + "\nNODEINDEX " + dir / "zeduzuv.ndx" +
                               "\nNODELIST " + dir / "nl/nodelist" + "\n");
  const std::vector<std::string> args = {"-q", "-C", dir / "zeduzuv.cfg", "--compile", "-k", "1", dir / "in"};
  RunResult r = RunApplyIn(dir, args);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  // Windows keeps the run's lock file (POSIX removes it when the run ends).
  const std::vector<std::string> made =
      kOnWindows ? std::vector<std::string>{"nodelist.354", "zeduzuv-apply.lock"} : std::vector<std::string>{"nodelist.354"};
  EXPECT_EQ(dir.List("nl"), made);
  EXPECT_TRUE(dir.Exists("zeduzuv.ndx"));
  const std::string log = dir.ReadText("zeduzuv.log");
  EXPECT_NE(log.find("zeduzuv-apply: nodelist.354 made from nodelist.347 and nodediff.354"), std::string::npos)
      << log;
  EXPECT_NE(log.find("zeduzuv-apply: index compiled: "), std::string::npos) << log;
  EXPECT_EQ(RunApplyIn(dir, {"--check", dir / "nl/nodelist.354"}).exitCode, 0);

  RunResult again = RunApplyIn(dir, args);
  EXPECT_EQ(again.exitCode, 3) << again.out << again.err;
  EXPECT_EQ(again.out + again.err, "");
}

TEST(ApplyDiffPath, WithoutLibarchiveAnArchiveSaysWhatItNeeds) {
  ONLY_ON_WINDOWS("elsewhere libarchive is there, as the build needs it");
  TempDir dir;
  const std::string examples = ZEDUZUV_EXAMPLES_DIR;
  dir.Write("nodelist.347", ReadWholeFile(examples + "/nodelist.347"));
  dir.Write("NODEDIFF.Z54", std::string("PK\x03\x04\x14\0\0\0", 8) + "not really a zip");
  RunResult r = RunApplyIn(dir, {"nodelist"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("archives need libarchive's DLL"), std::string::npos) << r.err;
  EXPECT_TRUE(dir.Exists("NODEDIFF.Z54"));
}

}  // namespace
