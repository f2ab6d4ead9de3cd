#include "apply/nodediff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string kOld = ";A old header\r\none\r\ntwo\r\nthree\r\n\x1a";
const std::string kDiffHead = ";A old header\r\n";

// The new list: its parts joined.
std::string ListOf(const NodediffResult& result) {
  std::string list;
  for (std::string_view part : result.parts) list.append(part);
  return list;
}

TEST(NodediffTest, AppliesCommandsAndWritesCrLfWithCtrlZ) {
  const std::string diff = kDiffHead + "D1\r\nA2\r\n;A new header\r\nzero\r\nC1\r\nD1\r\nC1\r\n";  // the result points into it
  NodediffResult result = ApplyNodediff(kOld, diff);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(ListOf(result), ";A new header\r\nzero\r\none\r\nthree\r\n\x1a");
}

TEST(NodediffTest, ReadsAnOldListWithLfLineEndsAndWithoutCtrlZ) {
  const std::string diff = kDiffHead + "D1\r\nA1\r\n;A new\r\nC2\r\n";  // the result points into it
  NodediffResult result = ApplyNodediff(";A old header\none\ntwo", diff);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(ListOf(result), ";A new\r\none\r\ntwo\r\n\x1a");
}

TEST(NodediffTest, AManyLinedListWithLfLineEndsGrowsByItsCrs) {
  // 100,000 lines of two bytes become three bytes each: more than the room
  // the old list and the diff give.
  std::string old_list = ";A old header\n", expected = ";A new\r\n";
  for (int i = 0; i < 100000; ++i) {
    old_list += "x\n";
    expected += "x\r\n";
  }
  const std::string diff = kDiffHead + "D1\r\nA1\r\n;A new\r\nC100000\r\n";  // the result points into it
  NodediffResult result = ApplyNodediff(old_list, diff);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(ListOf(result) == expected + "\x1a");
}

TEST(NodediffTest, CtrlZAndTrailingEmptyLinesEndTheDiff) {
  const std::string diff = kDiffHead + "C4\r\n\r\n\x1a" "D9\r\n";  // the result points into it
  NodediffResult result = ApplyNodediff(kOld, diff);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(ListOf(result), kOld);
}

struct BrokenCase {
  const char* what;
  std::string commands;  // after the diff's first line
  const char* error;     // part of the message
};

TEST(NodediffTest, RefusesDiffsThatDoNotFit) {
  const BrokenCase cases[] = {
      {"copy past the end", "C5\r\n", "line 2 of the diff copies 5 lines of the old list, which has only 4 left"},
      {"skip past the end", "C2\r\nD3\r\n", "line 3 of the diff skips 3 lines of the old list, which has only 2 left"},
      {"add past the end", "D4\r\nA3\r\nx\r\ny\r\n", "line 3 of the diff adds 3 lines, but the diff ends after 2"},
      {"unknown command", "C1\r\nX2\r\nC3\r\n", "line 3 of the diff is not a command"},
      {"command without count", "C\r\n", "line 2 of the diff is not a command"},
      {"count with junk", "C4x\r\n", "not a command"},
      {"count too long", "C0000000004\r\n", "not a command"},
      {"lower-case command", "c4\r\n", "not a command"},
      {"empty line between commands", "C1\r\n\r\nC3\r\n", "line 3 of the diff is not a command"},
      {"old lines left over", "C3\r\n", "the diff ends with 1 line of the old list neither copied nor skipped"},
      {"empty result", "D4\r\n", "the diff makes an empty list"},
  };
  for (const BrokenCase& c : cases) {
    const std::string diff = kDiffHead + c.commands;  // the result points into it
    NodediffResult result = ApplyNodediff(kOld, diff);
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << c.what << ": " << result.error;
  }
  NodediffResult other = ApplyNodediff(kOld, ";A another header\r\nC4\r\n");
  EXPECT_FALSE(other.ok);
}

TEST(NodediffTest, ReadsTheBaseAndTargetLines) {
  EXPECT_EQ(NodediffBaseLine(kDiffHead + "C4\r\n"), ";A old header");
  EXPECT_EQ(NodediffTargetLine(kDiffHead + "D1\r\nA1\r\n;A new\r\nC3\r\n"), ";A new");
  EXPECT_EQ(NodediffTargetLine(kDiffHead + "C4\r\n"), "");
}

}  // namespace
