// Zone filters: the zone words of INCLUDEZONE(S) and EXCLUDEZONE(S), the lists
// they fill in the index header, and the rule that decides which zones pass.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/zone_filter.h"
#include "index/zone_rule.h"
#include "driver/run_state.h"
#include "config/config_state.h"
#include "util/progress.h"
#include "util/run_mode.h"
#include "e2e_harness.h"

namespace {

class ZoneListTest : public ::testing::Test {
 protected:
  Console con_;
  IndexConfig index_;
  ConfigState cfg_{con_, index_};
};

struct ListCase {
  const char* what;
  std::vector<const char*> lines;  // one ParseZoneList call each
  std::vector<uint16_t> want;
};

TEST_F(ZoneListTest, WordsFillTheSlotsInOrder) {
  const ListCase cases[] = {
      {"one line", {"1 2 3"}, {1, 2, 3}},
      {"two lines", {"1", "2 3"}, {1, 2, 3}},
      {"tabs and extra blanks", {"  7\t 8  ", "\t9"}, {7, 8, 9}},
      {"empty argument", {""}, {}},
      {"blank argument", {" \t "}, {}},
      {"empty line later", {"4 5", ""}, {4, 5}},
      {"duplicates kept", {"5 5", "5"}, {5, 5, 5}},
      {"limits", {"1 65535"}, {1, 65535}},
      {"leading zeros", {"007 00012"}, {7, 12}},
      {"sixteen over lines", {"1 2 3 4 5 6 7 8", "9 10 11 12", "13 14 15 16"},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"full list and an empty line", {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", ""},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
  };
  for (const ListCase& c : cases) {
    uint16_t aZone[MAX_ZONES] = {};
    uint16_t n = 0;
    for (const char* line : c.lines) n = ParseZoneList(cfg_, line, aZone);
    EXPECT_EQ(n, c.want.size()) << c.what;
    for (int i = 0; i < MAX_ZONES; ++i) {
      const uint16_t want = i < static_cast<int>(c.want.size()) ? c.want[i] : 0;
      EXPECT_EQ(aZone[i], want) << c.what << ", slot " << i;
    }
  }
}

TEST_F(ZoneListTest, HandlersFillTheirOwnListOfTheHeader) {
  CfgIncludeZones(cfg_, "1");
  CfgExcludeZones(cfg_, "4 5");
  CfgIncludeZones(cfg_, "2 3");
  CfgExcludeZones(cfg_, "");
  EXPECT_EQ(index_.header.cIncludeZone, 3);
  EXPECT_EQ(index_.header.aIncludeZone[0], 1);
  EXPECT_EQ(index_.header.aIncludeZone[1], 2);
  EXPECT_EQ(index_.header.aIncludeZone[2], 3);
  EXPECT_EQ(index_.header.aIncludeZone[3], 0);
  EXPECT_EQ(index_.header.cExcludeZone, 2);
  EXPECT_EQ(index_.header.aExcludeZone[0], 4);
  EXPECT_EQ(index_.header.aExcludeZone[1], 5);
  EXPECT_EQ(index_.header.aExcludeZone[2], 0);
}

struct RuleCase {
  const char* what;
  std::vector<uint16_t> include;
  std::vector<uint16_t> exclude;
  std::vector<uint16_t> indexed;
  std::vector<uint16_t> leftOut;
};

IndexHeader HeaderWith(const std::vector<uint16_t>& include, const std::vector<uint16_t>& exclude) {
  IndexHeader h = MakeDefaultIndexHeader();
  h.cIncludeZone = static_cast<uint16_t>(include.size());
  for (size_t i = 0; i < include.size(); ++i) h.aIncludeZone[i] = include[i];
  h.cExcludeZone = static_cast<uint16_t>(exclude.size());
  for (size_t i = 0; i < exclude.size(); ++i) h.aExcludeZone[i] = exclude[i];
  return h;
}

TEST(ZoneRule, IncludeListWinsOverExcludeList) {
  const RuleCase cases[] = {
      {"no lists", {}, {}, {0, 1, 2, 65535}, {}},
      {"include only", {2, 4}, {}, {2, 4}, {0, 1, 3, 5, 65535}},
      {"exclude only", {}, {2, 4}, {0, 1, 3, 5, 65535}, {2, 4}},
      {"same zone in both", {2}, {2}, {2}, {0, 1, 3}},
      {"include wins, exclude ignored", {1, 2}, {3}, {1, 2}, {3, 4}},
      {"zone 0 passes without include list", {}, {1}, {0}, {1}},
      {"last slot of a full include list", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {},
       {1, 16}, {17}},
      {"last slot of a full exclude list", {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       {17}, {1, 16}},
  };
  for (const RuleCase& c : cases) {
    const IndexHeader h = HeaderWith(c.include, c.exclude);
    for (uint16_t z : c.indexed) EXPECT_TRUE(IsZoneIndexed(h, z)) << c.what << ", zone " << z;
    for (uint16_t z : c.leftOut) EXPECT_FALSE(IsZoneIndexed(h, z)) << c.what << ", zone " << z;
  }
}

// Slots beyond the count are not part of the list.
TEST(ZoneRule, OnlyCountedSlotsAreSearched) {
  IndexHeader h = HeaderWith({3}, {5});
  h.aIncludeZone[1] = 7;  // beyond cIncludeZone
  EXPECT_FALSE(IsZoneIndexed(h, 7));
  h = HeaderWith({}, {5});
  h.aExcludeZone[1] = 7;  // beyond cExcludeZone
  EXPECT_TRUE(IsZoneIndexed(h, 7));
}

// Through the program: the fatal line errors, the verbose lines and the header.

RunResult RunWithConfig(const TempDir& dir, const std::string& cfg, std::vector<std::string> extra = {}) {
  dir.Write("zeduzuv.cfg", cfg);
  std::vector<std::string> args = {"/Czeduzuv.cfg", "/Iidx"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunZeduzuv(dir, args);
}

struct ErrorCase {
  const char* cfg;
  const char* message;  // after the alert
};

TEST(ZoneConfig, BadWordsEndTheRunQuotingTheWord) {
  const ErrorCase cases[] = {
      {"INCLUDEZONE 0\n", "! Line 1: Invalid zone: '0'\n"},
      {"INCLUDEZONE x\n", "! Line 1: Invalid zone: 'x'\n"},
      {"INCLUDEZONE 12,\n", "! Line 1: Invalid zone: '12,'\n"},
      {"INCLUDEZONE 12,13\n", "! Line 1: Invalid zone: '12,13'\n"},
      {"INCLUDEZONE +5\n", "! Line 1: Invalid zone: '+5'\n"},
      {"EXCLUDEZONE -1\n", "! Line 1: Invalid zone: '-1'\n"},
      {"EXCLUDEZONES 65536\n", "! Line 1: Invalid zone: '65536'\n"},
      {"INCLUDEZONES 99999999999\n", "! Line 1: Invalid zone: '99999999999'\n"},
      {"INCLUDEZONE 00\n", "! Line 1: Invalid zone: '00'\n"},
      {"INCLUDEZONE 1x\n", "! Line 1: Invalid zone: '1x'\n"},
      {"; zones\nINCLUDEZONE 1 2\nEXCLUDEZONE 3 zone4 5\n", "! Line 3: Invalid zone: 'zone4'\n"},
      {"INCLUDEZONES 1 2 3 4 5 6 7 8\nINCLUDEZONE 9 10 11 12 13 14 15 16\nINCLUDEZONE 17\n",
       "! Line 3: Too many zones: '17'\n"},
      {"EXCLUDEZONE 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n", "! Line 1: Too many zones: '17'\n"},
      {"INCLUDEZONE 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\nEXCLUDEZONE 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 "
       "16\nEXCLUDEZONES 40\n",
       "! Line 3: Too many zones: '40'\n"},
  };
  for (const ErrorCase& c : cases) {
    TempDir dir;
    const RunResult r = RunWithConfig(dir, c.cfg);
    EXPECT_EQ(r.exitCode, 1) << c.cfg;
    EXPECT_NE(r.out.find(std::string("\a") + c.message), std::string::npos) << c.cfg << "\n" << r.out;
    EXPECT_EQ(CountOf(r.out, "\a"), 1u) << c.cfg << "\n" << r.out;  // that message and no other
    EXPECT_FALSE(dir.Exists("idx.ndx")) << c.cfg;
  }
}

struct VerboseCase {
  const char* cfg;
  const char* lines;  // the zone lines of the console, or "" for none
  std::vector<uint16_t> include;
  std::vector<uint16_t> exclude;
};

uint16_t U16At(const std::string& bytes, size_t off) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[off]) | (static_cast<uint8_t>(bytes[off + 1]) << 8));
}

TEST(ZoneConfig, VerboseLinesAndTheHeaderLists) {
  const VerboseCase cases[] = {
      {"", "", {}, {}},
      {"INCLUDEZONE 1 2 3\n", "Include zones: 1 2 3\n", {1, 2, 3}, {}},
      {"INCLUDEZONE 1\nINCLUDEZONES 2 3\n", "Include zones: 1 2 3\n", {1, 2, 3}, {}},
      {"EXCLUDEZONES 7\nEXCLUDEZONE 65535\n", "Exclude zones: 7 65535\n", {}, {7, 65535}},
      {"EXCLUDEZONE 4\nINCLUDEZONES 2\nINCLUDEZONE\nEXCLUDEZONES 5 4\nINCLUDEZONE 2\n",
       "Include zones: 2 2\nExclude zones: 4 5 4\n", {2, 2}, {4, 5, 4}},
      {"includezone 9\n", "Include zones: 9\n", {9}, {}},
  };
  for (const VerboseCase& c : cases) {
    TempDir dir;
    const RunResult r = RunWithConfig(dir, c.cfg, {"/V"});
    ASSERT_EQ(r.exitCode, 0) << c.cfg << r.out;
    const std::string scanning = "Scanning file: " + JoinPath(CanonicalDir(dir), "ZEDUZUV.CFG\n");
    EXPECT_NE(r.out.find(scanning + c.lines + "Hash tab size:"), std::string::npos) << c.cfg << "\n" << r.out;

    const std::string index = dir.Read("idx.ndx");
    ASSERT_EQ(index.size(), 78u) << c.cfg;
    EXPECT_EQ(U16At(index, 10), c.include.size()) << c.cfg;
    EXPECT_EQ(U16At(index, 44), c.exclude.size()) << c.cfg;
    for (size_t i = 0; i < MAX_ZONES; ++i) {
      EXPECT_EQ(U16At(index, 12 + 2 * i), i < c.include.size() ? c.include[i] : 0) << c.cfg << " slot " << i;
      EXPECT_EQ(U16At(index, 46 + 2 * i), i < c.exclude.size() ? c.exclude[i] : 0) << c.cfg << " slot " << i;
    }
  }
}

// Without /V the lists are not shown.
TEST(ZoneConfig, QuietWithoutVerbose) {
  TempDir dir;
  const RunResult r = RunWithConfig(dir, "INCLUDEZONE 1\nEXCLUDEZONE 2\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.find("zones:"), std::string::npos) << r.out;
}

}  // namespace
