// The names of the files the program creates, the log and the index: a file
// that exists in no letter case takes the last component as the user wrote it
// (folders are still found in any case), with a default extension in the
// name's own case; a file that exists in another case is used as it is. The
// messages keep the upper-cased path.
#include <gtest/gtest.h>

#include <algorithm>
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

struct CreateCase {
  const char* what;
  std::vector<std::string> existing;  // files under Fido/ before the run
  std::string config;                 // lines after the NODELIST line
  std::vector<std::string> args;
  std::vector<std::string> after;     // the listing of Fido/ after the run
  const char* created;                // the index path after the test directory, or null
};

TEST(CreatedNames, NewFilesKeepTheWrittenSpelling) {
  const CreateCase cases[] = {
      {"lower-case log and index", {}, "LOGFILE fido/zeduzuv.log\nNODEINDEX fido/zeduzuv.ndx\n", {},
       {"zeduzuv.log", "zeduzuv.ndx"}, "/FIDO/ZEDUZUV.NDX"},
      {"default extensions follow the name", {}, "LOGFILE FIDO/Run\nNODEINDEX fido/nodes\n", {},
       {"Run.LOG", "nodes.ndx"}, "/FIDO/NODES.NDX"},
      {"upper-case names", {}, "LOGFILE fido/RUN\nNODEINDEX fido/NODES\n", {}, {"NODES.NDX", "RUN.LOG"},
       "/FIDO/NODES.NDX"},
      {"the index option", {}, "NODEINDEX fido/zeduzuv.ndx\n", {"/Ifido/Other.idx"}, {"Other.idx"},
       "/FIDO/OTHER.IDX"},  // upper-cased, then completed with the current directory
      {"existing files in another case are used", {"ZEDUZUV.LOG", "ZEDUZUV.NDX"},
       "LOGFILE fido/zeduzuv.log\nNODEINDEX fido/zeduzuv.ndx\n", {}, {"ZEDUZUV.LOG", "ZEDUZUV.NDX"}, nullptr},
  };
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("Fido/.keep", "");
    for (const std::string& f : c.existing) dir.Write("Fido/" + f, "");
    dir.Write("nodelist.100", "Zone,1,Zone_One,Somewhere,Sysop_Name,-Unpublished-,300\r\n");
    dir.Write("ZEDUZUV.CFG", "NODELIST nodelist.100\n" + c.config + "#logged\n");
    const RunResult r = RunZeduzuv(dir, c.args);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::vector<std::string> want = {".keep"};
    want.insert(want.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(dir.List("Fido"), want);
    if (c.created != nullptr) {
      // A NODEINDEX path is completed, and then upper-cased whole.
      const std::string base = c.args.empty() ? Upper(CanonicalDir(dir)) : CanonicalDir(dir);
      const std::string created = "Creating file: " + base + NativeSeparators(c.created) + "\n";
      EXPECT_NE(r.out.find(created), std::string::npos) << r.out;
    }
    for (const std::string& f : c.after) {
      EXPECT_NE(dir.Read("Fido/" + f), "") << f;  // written by this run
    }
  }
}

// Without NODEINDEX or /I the index is ZEDUZUV.NDX beside the program.
TEST(CreatedNames, DefaultIndexNameStaysUpperCase) {
  TempDir dir;
  RunOptions options;
  options.program = CopyProgram(dir);
  dir.Write("bin/zeduzuv.cfg", "LOGFILE zeduzuv\n#logged\n");
  options.cwd = dir / "bin";
  const RunResult r = RunProgramIn(dir, options);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::vector<std::string> want = {"ZEDUZUV.NDX", kProgramFileName, "zeduzuv.cfg", "zeduzuv.log"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(dir.List("bin"), want);
}

}  // namespace
