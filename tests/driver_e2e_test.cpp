// The program's command line, banner and usage, where it looks for its
// configuration file, how it refuses paths it cannot use, and the run summary,
// all seen from outside by running the built program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "file_holder.h"
#include "util/platform/shared_open.h"

namespace {

const char kUsage[] =
    "Usage: ZEDUZUV [options]\n\n"
    "      /H /?      - display this help screen\n"
    "      /F         - force nodelist compilation\n"
    "      /O[nn]     - max number of attempts to open index file\n"
    "      /V         - verbose mode (show progress info)\n"
    "      /D         - writes debug info to log\n"
    "      /Y<nnnn>   - yield time slice every nnnn nodes processed\n"
    "      /C<file>   - configuration file override\n"
    "      /I<file>   - nodelist index file override\n";

// The banner: a blank line, the title with the build date and time, two
// lines naming the authors, and an empty line.
const std::regex kBanner(
    "\nKalvane NodeList Compiler v0\\.43a/W32, "
    "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] [0-9]{4}, "
    "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\n"
    "[^\n]+\n[^\n]+\n\n");

std::string Upper(std::string s) {
  for (char& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return s;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Splits the banner off the front of a run's standard output.
std::string AfterBanner(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, kBanner, std::regex_constants::match_continuous)) {
    ADD_FAILURE() << "no banner at the start of:\n" << out;
    return out;
  }
  return m.suffix().str();
}

// Runs zeduzuv in a fresh directory whose configuration would write a log
// and an index if it were read, and checks that the directory stays as it was.
RunResult RunTouchingNothing(const std::vector<std::string>& args) {
  TempDir dir;
  dir.Write("zeduzuv.cfg", "LOGFILE run.log\nNODEINDEX idx.ndx\n#unknown\n");
  const RunResult r = RunZeduzuv(dir, args);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"zeduzuv.cfg"});
  return r;
}

// A configuration that keeps the index inside the test directory.
std::string ConfigWithIndex(const std::string& realDir, const std::string& more = "") {
  return "NODEINDEX " + realDir + "/idx.ndx\n" + more;
}

// ---------------------------------------------------------------------------
// Help

TEST(DriverHelp, PrintsBannerAndUsageExactlyAndTouchesNothing) {
  const std::vector<std::vector<std::string>> commandLines = {
      {"/?"}, {"-?"}, {"/H"}, {"/h"}, {"-h"}, {"-H"},
      {"/Help"},               // only the letter after the prefix counts
      {"/F", "/?"},            // wins over every other option
      {"-h", "/F", "/V"},
      {"/Cmissing.cfg", "/h"},
      {"nothing", "/", "-", "/H"},  // non-options and bare prefixes are passed over
      {"--help"},              // the long form
      {"/F", "--help", "--version"},  // the first long option counts
  };
  for (const auto& args : commandLines) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult r = RunTouchingNothing(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(AfterBanner(r.out), kUsage);
    EXPECT_EQ(r.err, "");
  }
}

// --version prints the program's and the index format's versions and touches
// nothing; other arguments that start with two dashes are no options.
TEST(DriverHelp, VersionPrintsTheVersionsAlone) {
  const std::vector<std::vector<std::string>> commandLines = {
      {"--version"}, {"/F", "--version"}, {"--version", "/H"}, {"--verbose", "--version"}};
  for (const auto& args : commandLines) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult r = RunTouchingNothing(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "zeduzuv 0.43\nindex format 0.43\n");
    EXPECT_EQ(r.err, "");
  }
}

TEST(DriverHelp, OtherDoubleDashArgumentsAreNoOptions) {
  for (const char* arg : {"--h", "--help=1", "--HELP", "--Version", "--"}) {
    SCOPED_TRACE(arg);
    TempDir dir;
    dir.Write("ZEDUZUV.CFG", ConfigWithIndex(RealPath(dir.Path())));
    const RunResult r = RunZeduzuv(dir, {arg});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(AfterBanner(r.out).find("Usage:"), std::string::npos) << r.out;
    EXPECT_TRUE(dir.Exists("idx.ndx"));
  }
}

TEST(DriverHelp, ShownWithoutAnyConfiguration) {
  TempDir dir;
  RunOptions options;
  options.args = {"/F", "-?"};
  options.program = CopyProgram(dir);  // nothing beside the program either
  options.cwd = dir / "bin";
  const RunResult r = RunProgramIn(dir, options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(AfterBanner(r.out), kUsage);
  EXPECT_EQ(dir.List("bin"), std::vector<std::string>{kProgramFileName});
}

// The first element of the argument vector is the program's own name; a name
// such as /home/fido/zeduzuv must not read as the option /H.
TEST(DriverOptions, ProgramNameIsNeverAnOption) {
  for (const std::string argv0 : {"/home/fido/zeduzuv", "-h", "/?", "/Cnothere.cfg", "/Imissing"}) {
    SCOPED_TRACE(argv0);
    TempDir dir;
    const std::string real = RealPath(dir.Path());
    dir.Write("ZEDUZUV.CFG", ConfigWithIndex(real));
    RunOptions options;
    options.argv0 = argv0;
    const RunResult r = RunProgramIn(dir, options);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::string rest = AfterBanner(r.out);
    EXPECT_EQ(rest.find("Usage:"), std::string::npos);
    EXPECT_TRUE(StartsWith(rest, "Scanning file: " + JoinPath(real, "ZEDUZUV.CFG\n"))) << rest;
    EXPECT_TRUE(dir.Exists("idx.ndx"));
  }
}

// ---------------------------------------------------------------------------
// Locating the configuration file

struct ConfigPlaces {
  bool option, env, cwd, beside;
};

// /C wins over ZYLCFG, which wins over the current directory, which wins over
// the program's directory; the first rule that applies decides even when its
// file is missing.
TEST(DriverConfigLocation, OptionThenEnvironmentThenCurrentDirThenProgramDir) {
  struct Case {
    ConfigPlaces present;  // which of the four files exist
    bool giveOption, giveEnv;
    const char* expect;    // "opt", "env", "cwd", "bin", or "missing:<which>"
  };
  const Case cases[] = {
      {{true, true, true, true}, true, true, "opt"},
      {{false, true, true, true}, false, true, "env"},
      {{false, false, true, true}, false, false, "cwd"},
      {{false, false, false, true}, false, false, "bin"},
      {{false, false, false, false}, false, false, "missing:bin"},
      // A rule that applies is not passed over because its file is missing.
      {{false, true, true, true}, true, true, "missing:opt"},
      {{false, false, true, true}, false, true, "missing:env"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    TempDir dir;
    const std::string real = RealPath(dir.Path());
    const std::string program = CopyProgram(dir);
    const std::string body = ConfigWithIndex(real);
    if (c.present.option) dir.Write("opt/opt.cfg", body);
    if (c.present.env) dir.Write("env/env.cfg", body);
    if (c.present.cwd) dir.Write("work/ZEDUZUV.CFG", body);
    else dir.Write("work/.keep", "");
    if (c.present.beside) dir.Write("bin/ZEDUZUV.CFG", body);

    const std::map<std::string, std::string> paths = {
        {"opt", Upper(JoinPath(real, "opt/opt.cfg"))},
        {"env", Upper(JoinPath(real, "env/env.cfg"))},
        {"cwd", JoinPath(real, "work/ZEDUZUV.CFG")},  // the current directory keeps its case
        {"bin", Upper(JoinPath(real, "bin/")) + "ZEDUZUV.CFG"},
    };
    RunOptions options;
    options.program = program;
    options.cwd = dir / "work";
    if (c.giveOption) options.args.push_back("/C" + JoinPath(real, "opt/opt.cfg"));
    if (c.giveEnv) options.env["ZYLCFG"] = JoinPath(real, "env/env.cfg");
    const RunResult r = RunProgramIn(dir, options);

    const std::string expect = c.expect;
    const std::string rest = AfterBanner(r.out);
    if (StartsWith(expect, "missing:")) {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(rest, "Can't locate configuration file: " + paths.at(expect.substr(8)) + "\n");
      EXPECT_FALSE(dir.Exists("idx.ndx"));
    } else {
      EXPECT_EQ(r.exitCode, 0) << r.out;
      EXPECT_TRUE(StartsWith(rest, "Scanning file: " + paths.at(expect) + "\n")) << rest;
      EXPECT_TRUE(dir.Exists("idx.ndx"));
    }
  }
}

// Relative names, default extension, letter case and the option's spelling.
TEST(DriverConfigLocation, NamesAreCompletedUpperCasedAndFoundInAnyCase) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // created in the current directory
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* found;    // full-path suffix after the current directory
    bool located;
  };
  const Case cases[] = {
      {"default ext added", {"my.cfg"}, {"/Cmy"}, {}, "/MY.CFG", true},
      {"own ext kept", {"my.txt"}, {"/Cmy.txt"}, {}, "/MY.TXT", true},
      {"no fallback to the bare name", {"my"}, {"/Cmy"}, {}, "/MY.CFG", false},
      {"lower-case default name", {"zeduzuv.cfg"}, {}, {}, "/ZEDUZUV.CFG", true},
      {"mixed-case directory", {"Sub/Conf.Cfg"}, {"-csub/conf"}, {}, "/SUB/CONF.CFG", true},
      {"relative ZYLCFG", {"sub/z.cfg", "ZEDUZUV.CFG"}, {}, {{"ZYLCFG", "sub/z"}}, "/SUB/Z.CFG", true},
      {"first /C counts", {"a.cfg", "b.cfg"}, {"/Ca.cfg", "/Cb.cfg"}, {}, "/A.CFG", true},
      // A value is the rest of the same argument, never the next argument.
      {"separate value ignored", {"x.cfg", "ZEDUZUV.CFG"}, {"/C", "x.cfg"}, {}, "/.CFG", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string real = RealPath(dir.Path());
    for (const std::string& f : c.files) dir.Write(f, ConfigWithIndex(real));
    RunOptions options;
    options.args = c.args;
    options.env = c.env;
    const RunResult r = RunProgramIn(dir, options);
    const std::string rest = AfterBanner(r.out);
    if (c.located) {
      EXPECT_EQ(r.exitCode, 0) << r.out;
      EXPECT_TRUE(StartsWith(rest, "Scanning file: " + real + NativeSeparators(c.found) + "\n")) << rest;
    } else {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(rest, "Can't locate configuration file: " + real + NativeSeparators(c.found) + "\n");
    }
  }
}

// Paths that do not fit the 260-byte buffers, or cannot be completed, are
// refused on the console only, with exit code 1.
TEST(DriverConfigLocation, UnusablePathsAreRefused) {
  const std::string longName(260, 'a');
  const std::string name253(253, 'b');
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string expectPrefix;  // the whole message when expectWhole
    bool expectWhole;
  };
  const Case cases[] = {
      {"/C of 260", {"/C" + longName}, {}, "Invalid config file path: ", false},
      {"/C of 300 absolute", {"/C/" + std::string(299, 'c')}, {}, "Invalid config file path: ", false},
      {"ZYLCFG of 260", {}, {{"ZYLCFG", longName}}, "Invalid config file path: ", false},
      {"drive prefix", {"/Cx:\\zed.cfg"}, {}, "Invalid config file path: X:\\ZED.CFG\n", true},
      {"drive-relative", {"/Cd:zed"}, {}, "Invalid config file path: D:ZED.CFG\n", true},
      // A completed path of 258 characters is still a path; 259 is not.
      {"258 characters", {"/C/" + name253 + ".cfg"}, {},
       "Can't locate configuration file: /" + Upper(name253) + ".CFG\n", true},
      {"259 characters", {"/C/" + name253 + "b.cfg"}, {}, "Invalid config file path: ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Windows: a drive letter makes a full path, and "/" names the root of
    // the current drive, so these lengths fall differently (WindowsFullPath).
    const std::string name = c.name;
    if (kOnWindows && (name == "drive prefix" || name == "drive-relative" || name == "258 characters")) continue;
    TempDir dir;
    dir.Write("ZEDUZUV.CFG", ConfigWithIndex(RealPath(dir.Path())));
    RunOptions options;
    options.args = c.args;
    options.env = c.env;
    const RunResult r = RunProgramIn(dir, options);
    EXPECT_EQ(r.exitCode, 1);
    const std::string rest = AfterBanner(r.out);
    if (c.expectWhole) {
      EXPECT_EQ(rest, c.expectPrefix);
    } else {
      EXPECT_TRUE(StartsWith(rest, c.expectPrefix)) << rest;
      EXPECT_EQ(rest.find('\n'), rest.size() - 1) << "one line only: " << rest;
      EXPECT_GT(rest.size(), c.expectPrefix.size() + 250) << "the path is quoted: " << rest;
    }
    EXPECT_EQ(dir.List(), std::vector<std::string>{"ZEDUZUV.CFG"});
  }
}

TEST(DriverIndexLocation, UnusableIndexPathIsRefusedOnTheConsoleOnly) {
  struct Case {
    const char* name;
    std::string option;
    std::string expectPrefix;
    bool expectWhole;
  };
  const Case cases[] = {
      {"/I of 260", "/I" + std::string(260, 'i'), "Invalid index file path: ", false},
      {"/I of 259 absolute", "/I/" + std::string(254, 'i') + ".ndx", "Invalid index file path: ", false},
      {"drive prefix", "/Ix:idx", "Invalid index file path: X:IDX.NDX\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // On Windows "x:idx" is the file IDX.NDX in the current folder of drive X:.
    if (kOnWindows && std::string(c.name) == "drive prefix") continue;
    TempDir dir;
    // The log is open by the time the index is located: the refusal must
    // still stay out of it.
    dir.Write("ZEDUZUV.CFG", ConfigWithIndex(RealPath(dir.Path()), "LOGFILE run.log\n#opens-the-log\n"));
    const RunResult r = RunZeduzuv(dir, {c.option});
    EXPECT_EQ(r.exitCode, 1);
    const size_t at = r.out.find("Invalid index file path: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string message = r.out.substr(at);
    if (c.expectWhole) {
      EXPECT_EQ(message, c.expectPrefix);
    } else {
      EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    }
    const std::string log = dir.ReadText("run.log");
    EXPECT_NE(log.find("unknown keyword: '#OPENS-THE-LOG'"), std::string::npos) << log;
    EXPECT_EQ(log.find("Invalid"), std::string::npos) << log;
    EXPECT_FALSE(dir.Exists("idx.ndx"));
  }
}

// /I wins over the NODEINDEX keyword; the index is created under the name as
// written, with the default extension, in the directory found in any letter case.
TEST(DriverIndexLocation, OptionOverridesKeyword) {
  TempDir dir;
  const std::string real = RealPath(dir.Path());
  dir.Write("Data/.keep", "");
  dir.Write("ZEDUZUV.CFG", ConfigWithIndex(real));
  const RunResult r = RunZeduzuv(dir, {"/idata/other"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_FALSE(dir.Exists("idx.ndx"));
  EXPECT_EQ(dir.List("Data"), (std::vector<std::string>{".keep", "other.ndx"}));
}

// ---------------------------------------------------------------------------
// Verbose and debug options

TEST(DriverOptions, VerboseShowsHashTableSize) {
  struct Case {
    std::vector<std::string> args;
    const char* extraConfig;
    bool verbose;
  };
  const Case cases[] = {
      {{}, "", false},
      {{"/V"}, "", true},
      {{"-verbose"}, "", true},
      {{"/D"}, "", false},  // debug alone does not make the run verbose
      {{}, "DEBUG\n", true},
      {{}, "debug with some words\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + c.extraConfig);
    TempDir dir;
    const std::string real = RealPath(dir.Path());
    dir.Write("ZEDUZUV.CFG", ConfigWithIndex(real, c.extraConfig));
    const RunResult r = RunZeduzuv(dir, c.args);
    EXPECT_EQ(r.exitCode, 0);
    const std::string hash = "Hash tab size: 14336 bytes, 1024 entries\n";
    const size_t scanning = r.out.find("Scanning file: ");
    const size_t at = r.out.find(hash);
    if (c.verbose) {
      ASSERT_NE(at, std::string::npos) << r.out;
      EXPECT_LT(scanning, at) << "the table is allocated after the configuration is read";
      EXPECT_EQ(CountOf(r.out, hash), 1u);
    } else {
      EXPECT_EQ(at, std::string::npos) << r.out;
    }
  }
}

// With the debug bit the index check reports "Checking file" through the
// message routine, so it reaches the log; /VD is /V alone.
TEST(DriverOptions, OnlyTheLetterAfterThePrefixNamesTheOption) {
  struct Case {
    std::vector<std::string> args;
    bool debug;
  };
  const Case cases[] = {
      {{"/VD"}, false},
      {{"/V", "/D"}, true},
      {{"-d"}, true},
      {{"/Debug"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TempDir dir;
    dir.Write("ZEDUZUV.CFG", ConfigWithIndex(RealPath(dir.Path()), "LOGFILE run.log\n"));
    ASSERT_EQ(RunZeduzuv(dir, {}).exitCode, 0);  // creates the index
    const RunResult r = RunZeduzuv(dir, c.args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Checking file: "), std::string::npos) << r.out;
    EXPECT_EQ(dir.ReadText("run.log").find("Checking file: ") != std::string::npos, c.debug)
        << dir.ReadText("run.log");
  }
}

// ---------------------------------------------------------------------------
// Summary

// Runs until one run fits in one second of the clock (seen from outside, so
// the program's own start and end fall in that second too).
RunResult RunWithinOneSecond(const TempDir& dir, const std::vector<std::string>& args) {
  RunResult r;
  for (int attempt = 0; attempt < 10; ++attempt) {
    const time_t before = std::time(nullptr);
    r = RunZeduzuv(dir, args);
    if (std::time(nullptr) == before) return r;
  }
  ADD_FAILURE() << "no run fitted in one second";
  return r;
}

TEST(DriverSummary, FinalLineEndWithoutElapsedOrTotalLines) {
  TempDir dir;
  dir.Write("ZEDUZUV.CFG", ConfigWithIndex(RealPath(dir.Path())));
  for (const char* pass : {"build", "up to date"}) {
    SCOPED_TRACE(pass);
    const RunResult r = RunWithinOneSecond(dir, {});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(EndsWith(r.out, "\n\n")) << r.out;
    EXPECT_EQ(r.out.find("Elapsed time"), std::string::npos);
    EXPECT_EQ(r.out.find("Total nodes"), std::string::npos);
  }
  const RunResult r = RunWithinOneSecond(dir, {});
  EXPECT_TRUE(EndsWith(r.out, "\nExisting nodelist index is up to date...\n\n")) << r.out;
}

// A run that waits for the index prints the elapsed time after the final
// line end, as minutes and seconds.
TEST(DriverSummary, ElapsedTimeAfterTheFinalLineEnd) {
  TempDir dir;
  const std::string real = RealPath(dir.Path());
  dir.Write("ZEDUZUV.CFG", ConfigWithIndex(real));
  dir.Write("IDX.NDX", "");
  // Another process keeps the index for a while, then lets it go.
  FileHolder holder(dir / "IDX.NDX", "rb", SH_DENYRW);
  ASSERT_TRUE(holder.Opened());
  holder.ReleaseAfter(1500);
  const RunResult r = RunZeduzuv(dir, {});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\n\nElapsed time : 00:0[1-5]\n$"))) << r.out;
  EXPECT_EQ(r.out.find("Total nodes"), std::string::npos);
}

}  // namespace
