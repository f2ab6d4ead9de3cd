// The configuration file as the program reads it: comments, keywords, line
// numbers, line ends, the line length limit, and the LOGFILE, DEBUG and
// NODEINDEX keywords, checked by running the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "file_holder.h"
#include "util/platform/shared_open.h"

namespace {

const std::regex kRunHeader(
    "\n--- (Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
    "[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4} \\(v0\\.43a/W32\\)\n\n");

std::string Upper(std::string s) {
  for (char& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return s;
}

std::string Lf2CrLf(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

// The error lines of a run's standard output: every line that holds a "!",
// with the alert character in front where the program wrote one.
std::vector<std::string> ErrorLines(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    if (line.find('!') != std::string::npos) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The log's text after its one run header (fails when the header is not there).
std::string LogBody(const std::string& log) {
  std::smatch m;
  if (!std::regex_search(log, m, kRunHeader, std::regex_constants::match_continuous)) {
    ADD_FAILURE() << "no run header at the start of the log:\n" << log;
    return log;
  }
  return m.suffix().str();
}

// Runs the program on a configuration in the current directory. Unless the
// test is about NODEINDEX, /I keeps the index in the test directory.
class ConfigRun {
 public:
  ConfigRun() : real_(RealPath(dir_.Path())) {}
  const TempDir& Dir() const { return dir_; }
  const std::string& Real() const { return real_; }
  std::string CfgPath() const { return JoinPath(real_, "ZEDUZUV.CFG"); }

  RunResult Run(const std::string& config, std::vector<std::string> args = {}, bool indexOption = true) {
    dir_.Write("ZEDUZUV.CFG", config);
    if (indexOption) args.push_back("/I" + JoinPath(real_, "idx.ndx"));
    RunOptions options;
    options.args = args;
    return RunProgramIn(dir_, options);
  }

 private:
  TempDir dir_;
  std::string real_;
};

using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Keywords, comments, line numbers

struct KeywordCase {
  const char* name;
  std::string config;
  Lines errors;
};

const std::vector<KeywordCase>& KeywordCases() {
  static const std::vector<KeywordCase> cases = {
      {"comments and empty lines count as lines",
       ";\n;LOGFILE zed.log\n%percent comment\n\n \t \n#x\n",
       {"\a! Line 6: unknown keyword: '#X'"}},
      {"only the first word can make a comment",
       "  ; indented comment\n\tfoo ; bar\n#x;y\n",
       {"\a! Line 2: unknown keyword: 'FOO'", "\a! Line 3: unknown keyword: '#X;Y'"}},
      {"no abbreviations nor extensions",
       "LOG x.log\nLOGFILES x.log\nlogfil x\nDEBUGX\nNODEINDEXES x\n",
       {"\a! Line 1: unknown keyword: 'LOG'", "\a! Line 2: unknown keyword: 'LOGFILES'",
        "\a! Line 3: unknown keyword: 'LOGFIL'", "\a! Line 4: unknown keyword: 'DEBUGX'",
        "\a! Line 5: unknown keyword: 'NODEINDEXES'"}},
      {"only the keyword is upper-cased", "#ab cDe\n  #Tab\targ  \n",
       {"\a! Line 1: unknown keyword: '#AB'", "\a! Line 2: unknown keyword: '#TAB'"}},
      {"keywords through the code page 866 map", "\xA0\xE5q arg\n",
       {"\a! Line 1: unknown keyword: '\x80\x95Q'"}},
      {"mixed-case known keywords", "LogFile run.log\ndEbUg\nnodeIndex idx.ndx\n", {}},
      {"carriage return inside a line is white space", "#a\rb\n", {"\a! Line 1: unknown keyword: '#A'"}},
      {"last line without line end", "\n#last", {"\a! Line 2: unknown keyword: '#LAST'"}},
      {"only comments", "%\n;\n\n", {}},
      {"empty file", "", {}},
  };
  return cases;
}

TEST(ConfigKeywords, CommentsUnknownKeywordsAndLineNumbers) {
  for (const KeywordCase& c : KeywordCases()) {
    SCOPED_TRACE(c.name);
    ConfigRun run;
    const RunResult r = run.Run(c.config);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(ErrorLines(r.out), c.errors) << r.out;
    EXPECT_EQ(CountOf(r.out, "\a"), c.errors.size());
    EXPECT_FALSE(run.Dir().Exists("zed.log"));
  }
}

// A file with CR LF line ends reads exactly like the same file with LF.
TEST(ConfigKeywords, CrLfFileReadsLikeLfFile) {
  for (const KeywordCase& c : KeywordCases()) {
    SCOPED_TRACE(c.name);
    ConfigRun lf;
    ConfigRun crlf;
    const RunResult a = lf.Run(c.config);
    const RunResult b = crlf.Run(Lf2CrLf(c.config));
    EXPECT_EQ(b.exitCode, a.exitCode);
    EXPECT_EQ(ErrorLines(b.out), c.errors) << b.out;
    EXPECT_EQ(crlf.Dir().List(), lf.Dir().List());
  }
}

TEST(ConfigKeywords, ReadingEndsAtCtrlZ) {
  ConfigRun run;
  const RunResult r = run.Run("#one\r\n#two\x1A\r\n#three\r\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ErrorLines(r.out),
            (Lines{"\a! Line 1: unknown keyword: '#ONE'", "\a! Line 2: unknown keyword: '#TWO'"}));
}

// A sysop's DOS configuration: comments, a LOGFILE naming an existing
// lower-case log, unknown keywords and an over-long line. The console gets
// every line error with its alert, the log the same lines without it.
TEST(ConfigKeywords, LineErrorsReachConsoleAndLog) {
  ConfigRun run;
  run.Dir().Write("logs/zeduzuv.log", "earlier runs\r\n");
  const std::string config = Lf2CrLf(
      "; zeduzuv configuration\n"
      "LOGFILE logs/zeduzuv.log\n"
      "#x\n"
      "% nodelists follow\n"
      "\n"
      "Nodelst nodelist\n"
      ";" + std::string(253, '-') + "\n"
      "#not-reached\n");
  const RunResult r = run.Run(config);
  EXPECT_EQ(r.exitCode, 1);
  const Lines errors = {
      "! Line 3: unknown keyword: '#X'",
      "! Line 6: unknown keyword: 'NODELST'",
      "! Line 7: line is too long: '" + run.CfgPath() + "'",
  };
  Lines alerted;
  std::string logged;
  for (const std::string& e : errors) {
    alerted.push_back("\a" + e);
    logged += e + "\n";
  }
  EXPECT_EQ(ErrorLines(r.out), alerted) << r.out;
  const std::string log = run.Dir().ReadText("logs/zeduzuv.log");
  const std::string earlier = FromTextMode("earlier runs\r\n");
  ASSERT_EQ(log.compare(0, earlier.size(), earlier), 0) << log;
  EXPECT_EQ(LogBody(log.substr(earlier.size())), logged);
  EXPECT_EQ(run.Dir().List("logs"), std::vector<std::string>{"zeduzuv.log"});
  EXPECT_FALSE(run.Dir().Exists("idx.ndx"));
}

// ---------------------------------------------------------------------------
// Line length

// 253 characters before the line end are accepted, 254 are not, whatever the
// line end (LF, CR LF, or none on the last line). Only the physical length
// counts: a NUL byte ends the text but not the line.
TEST(ConfigLines, LengthLimitIs253Characters) {
  struct Case {
    const char* name;
    size_t length;        // characters before the line end
    const char* lineEnd;  // "" for a last line without line end
    bool withNul;         // a NUL byte after "#kk"
    bool accepted;
  };
  const Case cases[] = {
      {"253 LF", 253, "\n", false, true},       {"254 LF", 254, "\n", false, false},
      {"253 CR LF", 253, "\r\n", false, true},  {"254 CR LF", 254, "\r\n", false, false},
      {"253 at the end", 253, "", false, true}, {"254 at the end", 254, "", false, false},
      {"253 with NUL", 253, "\n", true, true},  {"254 with NUL", 254, "\n", true, false},
      {"253 with NUL at the end", 253, "", true, true},
      {"254 with NUL at the end", 254, "", true, false},
      {"far too long", 4000, "\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line(c.length, 'k');
    line[0] = '#';
    if (c.withNul) line[3] = '\0';
    const bool last = std::string(c.lineEnd).empty();
    const std::string config = "; first\n\n" + line + c.lineEnd + (last ? "" : "#after\n");
    ConfigRun run;
    const RunResult r = run.Run(config);
    if (c.accepted) {
      EXPECT_EQ(r.exitCode, 0);
      // The keyword is quoted whole, however long.
      Lines expect = {"\a! Line 3: unknown keyword: '" +
                      (c.withNul ? std::string("#KK") : Upper(line)) + "'"};
      if (!last) expect.push_back("\a! Line 4: unknown keyword: '#AFTER'");
      EXPECT_EQ(ErrorLines(r.out), expect) << r.out;
      EXPECT_TRUE(run.Dir().Exists("idx.ndx"));
    } else {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(ErrorLines(r.out), Lines{"\a! Line 3: line is too long: '" + run.CfgPath() + "'"})
          << r.out;
      EXPECT_FALSE(run.Dir().Exists("idx.ndx"));
    }
  }
}

// The three programs read one configuration alike: a comment line too long
// for the compiler is refused by each of them, naming the file and the line;
// one of the longest length allowed is taken by each.
TEST(ConfigLines, AllThreeProgramsGiveALongLineOneVerdict) {
  for (const size_t length : {size_t{300}, size_t{253}}) {
    SCOPED_TRACE(length);
    ConfigRun run;
    run.Dir().Write("nodelist.101", "Zone,1,Zone_One,Somewhere,Sysop_Name,-Unpublished-,300\n");
    const std::string config = "NODEINDEX idx.ndx\n" + (";" + std::string(length - 1, 'c')) + "\nNODELIST nodelist\n";
    const RunResult compiled = run.Run(config, {}, false);
    const RunResult lookedUp = RunLookup(run.Dir(), {"-C", "ZEDUZUV.CFG", "1:1/0"});
    RunOptions options;
    options.program = ZEDUZUV_APPLY_BINARY;
    options.args = {"-C", "ZEDUZUV.CFG"};
    const RunResult applied = RunProgramIn(run.Dir(), options);
    const std::string where = run.CfgPath() + ", line 2: the line is too long";
    if (length == 300) {
      EXPECT_EQ(compiled.exitCode, 1);
      EXPECT_EQ(ErrorLines(compiled.out), Lines{"\a! Line 2: line is too long: '" + run.CfgPath() + "'"});
      EXPECT_EQ(lookedUp.exitCode, 2);
      EXPECT_EQ(lookedUp.err.substr(0, lookedUp.err.find('\n') + 1), "zeduzuv-lookup: " + where + "\n");
      EXPECT_EQ(applied.exitCode, 2);
      EXPECT_EQ(applied.err, "zeduzuv-apply: " + where + "\n");
    } else {
      EXPECT_EQ(compiled.exitCode, 0) << compiled.out;
      EXPECT_EQ(ErrorLines(compiled.out), Lines{});
      EXPECT_EQ(lookedUp.exitCode, 0) << lookedUp.err;
      EXPECT_NE(lookedUp.out.find("Sysop Name"), std::string::npos) << lookedUp.out;
      EXPECT_EQ(applied.exitCode, 3) << applied.err;  // the list is current: nothing new
    }
  }
}

// A NUL byte ends a line's text; the rest of the physical line is passed over
// and the line numbers stay right.
TEST(ConfigLines, NulBytesEndTheText) {
  ConfigRun run;
  const char raw[] = "\0#zz\n#a\0 #b\n\0\n#c\0";
  const RunResult r = run.Run(std::string(raw, sizeof raw - 1));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ErrorLines(r.out),
            (Lines{"\a! Line 2: unknown keyword: '#A'", "\a! Line 4: unknown keyword: '#C'"}))
      << r.out;
}

// ---------------------------------------------------------------------------
// LOGFILE

TEST(ConfigLogFile, MessagesBeforeTheKeywordStayOnTheConsole) {
  ConfigRun run;
  const RunResult r = run.Run("#before\nLOGFILE run.log\n#after\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ErrorLines(r.out), (Lines{"\a! Line 1: unknown keyword: '#BEFORE'",
                                      "\a! Line 3: unknown keyword: '#AFTER'"}));
  // Without the alert, and without the banner and status lines.
  EXPECT_EQ(LogBody(run.Dir().ReadText("run.log")), "! Line 3: unknown keyword: '#AFTER'\n");
}

TEST(ConfigLogFile, PathTakesTheWholeArgumentWithInnerBlanks) {
  ConfigRun run;
  const RunResult r = run.Run("LOGFILE   my log.txt \t\n#x\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(LogBody(run.Dir().ReadText("my log.txt")), "! Line 2: unknown keyword: '#X'\n");
  EXPECT_EQ(run.Dir().List(), (std::vector<std::string>{"ZEDUZUV.CFG", "idx.ndx", "my log.txt"}));
}

// A later LOGFILE line replaces the path only while the log is not yet open.
TEST(ConfigLogFile, LaterKeywordCountsOnlyBeforeTheLogIsOpen) {
  {
    ConfigRun run;
    run.Run("LOGFILE one.log\nLOGFILE two\n#x\n");
    EXPECT_FALSE(run.Dir().Exists("one.log"));
    EXPECT_EQ(LogBody(run.Dir().ReadText("two.log")), "! Line 3: unknown keyword: '#X'\n");
  }
  {
    ConfigRun run;
    run.Run("LOGFILE one.log\n#x\nLOGFILE two\n#y\n");
    EXPECT_FALSE(run.Dir().Exists("two.log"));
    EXPECT_EQ(LogBody(run.Dir().ReadText("one.log")),
              "! Line 2: unknown keyword: '#X'\n! Line 4: unknown keyword: '#Y'\n");
  }
}

// A path that cannot be completed is reported (not fatal) and leaves the run
// without a log, unless a log opened under an earlier line is already open.
TEST(ConfigLogFile, InvalidPathIsReportedAndTheRunGoesOnWithoutLog) {
  const std::string longName(240, 'l');
  struct Case {
    const char* name;
    std::string config;
    Lines console;
    const char* logName;  // "" when no log may be written
    std::string logBody;
  };
  const Case cases[] = {
      {"drive prefix", "LOGFILE x:\\foo.log\n#y\n",
       {"\a! Line 1: invalid log file path: 'X:\\FOO.LOG'", "\a! Line 2: unknown keyword: '#Y'"}, "", ""},
      {"too long once completed", "LOGFILE " + longName + "\n#y\n",
       {"\a! Line 1: invalid log file path: '" + Upper(longName) + ".LOG'",
        "\a! Line 2: unknown keyword: '#Y'"},
       "", ""},
      {"earlier log not yet open", "LOGFILE good.log\nLOGFILE d:bad\n#y\n",
       {"\a! Line 2: invalid log file path: 'D:BAD.LOG'", "\a! Line 3: unknown keyword: '#Y'"}, "", ""},
      {"earlier log already open", "LOGFILE good.log\n#a\nLOGFILE d:bad\n#b\n",
       {"\a! Line 2: unknown keyword: '#A'", "\a! Line 3: invalid log file path: 'D:BAD.LOG'",
        "\a! Line 4: unknown keyword: '#B'"},
       "good.log",
       "! Line 2: unknown keyword: '#A'\n! Line 3: invalid log file path: 'D:BAD.LOG'\n"
       "! Line 4: unknown keyword: '#B'\n"},
      {"valid path after an invalid one", "LOGFILE d:bad\nLOGFILE good.log\n#b\n",
       {"\a! Line 1: invalid log file path: 'D:BAD.LOG'", "\a! Line 3: unknown keyword: '#B'"},
       "good.log", "! Line 3: unknown keyword: '#B'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // On Windows a drive letter makes a valid full path.
    if (kOnWindows && std::string(c.name) != "too long once completed") continue;
    ConfigRun run;
    const RunResult r = run.Run(c.config);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ErrorLines(r.out), c.console) << r.out;
    std::vector<std::string> files = {"ZEDUZUV.CFG", "idx.ndx"};
    if (*c.logName != '\0') {
      files.insert(files.begin(), c.logName);
      std::sort(files.begin(), files.end());
      EXPECT_EQ(LogBody(run.Dir().ReadText(c.logName)), c.logBody);
    }
    EXPECT_EQ(run.Dir().List(), files);
  }
}

// ---------------------------------------------------------------------------
// DEBUG and NODEINDEX

TEST(ConfigDebug, TurnsOnVerboseWhateverItsArgument) {
  for (const char* line : {"DEBUG\n", "debug off\n", "  Debug  0  \n"}) {
    SCOPED_TRACE(line);
    ConfigRun run;
    const std::string config = std::string(line) + "LOGFILE run.log\n";
    ASSERT_EQ(run.Run(config).exitCode, 0);  // creates the index
    const RunResult r = run.Run(config);
    EXPECT_EQ(r.exitCode, 0);
    // The verbose bit shows the hash table; the debug bit sends the index
    // check through the message routine, so that it reaches the log.
    EXPECT_NE(r.out.find("Hash tab size: 14336 bytes, 1024 entries\n"), std::string::npos) << r.out;
    EXPECT_NE(run.Dir().ReadText("run.log").find("Checking file: "), std::string::npos);
  }
}

TEST(ConfigNodeIndex, PathEndsAtTheFirstBlank) {
  ConfigRun run;
  run.Dir().Write("Sub/.keep", "");
  const RunResult r = run.Run("NODEINDEX sub/Idx 7 more words\n", {}, false);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(run.Dir().List("Sub"), (std::vector<std::string>{".keep", "Idx.NDX"}));
  EXPECT_NE(r.out.find("Creating file: " + Upper(JoinPath(run.Real(), "SUB/IDX.NDX")) + "\n"), std::string::npos)
      << r.out;
}

TEST(ConfigNodeIndex, InvalidPathEndsTheRun) {
  const std::string longName(240, 'n');
  struct Case {
    std::string line;
    std::string quoted;
  };
  const Case cases[] = {
      {"NODEINDEX x:idx 3", "X:IDX.NDX"},
      {"NODEINDEX " + longName, Upper(longName) + ".NDX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    if (kOnWindows && c.quoted == "X:IDX.NDX") continue;  // a path on drive X: there
    ConfigRun run;
    const RunResult r = run.Run("LOGFILE run.log\n" + c.line + "\n#not-reached\n", {}, false);
    EXPECT_EQ(r.exitCode, 1);
    const std::string message = "! Line 2: invalid index file path: '" + c.quoted + "'";
    EXPECT_EQ(ErrorLines(r.out), Lines{"\a" + message}) << r.out;
    EXPECT_EQ(LogBody(run.Dir().ReadText("run.log")), message + "\n");
    EXPECT_EQ(run.Dir().List(), (std::vector<std::string>{"ZEDUZUV.CFG", "run.log"}));
  }
}

// The number after the path is the open-attempt count, read as atoi reads it
// and kept to 16 bits; a word that is no number gives 0. Seen while another
// process holds the index: each retry is reported in verbose mode.
TEST(ConfigNodeIndex, NumberAfterThePathSetsTheOpenAttempts) {
  struct Case {
    const char* number;
    unsigned attempts;
  };
  const Case cases[] = {{"none", 0}, {"65537", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ConfigRun run;
    run.Dir().Write("IDX.NDX", "");
    FileHolder holder(run.Dir() / "IDX.NDX", "rb", SH_DENYRW);
    ASSERT_TRUE(holder.Opened());
    const RunResult r = run.Run(std::string("DEBUG\nNODEINDEX idx.ndx ") + c.number + "\n", {}, false);
    holder.Release();
    const std::string path = Upper(JoinPath(run.Real(), "IDX.NDX"));
    EXPECT_EQ(r.exitCode, 1);
    // Once for the check, once for the build.
    const std::string retry = "Open attempt 1 of 1: " + path + " -- Permission denied.\n";
    EXPECT_EQ(CountOf(r.out, "Open attempt"), 2 * c.attempts) << r.out;
    if (c.attempts == 1) {
      EXPECT_EQ(CountOf(r.out, retry), 2u) << r.out;
    }
    EXPECT_NE(r.out.find("\a! Can't open: " + path + " -- Permission denied.\n"), std::string::npos)
        << r.out;
  }
}

// ---------------------------------------------------------------------------
// The file itself

// A configuration that another process holds exclusively cannot be opened.
TEST(ConfigFile, HeldConfigurationCannotBeOpened) {
  ConfigRun run;
  run.Dir().Write("ZEDUZUV.CFG", "#x\n");
  FileHolder holder(run.CfgPath(), "rb", SH_DENYRW);
  ASSERT_TRUE(holder.Opened());
  RunOptions options;
  options.args = {"/I" + JoinPath(run.Real(), "idx.ndx")};
  const RunResult r = RunProgramIn(run.Dir(), options);
  holder.Release();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(ErrorLines(r.out), Lines{"\a! Can't open file: " + run.CfgPath()}) << r.out;
  EXPECT_EQ(r.out.find("Scanning file"), std::string::npos);
}

// Other readers do not keep the configuration from being read.
TEST(ConfigFile, SharedReaderDoesNotBlockReading) {
  ConfigRun run;
  run.Dir().Write("ZEDUZUV.CFG", "#x\n");
  FileHolder holder(run.CfgPath(), "rb", SH_DENYWR);
  ASSERT_TRUE(holder.Opened());
  RunOptions options;
  options.args = {"/I" + JoinPath(run.Real(), "idx.ndx")};
  const RunResult r = RunProgramIn(run.Dir(), options);
  holder.Release();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ErrorLines(r.out), Lines{"\a! Line 1: unknown keyword: '#X'"});
}

}  // namespace
