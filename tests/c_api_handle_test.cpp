// The C library in a long-running program: a handle holds the index only
// during a call (or between zdz_hold and zdz_release), notices a rebuilt
// index, keeps matches usable after its close, gives a text for every error,
// and names the nodelists as they are spelt on the disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "zeduzuv/zeduzuv.h"

namespace {

const bool kUtc = [] {
  SetEnvVar("TZ", "UTC");
  tzset();
  return true;
}();

const std::string kExamples = ZEDUZUV_EXAMPLES_DIR;

// The example network under lower-case names, compiled into OUT.NDX.
class CApiHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("nodelist.347", ReadWholeFile(kExamples + "/nodelist.347"));
    dir_.Write("points.lst", ReadWholeFile(kExamples + "/points.lst"));
    Build("NODEINDEX OUT.NDX\nNODELIST nodelist.347 2\nPOINTLIST points.lst 2\n");
    ASSERT_EQ(zdz_open(path_.c_str(), 0, &idx_), ZDZ_OK) << zdz_error(idx_);
  }
  void TearDown() override { zdz_close(idx_); }

  // Compiles the configuration; the build opens the index once, at once.
  RunResult Build(const std::string& cfg) {
    dir_.Write("ZEDUZUV.CFG", cfg);
    return RunZeduzuv(dir_, {"/F", "/O0"});
  }
  size_t Count(zdz_index* idx, const char* query) {
    zdz_matches* m = nullptr;
    EXPECT_EQ(zdz_find_address(idx, query, 0, &m), ZDZ_OK) << zdz_error(idx);
    const size_t n = zdz_count(m);
    zdz_free_matches(m);
    return n;
  }

  TempDir dir_;
  const std::string path_ = dir_ / "OUT.NDX";
  zdz_index* idx_ = nullptr;
};

TEST_F(CApiHandle, AnOpenHandleDoesNotBlockTheBuildUnlessHeld) {
  EXPECT_EQ(Count(idx_, "2:2410/7"), 1u);
  const std::string cfg = dir_.Read("ZEDUZUV.CFG");
  RunResult r = Build(cfg);
  EXPECT_EQ(r.exitCode, 0) << "a build beside an open handle:\n" << r.out;
  EXPECT_EQ(Count(idx_, "2:2410/7"), 1u);

  ASSERT_EQ(zdz_hold(idx_), ZDZ_OK) << zdz_error(idx_);
  ASSERT_EQ(zdz_hold(idx_), ZDZ_OK);  // holds nest
  EXPECT_EQ(Count(idx_, "2:2410/7"), 1u);
  EXPECT_NE(Build(cfg).exitCode, 0) << "a build while the index is held";
  EXPECT_EQ(zdz_release(idx_), ZDZ_OK);
  EXPECT_NE(Build(cfg).exitCode, 0) << "a build while the index is still held once";
  EXPECT_EQ(zdz_release(idx_), ZDZ_OK);
  r = Build(cfg);
  EXPECT_EQ(r.exitCode, 0) << "a build after the release:\n" << r.out;
  EXPECT_EQ(zdz_release(idx_), ZDZ_E_ARGUMENT);
  EXPECT_STREQ(zdz_error(idx_), "the index is not held: zdz_release without zdz_hold");
}

TEST_F(CApiHandle, ARebuiltIndexIsReadOnTheNextCall) {
  ASSERT_EQ(zdz_file_count(idx_), 2u);
  const size_t cAll = Count(idx_, "*");
  zdz_matches* node = nullptr;
  zdz_matches* point = nullptr;
  ASSERT_EQ(zdz_find_address(idx_, "2:2410/7", 0, &node), ZDZ_OK);
  ASSERT_EQ(zdz_find_address(idx_, "2:2410/7.5", 0, &point), ZDZ_OK);
  ASSERT_EQ(zdz_count(point), 1u);

  // Rebuilt without the pointlist, with a new nodelist file in second place.
  dir_.Write("net.lst", "Host,2411,Other_Net,Brackwater,Some_One,-Unpublished-,300,\r\n");
  ASSERT_EQ(Build("NODEINDEX OUT.NDX\nNODELIST nodelist.347 2\nNODELIST net.lst 2\n").exitCode, 0);
  EXPECT_EQ(Count(idx_, "2:2410/7.5"), 0u);
  EXPECT_EQ(Count(idx_, "2:2411"), 1u);
  EXPECT_LT(Count(idx_, "*"), cAll);
  ASSERT_EQ(zdz_file_count(idx_), 2u);
  ASSERT_NE(zdz_file_path(idx_, 1), nullptr);
  if (!kOnWindows) {
    EXPECT_EQ(std::string(zdz_file_path(idx_, 1)), CanonicalDir(dir_) + "/net.lst");
  }

  // A match of the nodelist that is still listed as it was reads its line;
  // one of the file that is gone must be looked up again.
  zdz_fields f;
  EXPECT_EQ(zdz_read_fields(idx_, node, 0, &f), ZDZ_OK) << zdz_error(idx_);
  EXPECT_STREQ(f.system, "Kanalhaus BBS");
  EXPECT_EQ(zdz_read_fields(idx_, point, 0, &f), ZDZ_E_OUT_OF_DATE);
  EXPECT_NE(std::string(zdz_error(idx_)).find("look it up again"), std::string::npos) << zdz_error(idx_);
  zdz_free_matches(node);
  zdz_free_matches(point);
}

TEST_F(CApiHandle, MatchesOutliveTheirHandleAndReadThroughAnotherOfTheSameIndex) {
  zdz_matches* m = nullptr;
  ASSERT_EQ(zdz_find_address(idx_, "2:2410/7.*", 0, &m), ZDZ_OK);
  zdz_close(idx_);
  idx_ = nullptr;
  ASSERT_GT(zdz_count(m), 1u);
  EXPECT_EQ(zdz_entry_at(m, 0)->node, 7);

  zdz_index* again = nullptr;
  ASSERT_EQ(zdz_open(path_.c_str(), 0, &again), ZDZ_OK);
  zdz_fields f;
  EXPECT_EQ(zdz_read_fields(again, m, 0, &f), ZDZ_OK) << zdz_error(again);
  EXPECT_STREQ(f.sysop, "Bernd Osterkamp");
  zdz_close(again);

  // Another index: its files are not those of the matches.
  dir_.Write("OTHER.CFG", "NODEINDEX OTHER.NDX\nPOINTLIST points.lst 2\n");
  RunOptions options;
  options.args = {"/COTHER.CFG"};
  ASSERT_EQ(RunProgramIn(dir_, options).exitCode, 0);
  zdz_index* other = nullptr;
  ASSERT_EQ(zdz_open((dir_ / "OTHER.NDX").c_str(), 0, &other), ZDZ_OK);
  EXPECT_EQ(zdz_read_fields(other, m, 1, &f), ZDZ_E_OUT_OF_DATE);
  EXPECT_NE(std::string(zdz_error(other)).find("look it up again"), std::string::npos) << zdz_error(other);
  zdz_close(other);
  zdz_free_matches(m);
}

TEST_F(CApiHandle, EveryErrorHasItsText) {
  zdz_matches* kept = nullptr;
  ASSERT_EQ(zdz_find_address(idx_, "2:2410/7", 0, &kept), ZDZ_OK);
  zdz_matches* m = nullptr;
  zdz_fields f;
  zdz_address pattern{2, 2410, 7, 0};
  struct ErrorCase {
    const char* what;
    int rc;
  };
  const ErrorCase cases[] = {
      {"null pattern", zdz_find(idx_, nullptr, 0, &m)},
      {"null out", zdz_find(idx_, &pattern, 0, nullptr)},
      {"malformed", zdz_find_address(idx_, "2:x", 0, &m)},
      {"null name", zdz_find_name(idx_, nullptr, &m)},
      {"empty search", zdz_search_name(idx_, "", &m)},
      {"no match", zdz_read_fields(idx_, kept, 99, &f)},
      {"null matches", zdz_read_fields(idx_, nullptr, 0, &f)},
      {"null fields", zdz_read_fields(idx_, kept, 0, nullptr)},
      {"release", zdz_release(idx_)},
  };
  for (const ErrorCase& c : cases) {
    EXPECT_EQ(c.rc, ZDZ_E_ARGUMENT) << c.what;
  }
  // Each failure leaves its own text: check them one by one.
  EXPECT_EQ(zdz_find(idx_, nullptr, 0, &m), ZDZ_E_ARGUMENT);
  EXPECT_STREQ(zdz_error(idx_), "no address pattern given");
  EXPECT_EQ(zdz_read_fields(idx_, kept, 99, &f), ZDZ_E_ARGUMENT);
  EXPECT_STREQ(zdz_error(idx_), "no match 99");
  EXPECT_EQ(zdz_read_fields(idx_, nullptr, 0, &f), ZDZ_E_ARGUMENT);
  EXPECT_STREQ(zdz_error(idx_), "no matches given");
  EXPECT_EQ(zdz_find_name(idx_, "Ann Smith", nullptr), ZDZ_E_ARGUMENT);
  EXPECT_STREQ(zdz_error(idx_), "no place for the matches given");
  EXPECT_EQ(zdz_read_fields(idx_, kept, 0, &f), ZDZ_OK);
  EXPECT_STREQ(zdz_error(idx_), "");
  zdz_free_matches(kept);
  EXPECT_STREQ(zdz_error(nullptr), "no index (out of memory or a null argument)");

  // The index gone after the open: the next call says so.
  std::remove(path_.c_str());
  EXPECT_EQ(zdz_find_address(idx_, "2:2410/7", 0, &m), ZDZ_E_OPEN);
  EXPECT_EQ(std::string(zdz_error(idx_)).rfind("can't open " + path_ + ": ", 0), 0u) << zdz_error(idx_);
}

TEST_F(CApiHandle, FilePathsAreSpeltAsOnTheDisk) {
  ONLY_ON_POSIX("Windows opens a path in any letter case");
  const std::string nodelist = CanonicalDir(dir_) + "/nodelist.347";
  ASSERT_NE(zdz_file_path(idx_, 0), nullptr);
  EXPECT_EQ(std::string(zdz_file_path(idx_, 0)), nodelist);
  EXPECT_EQ(std::string(zdz_file_path(idx_, 1)), CanonicalDir(dir_) + "/points.lst");
  EXPECT_EQ(zdz_file_path(idx_, 2), nullptr);
  EXPECT_TRUE(std::ifstream(zdz_file_path(idx_, 0)).good());

  // zeduzuv-lookup --json gives the same path; its messages keep the stored form.
  RunOptions options;
  options.program = ZEDUZUV_LOOKUP_BINARY;
  options.args = {"-I", "OUT.NDX", "--json", "2:2410/7"};
  const RunResult r = RunProgramIn(dir_, options);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"file\":\"" + nodelist + "\""), std::string::npos) << r.out;
  dir_.Write("points.lst", dir_.Read("points.lst") + ";\r\n");
  options.args = {"-I", "OUT.NDX", "2:2410/7.5"};
  EXPECT_EQ(RunProgramIn(dir_, options).err,
            "zeduzuv-lookup: index is out of date for " + CanonicalDir(dir_) + "/POINTS.LST: run zeduzuv\n");
}

}  // namespace
