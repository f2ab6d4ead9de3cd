// The system's configuration folder: which one belongs to a program's
// folder, and that the compiler and zeduzuv-lookup read ZEDUZUV.CFG there
// only after every other place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "config/system_config_dir.h"
#include "e2e_harness.h"

namespace {

namespace fs = std::filesystem;

TEST(SystemConfigDirectory, IsTheEtcFolderOfTheProgramsPrefix) {
  struct Case {
    const char* programDir;
    const char* expected;
  };
  for (const Case& c : {Case{"/usr/bin/", "/etc/"}, Case{"/bin/", "/etc/"}, Case{"/USR/BIN/", "/etc/"},
                        Case{"/usr/local/bin/", "/usr/local/etc/"}, Case{"/home/sysop/opt/bin/", "/home/sysop/opt/etc/"},
                        Case{"/home/sysop/opt/bin", "/home/sysop/opt/etc/"},
                        Case{"/work/zeduzuv/build/release/", ""}, Case{"/opt/zeduzuv/", ""}, Case{"/", ""},
                        Case{"", ""}, Case{"/usr/sbin/", ""}}) {
    EXPECT_EQ(SystemConfigDirectory(c.programDir), c.expected) << c.programDir;
  }
}

// zeduzuv-lookup installed under a prefix of the test's own, run from
// another folder: it finds PREFIX/etc/zeduzuv.cfg, but only after
// ZEDUZUV.CFG in the current folder and beside the program.
TEST(SystemConfigDirectory, IsTheLastPlaceForTheConfiguration) {
  TempDir dir;
  const std::string examples = ZEDUZUV_EXAMPLES_DIR;
  dir.Write("net/NODELIST.347", ReadWholeFile(examples + "/nodelist.347"));
  dir.Write("prefix/etc/zeduzuv.cfg", "NODEINDEX " + (dir / "net/SYSTEM.NDX") + "\nNODELIST " +
                                          (dir / "net/NODELIST.347") + " 2\n");
  fs::create_directories(dir / "prefix/bin");
  fs::create_directories(dir / "elsewhere");
  const std::string compiler = dir / "prefix/bin/zeduzuv";
  const std::string lookup = dir / "prefix/bin/zeduzuv-lookup";
  fs::copy_file(ZEDUZUV_BINARY, compiler);
  fs::copy_file(ZEDUZUV_LOOKUP_BINARY, lookup);
  auto run = [&](const std::string& program, std::vector<std::string> args) {
    RunOptions options;
    options.program = program;
    options.args = std::move(args);
    options.cwd = dir / "elsewhere";
    return RunProgramIn(dir, options);
  };
  RunResult r = run(compiler, {});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  std::string shown = CanonicalDir(dir) + "/prefix/etc/zeduzuv.cfg";
  for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_NE(r.out.find("Scanning file: " + shown + "\n"), std::string::npos) << r.out;
  EXPECT_TRUE(dir.Exists("net/SYSTEM.NDX"));
  r = run(lookup, {"2:2410/7"});
  EXPECT_EQ(r.exitCode, 0) << r.err;

  // Beside the program comes first, the current folder before that.
  dir.Write("prefix/bin/ZEDUZUV.CFG", "NODEINDEX " + (dir / "net/BESIDE.NDX") + "\n");
  r = run(lookup, {"2:2410/7"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("BESIDE.NDX"), std::string::npos) << r.err;
  dir.Write("elsewhere/ZEDUZUV.CFG", "NODEINDEX " + (dir / "net/CURRENT.NDX") + "\n");
  r = run(lookup, {"2:2410/7"});
  EXPECT_NE(r.err.find("CURRENT.NDX"), std::string::npos) << r.err;
}

}  // namespace
