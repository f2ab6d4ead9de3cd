/*
 * Drives SafeReplacement over a file in a temporary directory, once to a finished replacement and
 * once for each of three ways of not finishing. Begin names the target, WriteInCalls feeds the new
 * content through Write, and Commit takes a ContentCheck, which gathers content in Read and
 * accepts or refuses it in Passes. The old content must stay readable under its name until Commit
 * succeeds, and no second file may remain in the directory afterwards.
 */
#include "util/platform/safe_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

// Compares what the file holds with what was meant to be written.
class ContentCheck : public ReplaceCheck {
 public:
  explicit ContentCheck(std::string expected) : expected_(std::move(expected)) {}
  void Read(std::string_view part) override { seen_.append(part); }
  bool Passes(std::string* pError) override {
    if (seen_ == expected_) return true;
    *pError = "the content differs";
    return false;
  }

 private:
  std::string expected_;
  std::string seen_;
};

// Some megabytes of numbered lines.
std::string Lines(size_t cbAtLeast) {
  std::string text;
  // The numbers make each line different, so a block lost, repeated or out of place changes the
  // content. The text ends with a whole line and may run past cbAtLeast.
  for (int i = 0; text.size() < cbAtLeast; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// Writes content in calls of cbCall bytes, each call in two parts.
void WriteInCalls(SafeReplacement* replacement, const std::string& content, size_t cbCall) {
  std::string error;
  for (size_t off = 0; off < content.size(); off += cbCall) {
    std::string_view call = std::string_view(content).substr(off, cbCall);
    // The parts are views into content, not copies. A call of odd length gives its extra byte to
    // the second part.
    const std::string_view parts[2] = {call.substr(0, call.size() / 2), call.substr(call.size() / 2)};
    ASSERT_TRUE(replacement->Write(parts, 2, &error)) << error;
  }
}

TEST(SafeReplacement, WrittenInCallsTheFileIsReplacedWhole) {
  TempDir dir;
  dir.Write("list", "old");
  const std::string content = Lines(3 * 1024 * 1024);
  SafeReplacement replacement;
  std::string error;
  ASSERT_TRUE(replacement.Begin((dir / "list").c_str(), &error)) << error;
  WriteInCalls(&replacement, content, 256 * 1024);
  EXPECT_EQ(dir.Read("list"), "old");  // nothing shows before the commit
  ContentCheck check(content);
  ASSERT_TRUE(replacement.Commit(&check, &error)) << error;
  EXPECT_TRUE(dir.Read("list") == content);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"list"});
}

TEST(SafeReplacement, AFailedCheckOrAnUnfinishedReplacementLeavesTheOldFile) {
  enum class End { kCheckFails, kAbandoned, kDestroyed };
  for (End end : {End::kCheckFails, End::kAbandoned, End::kDestroyed}) {
    SCOPED_TRACE(static_cast<int>(end));
    TempDir dir;
    dir.Write("list", "old");
    const std::string content = Lines(1536 * 1024);
    {
      // The inner block ends the object's life before the directory is looked at, so kDestroyed,
      // which calls neither Commit nor Abandon, tests the destructor alone.
      SafeReplacement replacement;
      std::string error;
      ASSERT_TRUE(replacement.Begin((dir / "list").c_str(), &error)) << error;
      WriteInCalls(&replacement, content, 512 * 1024);
      EXPECT_EQ(dir.List().size(), 2u);  // the list and the temporary file
      if (end == End::kCheckFails) {
        ContentCheck check("something else");
        EXPECT_FALSE(replacement.Commit(&check, &error));
        EXPECT_EQ(error, "the content differs");
      } else if (end == End::kAbandoned) {
        replacement.Abandon();
      }
    }
    EXPECT_EQ(dir.Read("list"), "old");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"list"});
  }
}

}  // namespace
