// The progress tick: with a yield interval N every (N+1)-th tick acts, and in
// debug mode an acting tick prints its character.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "driver/run_state.h"
#include "util/progress.h"
#include "util/run_mode.h"
#include "util/progress.h"

namespace {

// What the calls of fn wrote to standard output.
template <typename Fn>
std::string StdoutOf(Fn fn) {
  std::fflush(stdout);
  FILE* sink = std::tmpfile();
  const int saved = dup(1);
  dup2(fileno(sink), 1);
  fn();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string text;
  std::rewind(sink);
  for (int ch; (ch = std::fgetc(sink)) != EOF;) text += static_cast<char>(ch);
  std::fclose(sink);
  return text;
}

struct TickCase {
  const char* name;
  uint16_t interval;
  uint8_t flags;
  std::string ticks;  // one tick per character; '0' stands for NUL
  std::string want;
};
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class ProgressTickTest : public ::testing::TestWithParam<TickCase> {};

}  // namespace

TEST_P(ProgressTickTest, PrintsOnEveryNPlusOnethTick) {
  const TickCase& c = GetParam();
  Console con;
  con.Ticks.YieldInterval = c.interval;
  con.Mode.RunFlags = c.flags;
  const std::string out = StdoutOf([&] {
    for (char ch : c.ticks) ProgressTick(con, ch == '0' ? '\0' : ch);
  });
  EXPECT_EQ(out, c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressTickTest,
    ::testing::Values(
        TickCase{"OffWithDebug", 0, RUN_DEBUG | RUN_VERBOSE, std::string(50, '.'), ""},
        TickCase{"Y3DebugTenTicks", 3, RUN_DEBUG, std::string(10, '.'), ".."},
        TickCase{"Y3DebugEightTicks", 3, RUN_DEBUG, std::string(8, '.'), ".."},
        TickCase{"Y3DebugSevenTicks", 3, RUN_DEBUG, std::string(7, '.'), "."},
        TickCase{"Y3DebugOff", 3, 0, std::string(10, '.'), ""},
        TickCase{"Y3VerboseOnly", 3, RUN_VERBOSE, std::string(10, '.'), ""},
        TickCase{"Y1EverySecond", 1, RUN_DEBUG, std::string(10, '.'), "....."},
        // One counter for every caller: the acting tick prints its own character.
        TickCase{"SharedCounter", 3, RUN_DEBUG, "...\n...\n", "\n\n"},
        TickCase{"SharedCounterOffset", 3, RUN_DEBUG, "..\n\n\n\n\n...", "\n."},
        // An acting tick without a character prints nothing but starts the count anew.
        TickCase{"NulActsSilently", 1, RUN_DEBUG, "00..", "."},
        TickCase{"LargeInterval", 65535, RUN_DEBUG, std::string(1000, '.'), ""}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

// The counter runs on across phases: a run of ticks that starts part-way
// through the count acts sooner than N+1 of its own ticks.
TEST(ProgressTick, CounterIsNotResetBetweenPhases) {
  Console con;
  con.Ticks.YieldInterval = 4;
  con.Mode.RunFlags = RUN_DEBUG;
  const std::string first = StdoutOf([&] {
    for (int i = 0; i < 3; ++i) ProgressTick(con, 'a');
  });
  const std::string second = StdoutOf([&] {
    for (int i = 0; i < 2; ++i) ProgressTick(con, 'b');
  });
  EXPECT_EQ(first, "");
  EXPECT_EQ(second, "b");
}
