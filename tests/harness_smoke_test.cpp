#include <gtest/gtest.h>

#include "e2e_harness.h"

TEST(Harness, HelpRunsWithoutConfiguration) {
  TempDir dir;
  const RunResult r = RunZeduzuv(dir, {"/?"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("Usage: ZEDUZUV [options]"), std::string::npos);
  EXPECT_TRUE(r.err.empty());
  EXPECT_TRUE(dir.List().empty());
}
