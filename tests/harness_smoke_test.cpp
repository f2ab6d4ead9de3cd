#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "e2e_harness.h"

TEST(Harness, HelpRunsWithoutConfiguration) {
  TempDir dir;
  const RunResult r = RunZeduzuv(dir, {"/?"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("Usage: ZEDUZUV [options]"), std::string::npos);
  EXPECT_TRUE(r.err.empty());
  EXPECT_TRUE(dir.List().empty());
}

// A variable a test gives wins over the harness's default and the inherited
// sanitizer options: the program (and the sanitizer) read only the first one.
TEST(Harness, AVariableGivenReplacesTheDefaultOfItsName) {
  ONLY_ON_POSIX("the environment is shown by env");
  const std::string env = "/usr/bin/env";
  if (ReadWholeFile(env).empty()) GTEST_SKIP() << "no " << env;
  const char* inherited = std::getenv("ASAN_OPTIONS");
  const std::optional<std::string> saved = inherited ? std::optional<std::string>(inherited) : std::nullopt;
  SetEnvVar("ASAN_OPTIONS", "detect_leaks=1");
  TempDir dir;
  RunOptions options;
  options.program = env;
  options.env = {{"TZ", "Europe/Berlin"}, {"ASAN_OPTIONS", "detect_leaks=0"}, {"ZDZ_OWN", "1"}};
  const RunResult r = RunProgramIn(dir, options);
  SetEnvVar("ASAN_OPTIONS", saved ? saved->c_str() : nullptr);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string shown = "\n" + r.out;
  EXPECT_EQ(CountOf(shown, "\nTZ="), 1u) << r.out;
  EXPECT_EQ(CountOf(shown, "\nTZ=Europe/Berlin\n"), 1u) << r.out;
  EXPECT_EQ(CountOf(shown, "\nASAN_OPTIONS="), 1u) << r.out;
  EXPECT_EQ(CountOf(shown, "\nASAN_OPTIONS=detect_leaks=0\n"), 1u) << r.out;
  EXPECT_EQ(CountOf(shown, "\nZDZ_OWN=1\n"), 1u) << r.out;
  EXPECT_EQ(CountOf(shown, "\nPATH="), 1u) << r.out;
}
