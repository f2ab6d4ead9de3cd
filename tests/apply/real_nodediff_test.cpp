// The real nodediff of 3 January 1997 applied to the real list of 27
// December 1996, and --check on the real lists. Skipped without ../shared/data.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "apply_fixtures.h"

namespace {

const std::string kLists = SharedDataPath("real/fidonet-1996-1997");
const std::string kDiff = SharedDataPath("nodediff/nodediff.003");

bool HaveRealData() {
  struct stat st {};
  return stat((kLists + "/nodelist.362").c_str(), &st) == 0 && stat((kLists + "/nodelist.003").c_str(), &st) == 0 &&
         stat(kDiff.c_str(), &st) == 0;
}

#define SKIP_WITHOUT_REAL_DATA()                                                        \
  if (!HaveRealData()) GTEST_SKIP() << "the real nodelists and nodediff are not there: " \
                                    << kLists << ", " << kDiff

TEST(RealNodediffTest, GivesTheStoredListWithCrLfAndCtrlZ) {
  SKIP_WITHOUT_REAL_DATA();
  TempDir dir;
  dir.Write("nodelist.362", ReadWholeFile(kLists + "/nodelist.362"));
  dir.Write("nodediff.003", ReadWholeFile(kDiff));
  RunResult r = RunApply(dir, {"nodelist"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("nodelist.003 made from nodelist.362 and nodediff.003 (Friday, January 3, 1997, day 003, "
                       "CRC 02616)"),
            std::string::npos)
      << r.out;
  // The stored copy has LF line ends; the list as distributed has CR LF.
  std::string expected;
  for (char ch : ReadWholeFile(kLists + "/nodelist.003")) {
    if (ch == '\n') expected += '\r';
    expected += ch;
  }
  ASSERT_EQ(expected.back(), '\x1a');
  std::string made = dir.Read("nodelist.003");
  EXPECT_EQ(made.size(), expected.size());
  EXPECT_TRUE(made == expected) << "nodelist.003 differs from the stored list";
}

TEST(RealNodediffTest, CheckFindsTheLfCopyOutAndSaysWhy) {
  SKIP_WITHOUT_REAL_DATA();
  TempDir dir;
  RunResult r = RunApply(dir, {"--check", kLists + "/nodelist.362", kLists + "/nodelist.003"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("nodelist.362: Friday, December 27, 1996, day 362, CRC 21696, computed 21696: OK\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("nodelist.003: Friday, January 3, 1997, day 003, CRC 02616, computed "), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(": MISMATCH (the file has LF line ends; with CR LF line ends, as the list was made, the CRC "
                       "would be 02616 and match)"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(RunApply(dir, {"--check", kLists + "/nodelist.362"}).exitCode, 0);
}

// The weekly run on the real data: the diff zipped in an inbound, the
// configuration, --compile. The list is the distributed one, and the index
// is the one the compiler builds from it by itself.
TEST(RealNodediffTest, TheWeeklyRunGivesTheDistributedListAndItsIndex) {
  SKIP_WITHOUT_REAL_DATA();
  TempDir dir;
  dir.Write("nl/nodelist.362", ReadWholeFile(kLists + "/nodelist.362"));
  dir.SetMtime("nl/nodelist.362", UtcSeconds(1996, 12, 27, 12, 0, 0));
  dir.Write("in/NODEDIFF.Z03", MakeZip({{"NODEDIFF.003", ReadWholeFile(kDiff)}}));
  dir.Write("zeduzuv.cfg", "NODEINDEX " + dir / "zeduzuv.ndx" + "\nNODELIST " + dir / "nl/nodelist\n");
  RunResult r = RunApply(dir, {"-C", dir / "zeduzuv.cfg", "--compile", "in"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::string expected;
  for (char ch : ReadWholeFile(kLists + "/nodelist.003")) {
    if (ch == '\n') expected += '\r';
    expected += ch;
  }
  EXPECT_TRUE(dir.Read("nl/nodelist.003") == expected) << "nodelist.003 differs from the distributed list";
  const std::string index = dir.Read("zeduzuv.ndx");
  RunResult direct = RunZeduzuv(dir, {"/F", "-C" + dir / "zeduzuv.cfg"});
  ASSERT_EQ(direct.exitCode, 0) << direct.out;
  EXPECT_TRUE(dir.Read("zeduzuv.ndx") == index) << "the index differs from the compiler's own";
  EXPECT_EQ(RunApply(dir, {"-C", dir / "zeduzuv.cfg", "--compile", "in"}).exitCode, 3);
}

}  // namespace
