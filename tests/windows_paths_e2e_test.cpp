// Paths as Windows gives them, seen from the built program: drive letters
// in /I and NODEINDEX, a series in a folder named with backslashes, and
// console output in text mode. Only the Windows build runs these.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

std::string Upper(std::string s) {
  for (char& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return s;
}

// The directory's full path with its drive letter in lower case ("c:\...").
std::string WithLowerDrive(const std::string& path) {
  std::string s = path;
  if (s.size() > 1 && s[1] == ':' && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

const char kNodeLine[] = "Zone,2,Europe,Somewhere,Some_Sysop,-Unpublished-,300\r\n";

TEST(WindowsPaths, DriveLettersInTheOptionAndTheConfigurationAreFullPaths) {
  ONLY_ON_WINDOWS("drive letters are refused on POSIX");
  TempDir dir;
  const std::string real = RealPath(dir.Path());
  dir.Write("nodelist.100", kNodeLine);

  // /Ic:\... : the index goes where the option says.
  dir.Write("ZEDUZUV.CFG", "NODELIST nodelist\n");
  const RunResult byOption = RunZeduzuv(dir, {"/I" + WithLowerDrive(real) + "\\byopt"});
  ASSERT_EQ(byOption.exitCode, 0) << byOption.out;
  EXPECT_NE(byOption.out.find("Creating file: " + Upper(real) + "\\BYOPT.NDX\n"), std::string::npos)
      << byOption.out;
  EXPECT_TRUE(dir.Exists("BYOPT.NDX"));

  // NODEINDEX c:\... in the configuration.
  dir.Write("ZEDUZUV.CFG", "NODEINDEX " + WithLowerDrive(real) + "\\bycfg.ndx\nNODELIST nodelist\n");
  const RunResult byConfig = RunZeduzuv(dir, {});
  ASSERT_EQ(byConfig.exitCode, 0) << byConfig.out;
  EXPECT_TRUE(dir.Exists("BYCFG.NDX"));

  // A drive that does not exist: the path is taken, only the open fails.
  dir.Write("ZEDUZUV.CFG", "NODEINDEX q:\\fido\\nodelist.ndx\nNODELIST nodelist\n");
  const RunResult otherDrive = RunZeduzuv(dir, {});
  EXPECT_EQ(otherDrive.exitCode, 1);
  EXPECT_EQ(otherDrive.out.find("invalid index file path"), std::string::npos) << otherDrive.out;
  EXPECT_NE(otherDrive.out.find("\a! Can't open: Q:\\FIDO\\NODELIST.NDX -- "), std::string::npos)
      << otherDrive.out;
}

TEST(WindowsPaths, SeriesInAFolderGivenWithBackslashes) {
  ONLY_ON_WINDOWS("a backslash is a separator on both, but this is the sysop's Windows spelling");
  TempDir dir;
  const std::string real = RealPath(dir.Path());
  dir.Write("Lists\\nodelist.100", kNodeLine);
  dir.Write("Lists\\nodelist.101", kNodeLine);
  dir.Write("Lists\\nodelist.102", kNodeLine);
  dir.SetMtime("Lists/nodelist.100", UtcSeconds(2023, 1, 6, 4, 0, 0));
  dir.SetMtime("Lists/nodelist.101", UtcSeconds(2023, 1, 20, 4, 0, 0));  // the newest
  dir.SetMtime("Lists/nodelist.102", UtcSeconds(2023, 1, 13, 4, 0, 0));
  const std::vector<std::string> spellings = {"lists\\nodelist", ".\\Lists\\NodeList",
                                              WithLowerDrive(real) + "\\lists\\nodelist"};
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    dir.Write("ZEDUZUV.CFG", "NODEINDEX idx\nNODELIST " + spelling + " 2\n");
    const RunResult r = RunZeduzuv(dir, {"/F"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(Upper(r.out).find("SCANNING FILE: " + Upper(real) + "\\LISTS\\NODELIST.101\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("NODELIST.100"), std::string::npos) << r.out;
  }
}

// The console is written in text mode: every line ends in CR LF.
TEST(WindowsPaths, ConsoleLinesEndInCrLf) {
  ONLY_ON_WINDOWS("POSIX writes LF");
  TempDir dir;
  dir.Write("nodelist.100", kNodeLine);
  dir.Write("ZEDUZUV.CFG", "NODEINDEX idx\nNODELIST nodelist\n#unknown\n");
  const RunResult r = RunZeduzuv(dir, {});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  ASSERT_GT(CountOf(r.rawOut, "\n"), 3u);
  EXPECT_EQ(CountOf(r.rawOut, "\r\n"), CountOf(r.rawOut, "\n")) << r.rawOut;
}

}  // namespace
