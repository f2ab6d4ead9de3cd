// The log file: created on the first message after a path is set, with a run
// header; appended to and never truncated; found in any letter case on disk;
// left alone by runs that log nothing; retried when it cannot be opened.
#include <gtest/gtest.h>

#include <cstdarg>
#include <ctime>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e_harness.h"
#include "file_holder.h"
#include "util/platform/shared_open.h"
#include "util/messages.h"

namespace {

const char kHeaderPattern[] =
    "\n--- (Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
    "[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4} \\(v0\\.43a/W32\\)\n\n";

// The run header as it reads at any second from `from` to `to` (the harness
// runs the program with TZ=UTC).
std::vector<std::string> HeadersBetween(time_t from, time_t to) {
  std::vector<std::string> headers;
  for (time_t t = from; t <= to; ++t) {
    struct tm tm {};
    tm = *std::gmtime(&t);
    char sz[64];
    std::strftime(sz, sizeof sz, "%a %b %d %H:%M:%S %Y", &tm);
    headers.push_back(std::string("\n--- ") + sz + " (v0.43a/W32)\n\n");
  }
  return headers;
}

std::string ConfigWithIndex(const TempDir& dir, const std::string& more) {
  return "NODEINDEX " + JoinPath(RealPath(dir.Path()), "idx.ndx\n") + more;
}

// ---------------------------------------------------------------------------
// Seen from outside

TEST(LogFile, CreatedOnTheFirstMessageWithTheRunHeader) {
  TempDir dir;
  dir.Write("ZEDUZUV.CFG", ConfigWithIndex(dir, "LOGFILE zeduzuv.log\n#x\n*y\n"));
  const time_t before = std::time(nullptr);
  const RunResult r = RunZeduzuv(dir, {});
  const time_t after = std::time(nullptr);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\a! Line 3: unknown keyword: '#X'\n"), std::string::npos) << r.out;

  // The name as written, since no file of that name exists in any case.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"ZEDUZUV.CFG", "idx.ndx", "zeduzuv.log"}));
  const std::string log = dir.ReadText("zeduzuv.log");
  const std::string messages =
      "! Line 3: unknown keyword: '#X'\n"
      "! Line 4: unknown keyword: '*Y'\n";
  bool matched = false;
  for (const std::string& header : HeadersBetween(before, after)) matched |= log == header + messages;
  EXPECT_TRUE(matched) << "log:\n" << log;
  EXPECT_TRUE(std::regex_search(log, std::regex(std::string("^") + kHeaderPattern)));
  EXPECT_EQ(log.find('\a'), std::string::npos);
}

TEST(LogFile, AppendedNeverTruncated) {
  TempDir dir;
  dir.Write("ZEDUZUV.CFG", ConfigWithIndex(dir, "LOGFILE zeduzuv.log\n#x\n"));
  dir.Write("ZEDUZUV.LOG", "an earlier line\n");
  ASSERT_EQ(RunZeduzuv(dir, {}).exitCode, 0);
  ASSERT_EQ(RunZeduzuv(dir, {}).exitCode, 0);
  const std::string run = std::string(kHeaderPattern) + "! Line 3: unknown keyword: '#X'\n";
  EXPECT_TRUE(std::regex_match(dir.ReadText("ZEDUZUV.LOG"), std::regex("an earlier line\n" + run + run)))
      << dir.ReadText("ZEDUZUV.LOG");
}

TEST(LogFile, RunThatLogsNothingLeavesItAlone) {
  {
    TempDir dir;
    dir.Write("ZEDUZUV.CFG", ConfigWithIndex(dir, "LOGFILE zeduzuv.log\n"));
    const RunResult r = RunZeduzuv(dir, {});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(dir.Exists("zeduzuv.log"));
  }
  {
    TempDir dir;
    dir.Write("ZEDUZUV.CFG", ConfigWithIndex(dir, "LOGFILE zeduzuv.log\n"));
    dir.Write("ZEDUZUV.LOG", "kept as it is");
    dir.SetMtime("ZEDUZUV.LOG", 1000000000);
    EXPECT_EQ(RunZeduzuv(dir, {}).exitCode, 0);
    EXPECT_EQ(dir.ReadText("ZEDUZUV.LOG"), "kept as it is");
  }
}

// A sysop's configuration names an existing log in lower case: it is found
// and appended to, and no upper-case twin appears.
TEST(LogFile, ExistingLogInAnyLetterCaseIsAppendedTo) {
  struct Case {
    const char* name;
    std::vector<std::string> onDisk;  // existing files under logs/
    std::string keyword;              // the path as the configuration gives it
    const char* appended;             // the file that receives the run
  };
  const std::string real = "@REAL@";
  const Case cases[] = {
      {"absolute lower-case path", {"zeduzuv.log"}, "@REAL@/logs/zeduzuv.log", "zeduzuv.log"},
      {"relative, default extension", {"ZedUzuv.Log"}, "LOGS/zeduzuv", "ZedUzuv.Log"},
      {"exact name preferred", {"ZEDUZUV.LOG", "zeduzuv.log"}, "logs\\Zeduzuv.log", "ZEDUZUV.LOG"},
      {"first in byte order", {"zeduzuv.log", "ZeDuZuV.LoG"}, "logs/zeduzuv.log", "ZeDuZuV.LoG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Windows keeps no two names that differ only in letter case.
    if (kOnWindows && c.onDisk.size() > 1) continue;
    TempDir dir;
    std::string keyword = c.keyword;
    if (keyword.compare(0, real.size(), real) == 0) keyword = RealPath(dir.Path()) + keyword.substr(real.size());
    for (const std::string& f : c.onDisk) dir.Write("logs/" + f, "previous " + f + "\n");
    dir.Write("ZEDUZUV.CFG", ConfigWithIndex(dir, "LOGFILE " + keyword + "\n#x\n"));
    ASSERT_EQ(RunZeduzuv(dir, {}).exitCode, 0);
    EXPECT_EQ(dir.List("logs").size(), c.onDisk.size());
    for (const std::string& f : c.onDisk) {
      const std::string log = dir.ReadText("logs/" + f);
      if (f == c.appended) {
        EXPECT_TRUE(std::regex_match(
            log, std::regex("previous " + f + "\n" + kHeaderPattern + "! Line 3: unknown keyword: '#X'\n")))
            << f << ":\n" << log;
      } else {
        EXPECT_EQ(log, "previous " + f + "\n");
      }
    }
  }
}

TEST(LogFile, MissingDirectoryLeavesMessagesOnTheConsole) {
  TempDir dir;
  dir.Write("ZEDUZUV.CFG", ConfigWithIndex(dir, "LOGFILE nodir/zeduzuv.log\n#x\n#y\n"));
  const RunResult r = RunZeduzuv(dir, {});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\a! Line 3: unknown keyword: '#X'\n\a! Line 4: unknown keyword: '#Y'\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(CountOf(r.out, "!"), 2u) << "no message about the log itself";
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"ZEDUZUV.CFG", "idx.ndx"}));
}

// While another process holds the log for longer than a run waits for it,
// the run's messages stay on the console.
TEST(LogFile, HeldLogLeavesMessagesOnTheConsole) {
  TempDir dir;
  dir.Write("ZEDUZUV.CFG", ConfigWithIndex(dir, "LOGFILE zeduzuv.log\n#x\n"));
  dir.Write("ZEDUZUV.LOG", "held\n");
  FileHolder holder(dir / "ZEDUZUV.LOG", "rb", SH_DENYWR);  // a reader that denies writing
  ASSERT_TRUE(holder.Opened());
  const RunResult r = RunZeduzuv(dir, {});
  holder.Release();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\a! Line 3: unknown keyword: '#X'\n"), std::string::npos) << r.out;
  EXPECT_EQ(dir.ReadText("ZEDUZUV.LOG"), "held\n");
}

// Two runs at once that share a log: each waits for the other's hold on
// it, and every message of both reaches it.
TEST(LogFile, RunsSharingALogLoseNoMessage) {
  TempDir dir;
  std::string keywords;
  for (int i = 1; i <= 5; ++i) keywords += "#k" + std::to_string(i) + "\n";
  dir.Write("ONE.CFG", "LOGFILE shared.log\nNODEINDEX one.ndx\n" + keywords);
  dir.Write("TWO.CFG", "LOGFILE shared.log\nNODEINDEX two.ndx\n" + keywords);
  RunResult first;
  std::thread other([&] { first = RunZeduzuv(dir, {"/Cone.cfg"}); });
  const RunResult second = RunZeduzuv(dir, {"/Ctwo.cfg"});
  other.join();
  ASSERT_EQ(first.exitCode, 0) << first.out;
  ASSERT_EQ(second.exitCode, 0) << second.out;
  const std::string log = dir.ReadText("shared.log");
  EXPECT_EQ(CountOf(log, "(v0.43a/W32)"), 2u) << log;
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(CountOf(log, "unknown keyword: '#K" + std::to_string(i) + "'\n"), 2u) << log;
  }
}

// ---------------------------------------------------------------------------
// The message routine in this process

class MessageRoutine : public testing::Test {
 protected:
  void SetLogPath(const std::string& path) {
    ASSERT_LT(path.size(), sizeof con_.Log.szLogPath);
    std::snprintf(con_.Log.szLogPath, sizeof con_.Log.szLogPath, "%s", path.c_str());
  }

  Console con_;
};

void CallShowMessageV(Console& con, const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  ShowMessageV(con, pszFormat, args);
  va_end(args);
}

TEST_F(MessageRoutine, AlertOnlyForErrorsAndOnlyOnTheConsole) {
  TempDir dir;
  SetLogPath(dir / "RUN.LOG");
  testing::internal::CaptureStdout();
  ShowMessage(con_, "! error %d\n", 1);
  ShowMessage(con_, "* warning %s\n", "two");
  ShowMessage(con_, "info %u\n", 3u);
  ShowAssertion(con_, "! Assertion failed: %s, file %s, line %d\n", "psz != NULL", "ZYLN-UTI", 108);
  CallShowMessageV(con_, "plain %c\n", 'v');
  std::fflush(nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string text =
      "! error 1\n* warning two\ninfo 3\n! Assertion failed: psz != NULL, file ZYLN-UTI, line 108\nplain v\n";
  EXPECT_EQ(out,
            "\a! error 1\n* warning two\ninfo 3\n\a! Assertion failed: psz != NULL, file ZYLN-UTI, line 108\n"
            "plain v\n");
  const std::string log = dir.ReadText("RUN.LOG");
  std::smatch header;
  ASSERT_TRUE(std::regex_search(log, header, std::regex(kHeaderPattern), std::regex_constants::match_continuous))
      << log;
  EXPECT_EQ(header.suffix().str(), text);
}

TEST_F(MessageRoutine, NullFormatIsReportedAndNothingElseWritten) {
  testing::internal::CaptureStdout();
  CallShowMessageV(con_, nullptr);
  std::fflush(nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::regex_match(out, std::regex("\a! Assertion failed: pszFormat != NULL, file ZYLN-UTI, "
                                               "line [1-9][0-9]*\n")))
      << out;
}

// A log that cannot be opened is tried again at every later message.
TEST_F(MessageRoutine, LogThatCannotBeOpenedIsRetried) {
  TempDir dir;
  dir.Write("RUN.LOG", "");
  FileHolder holder(dir / "RUN.LOG", "rb", SH_DENYRW);
  ASSERT_TRUE(holder.Opened());
  SetLogPath(dir / "RUN.LOG");
  con_.Log.msLockWaitLeft = 0;  // the run has waited for the log as long as it may

  testing::internal::CaptureStdout();
  ShowMessage(con_, "! first\n");
  ShowMessage(con_, "second\n");
  holder.Release();  // the other holder lets go
  ShowMessage(con_, "third\n");
  ShowMessage(con_, "! fourth\n");
  std::fflush(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a! first\nsecond\nthird\n\a! fourth\n");
  EXPECT_TRUE(std::regex_match(dir.ReadText("RUN.LOG"),
                               std::regex(std::string(kHeaderPattern) + "third\n! fourth\n")))
      << dir.ReadText("RUN.LOG");
}

// Once open, the log stays in use whatever happens to the path.
TEST_F(MessageRoutine, OpenLogIgnoresLaterPathChanges) {
  TempDir dir;
  SetLogPath(dir / "ONE.LOG");
  testing::internal::CaptureStdout();
  ShowMessage(con_, "a\n");
  SetLogPath(dir / "TWO.LOG");
  ShowMessage(con_, "b\n");
  con_.Log.szLogPath[0] = '\0';
  ShowMessage(con_, "c\n");
  std::fflush(nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::regex_match(dir.ReadText("ONE.LOG"), std::regex(std::string(kHeaderPattern) + "a\nb\nc\n")));
  EXPECT_FALSE(dir.Exists("TWO.LOG"));
}

}  // namespace
