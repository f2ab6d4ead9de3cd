// The C library in a long-running program: a handle holds the index only
// during a call (or between zdz_hold and zdz_release), notices a rebuilt
// index, keeps matches usable after its close, gives a text for every error,
// and names the nodelists as they are spelt on the disk.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_harness.h"
#include "file_holder.h"
#include "util/platform/shared_open.h"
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

// Readers share the index with each other: a stream of look-ups, each
// holding it for a moment, must not keep a build out. The build waits with
// its retries (a second apart); the readers step aside meanwhile.
TEST_F(CApiHandle, ABuildGetsTheIndexWhileThreadsLookUpInALoop) {
  std::atomic<bool> fStop{false};
  std::atomic<unsigned long> cFound{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      zdz_index* idx = nullptr;
      (void)zdz_open(path_.c_str(), 0, &idx);
      while (idx != nullptr && !fStop) {
        zdz_matches* m = nullptr;
        if (zdz_find_address(idx, "2:2410/7", 0, &m) != ZDZ_OK) continue;
        zdz_fields f;
        if (zdz_count(m) == 1 && zdz_read_fields(idx, m, 0, &f) == ZDZ_OK) ++cFound;
        zdz_free_matches(m);
      }
      zdz_close(idx);
    });
  }
  // At most ten seconds for each wait of the test itself.
  auto waitFor = [&](unsigned long count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (cFound < count && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return cFound >= count;
  };
  EXPECT_TRUE(waitFor(50)) << "the readers found nothing";
  const RunResult r = RunZeduzuv(dir_, {"/F", "/O5"});
  EXPECT_TRUE(waitFor(cFound + 50)) << "the readers found nothing after the build";
  fStop = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("Updating file: "), std::string::npos) << r.out;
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

TEST_F(CApiHandle, AnEntryOfARebuiltIndexIsNotDecodedFromAnotherLine) {
  zdz_matches* m = nullptr;
  ASSERT_EQ(zdz_find_address(idx_, "2:2410/7.5", 0, &m), ZDZ_OK);
  ASSERT_EQ(zdz_count(m), 1u);
  const zdz_entry point = *zdz_entry_at(m, 0);
  zdz_free_matches(m);
  ASSERT_EQ(zdz_find_address(idx_, "2:2410/7", 0, &m), ZDZ_OK);
  const zdz_entry node = *zdz_entry_at(m, 0);
  zdz_free_matches(m);
  zdz_reach r;
  ASSERT_EQ(zdz_read_reach(idx_, &point, 0, &r), ZDZ_OK) << zdz_error(idx_);

  // The pointlist's place taken by a list of other nodes whose lines cover
  // the point's old offset.
  std::string other = "Host,2411,Other_Net,Brackwater,Some_One,-Unpublished-,300,\r\n";
  for (int i = 1; other.size() < 4 * 1801; ++i) {
    other += "," + std::to_string(i) + ",Other_" + std::to_string(i) +
             ",Brackwater,Some_One,-Unpublished-,300,CM,IBN:other" + std::to_string(i) + ".example\r\n";
  }
  dir_.Write("net.lst", other);
  ASSERT_EQ(Build("NODEINDEX OUT.NDX\nNODELIST nodelist.347 2\nNODELIST net.lst 2\n").exitCode, 0);
  EXPECT_EQ(zdz_read_reach(idx_, &point, 0, &r), ZDZ_E_OUT_OF_DATE);
  EXPECT_NE(std::string(zdz_error(idx_)).find("look it up again"), std::string::npos) << zdz_error(idx_);
  // An entry of the list that stayed as it was is still read.
  EXPECT_EQ(zdz_read_reach(idx_, &node, 0, &r), ZDZ_OK) << zdz_error(idx_);
  zdz_entry moved = node;
  moved.line_offset += 1;
  EXPECT_EQ(zdz_read_reach(idx_, &moved, 0, &r), ZDZ_E_OUT_OF_DATE);
}

TEST_F(CApiHandle, ALineLongerThan64KiBIsReadWhole) {
  // The INA flag at the end lies across the 64 KiB mark: "10.0.0.12" before it.
  const std::string head = ",1,Long_Line,Brackwater,Some_One,-Unpublished-,300,CM";
  std::string line = head;
  while (line.size() < 64 * 1024 - 14) line += ",U,XA";
  line.resize(64 * 1024 - 14);
  line = line.substr(0, line.rfind(','));
  line += std::string(64 * 1024 - 14 - line.size(), 'A') + ",INA:10.0.0.123";
  ASSERT_GT(line.size(), 64u * 1024);
  ASSERT_EQ(line.substr(64 * 1024 - 9, 9), "10.0.0.12");
  dir_.Write("long.lst", "Host,2412,Long_Net,Brackwater,Some_One,-Unpublished-,300,\r\n" + line + "\r\n");
  ASSERT_EQ(Build("NODEINDEX OUT.NDX\nNODELIST long.lst 2\n").exitCode, 0);

  // Read one by one at first, then (held for many calls) from the list held whole.
  ASSERT_EQ(zdz_hold(idx_), ZDZ_OK) << zdz_error(idx_);
  for (int round = 0; round < 70; ++round) {
    zdz_matches* m = nullptr;
    ASSERT_EQ(zdz_find_address(idx_, "2:2412/1", 0, &m), ZDZ_OK) << zdz_error(idx_);
    ASSERT_EQ(zdz_count(m), 1u);
    zdz_fields f;
    ASSERT_EQ(zdz_read_fields(idx_, m, 0, &f), ZDZ_OK) << zdz_error(idx_);
    const std::string read = f.line;
    EXPECT_EQ(read.size(), line.size()) << "round " << round;
    EXPECT_TRUE(read == line) << "round " << round << ", the line ends " << read.substr(read.size() - 20);
    zdz_reach r;
    ASSERT_EQ(zdz_read_reach(idx_, zdz_entry_at(m, 0), ZDZ_REACH_NO_HIERARCHY, &r), ZDZ_OK) << zdz_error(idx_);
    zdz_free_matches(m);
    std::vector<std::string> hosts;
    for (size_t k = 0; k < r.endpoint_count; ++k) hosts.push_back(r.endpoints[k].host);
    EXPECT_EQ(hosts, std::vector<std::string>(hosts.size(), "10.0.0.123")) << "round " << round;
    if (HasFailure()) break;
  }
  EXPECT_EQ(zdz_release(idx_), ZDZ_OK);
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

  // A nodelist that another program writes is held, not refused.
  {
    zdz_matches* point = nullptr;
    ASSERT_EQ(zdz_find_address(idx_, "2:2410/7.5", 0, &point), ZDZ_OK);
    FileHolder writer(dir_ / "points.lst", "r+b", SH_DENYRW);
    ASSERT_TRUE(writer.Opened());
    EXPECT_EQ(zdz_read_fields(idx_, point, 0, &f), ZDZ_E_LIST);
    EXPECT_EQ(std::string(zdz_error(idx_)).find("can't open "), 0u) << zdz_error(idx_);
    EXPECT_NE(std::string(zdz_error(idx_)).find("POINTS.LST: held by another program"), std::string::npos)
        << zdz_error(idx_);
    writer.Release();
    EXPECT_EQ(zdz_read_fields(idx_, point, 0, &f), ZDZ_OK) << zdz_error(idx_);
    zdz_free_matches(point);
  }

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
  const RunResult r = RunLookup(dir_, {"-I", "OUT.NDX", "--json", "2:2410/7"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"file\":\"" + nodelist + "\""), std::string::npos) << r.out;
  dir_.Write("points.lst", dir_.Read("points.lst") + ";\r\n");
  EXPECT_EQ(RunLookup(dir_, {"-I", "OUT.NDX", "2:2410/7.5"}).err,
            "zeduzuv-lookup: index is out of date for " + CanonicalDir(dir_) + "/POINTS.LST: run zeduzuv\n");
}

}  // namespace
