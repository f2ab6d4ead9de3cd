// The name hash table: the hash of a sysop name, filing entries in buckets,
// the 255-entry limit, memory shortage, sorting and the memory line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "index/index_reader.h"
#include "compiler/line_parser.h"
#include "compiler/name_hash.h"
#include "driver/run_state.h"
#include "util/progress.h"
#include "util/run_mode.h"
#include "compiler_run_fixture.h"
#include "e2e_harness.h"
#include "index_file_check.h"
#include "bucket_entries.h"

namespace {

// Tests the filing of nodes by sysop name at two levels. The NameHashTable tests work in-process:
// they file entries through AddNodeField into the shared HashTab, then read back the bucket
// counts, the filed entry table and the node count in desc_. The later tests write nodelists and a
// configuration to a temporary directory, run the whole program and check its output and the index
// it leaves. Expected buckets are computed with HashName, the same function that is tested first
// against fixed numbers.
std::string AddrText(const NetAddr& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) + "." +
         std::to_string(a.point);
}

TEST(NameHash, HashOfNames) {
  struct Row {
    const char* name;
    uint16_t bucket;
  };
  // Each upper-cased byte counts times its position from 0, so the first character adds nothing
  // and "x" gives 0. "abc" gives 66 * 1 + 67 * 2 = 200. "Ann Smith" sums to 2649, and 2649 - 2 *
  // 1024 = 601.
  const Row rows[] = {
      {"abc", 200},
      {"ABC", 200},
      {"Sysop Name", 60},
      {"Ann Smith", 601},
      {"ANN SMITH", 601},
      {"ann smith", 601},
      {"x", 0},
      {"\xA0", 0},
      {"", 0},
      // Code page 866 letters keep their case: lower-case a is 0xA0, upper-case 0x80.
      {"X\xA0", 0xA0},
      {"X\x80", 0x80},
      // Bytes above 0x7F count as unsigned.
      {"X\xFF\xFF", 0xFF + 2 * 0xFF},
  };
  for (const Row& row : rows) EXPECT_EQ(HashName(row.name, 1024), row.bucket) << row.name;
  // 512 divides 1024, so reducing the bucket 601 again gives the same result as reducing the full
  // sum 2649: both leave 89.
  EXPECT_EQ(HashName("Ann Smith", 512), 601 % 512);
}

// The hash table as the driver sets it up, filed as the parser files a
// line's name field (the names here have no underscores).
class NameHashTable : public CompilerRunTest {
 protected:
  // Passes the full name length for both length arguments. Returns false when the entry is
  // refused, so tests that depend on the entry being filed must check the result.
  bool Add(const NetAddr& addr, const std::string& name, uint16_t wType = 0, uint32_t offLine = 0) {
    return AddNodeField(HashTab, &desc_, addr, name.data(), name.size(), name.size(), wType, offLine);
  }
  const HashBucket& Bucket(const char* name) const {
    return HashTab.HashTable[HashName(name, HASH_SIZE)];
  }
  // Returns the whole bucket, not just the entries of this name: other names with the same hash
  // would appear here too.
  std::vector<NodeEntry> Entries(const char* name) const {
    return EntriesOfBucket(HashTab, HashName(name, HASH_SIZE));
  }
};

TEST_F(NameHashTable, AddNodeFieldFillsTheEntry) {
  EXPECT_TRUE(Add({2, 345, 6, 7}, "ann smith", 0x0080, 1234));
  EXPECT_TRUE(Add({2, 345, 6, 0}, "\xA0ndrey", 0x0008, 99));
  // An empty name is still filed. Its hash is 0, which is why bucket 0 is examined below, and its
  // stored first character is 0.
  EXPECT_TRUE(Add({2, 345, 0, 0}, "", 0x0004, 5));
  EXPECT_EQ(desc_.cNodes, 3u);

  ASSERT_EQ(Bucket("ann smith").count, 1);
  const std::vector<NodeEntry> ann = Entries("ann smith");
  ASSERT_EQ(ann.size(), 1u);
  EXPECT_EQ(AddrText(ann[0].addr), "2:345/6.7");
  // The first letter is stored upper-cased although the name was given in lower case. It takes no
  // part in the hash, so this stored character is what can tell apart names that differ only
  // there.
  EXPECT_EQ(ann[0].chName, 'A');
  EXPECT_EQ(ann[0].bType, 0x80);
  EXPECT_EQ(ann[0].offLine, 1234u);

  const std::vector<NodeEntry> cyr = Entries("\xA0ndrey");
  ASSERT_EQ(cyr.size(), 1u);
  EXPECT_EQ(cyr[0].chName, 0xA0);  // not upper-cased to 0x80
  EXPECT_EQ(cyr[0].bType, 0x08);

  ASSERT_EQ(HashTab.HashTable[0].count, 1);
  const std::vector<NodeEntry> empty = EntriesOfBucket(HashTab, 0);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].chName, 0);
  EXPECT_EQ(empty[0].bType, 0x04);
}

// All four entries share one name and so one bucket, filed out of address order. offLine records
// the filing order: the two entries for 1:1/1.5 carry 20 and 40, which shows whether the sort is
// stable.
TEST_F(NameHashTable, SortBucketsOrdersEachBucketByAddress) {
  Add({1, 1, 2, 0}, "Sysop Name", 0, 10);
  Add({1, 1, 1, 5}, "Sysop Name", 0, 20);
  Add({1, 1, 1, 0}, "Sysop Name", 0, 30);
  Add({1, 1, 1, 5}, "Sysop Name", 0, 40);
  testing::internal::CaptureStdout();
  SortBuckets(HashTab);
  // Moves text still held in the C stdio buffer into the capture before it is read.
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Sorting nodes...\r");

  ASSERT_EQ(Bucket("Sysop Name").count, 4);
  const std::vector<NodeEntry> b = Entries("Sysop Name");
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(AddrText(b[0].addr), "1:1/1.0");
  EXPECT_EQ(AddrText(b[1].addr), "1:1/1.5");
  EXPECT_EQ(b[1].offLine, 20u);  // equal addresses keep their order
  EXPECT_EQ(AddrText(b[2].addr), "1:1/1.5");
  EXPECT_EQ(b[2].offLine, 40u);
  EXPECT_EQ(AddrText(b[3].addr), "1:1/2.0");
}

TEST_F(NameHashTable, ReleaseBucketsEmptiesEveryBucket) {
  // 300 numbered names spread over several buckets, so the release is checked on more than a
  // single bucket.
  for (uint16_t i = 0; i < 300; ++i) Add({2, 1, i, 0}, "Sysop " + std::to_string(i));
  ReleaseBuckets(HashTab);
  for (uint16_t b = 0; b < HASH_SIZE; ++b) {
    ASSERT_EQ(HashTab.HashTable[b].count, 0) << "bucket " << b;
  }
  EXPECT_EQ(HashTab.Filed.cEntries, 0u);
  EXPECT_EQ(HashTab.Filed.entries, nullptr);
}

TEST_F(NameHashTable, ALargeTableGrowsInPlace) {
  // Many doublings of the table: the entries never move and none is lost,
  // and the sort's room after them leaves them as they were.
  constexpr uint32_t kCount = 20000;
  // Names of ten letters spread over the buckets.
  auto name = [](uint32_t i) {
    std::string s;
    // Multiplying by a large odd constant scatters neighbouring values of i, and unsigned overflow
    // simply wraps. The letters are then taken as base-26 digits, with k * 7919 mixed in so that
    // later letters do not all become A once h runs out.
    uint32_t h = i * 2654435761u;
    for (uint32_t k = 0; k < 10; ++k, h = h / 26 + k * 7919) s.push_back(static_cast<char>('A' + h % 26));
    return s;
  };
  ASSERT_TRUE(Add({2, 1, 1000, 0}, name(0), 0, 0));
  // Remembered after the first entry, because only then does the table have storage whose address
  // can be compared after the growth.
  const FiledEntry* first = HashTab.Filed.entries;
  for (uint32_t i = 1; i < kCount; ++i) {
    // Nodes run downwards within each net, so filing order is not address order and the sort has
    // work to do: i = 0 gives 2:1/1000, i = 999 gives 2:1/1 and i = 1000 gives 2:2/1000. No
    // address occurs twice, and offLine = i identifies each entry.
    ASSERT_TRUE(Add({2, static_cast<uint16_t>(1 + i / 1000), static_cast<uint16_t>(1000 - i % 1000), 0},
                    name(i), 0, i))
        << i;
  }
  EXPECT_EQ(HashTab.Filed.entries, first);
  SortBucketEntries(HashTab);
  const EntryTable& t = HashTab.Filed;
  ASSERT_EQ(t.cEntries, kCount);
  std::vector<bool> seen(kCount);
  for (uint32_t i = 0; i < kCount; ++i) {
    // The entries themselves must stay in filing order; the sort expresses its result only through
    // the index arrays in room.
    ASSERT_EQ(t.entries[i].entry.offLine, i);
    // Two lookups lead to an entry: addrOrder gives a position in nodeOrder, and nodeOrder gives
    // the index in entries. The seen flags prove that the combined order names every entry exactly
    // once, and the comparison with the previous one that addresses never decrease.
    const uint32_t entry = t.room.nodeOrder[t.room.addrOrder[i]];
    ASSERT_LT(entry, kCount);
    ASSERT_FALSE(seen[entry]);
    seen[entry] = true;
    if (i > 0) {
      const NetAddr& a = t.entries[t.room.nodeOrder[t.room.addrOrder[i - 1]]].entry.addr;
      const NetAddr& b = t.entries[entry].entry.addr;
      ASSERT_LE(std::make_tuple(a.zone, a.net, a.node, a.point), std::make_tuple(b.zone, b.net, b.node, b.point));
    }
  }
}

TEST_F(NameHashTable, MemoryShortageLeavesTheTableAsItWas) {
  // An entry is refused only when the table needs more room; keep adding
  // with no growth left until that happens.
  ASSERT_TRUE(Add({2, 345, 1, 0}, "Sysop 1", 0, 100));
  HashTab.GrowthsLeft = 0;  // as if the memory had run out
  uint32_t node = 2;
  testing::internal::CaptureStdout();
  // Stops at the first refusal, leaving node at the refused number. The bound of 60000 ends the
  // loop if no refusal comes and keeps node within 16 bits.
  while (node < 60000 && Add({2, 345, static_cast<uint16_t>(node), 0}, "Sysop " + std::to_string(node), 0,
                             100 * node)) {
    ++node;
  }
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  // Lifts the limit before the first ASSERT below, since a failed ASSERT leaves the test at once
  // and would skip this line.
  HashTab.GrowthsLeft = -1;

  ASSERT_LT(node, 60000u);
  EXPECT_EQ(out, "* Insufficient memory to process: Sysop " + std::to_string(node) + ", 2:345/" +
                     std::to_string(node) + ".0\n");
  // Nodes 1 to node - 1 were filed. The table, the descriptor and the sum of the bucket counts
  // must all agree on that number, so a refusal may not leave one of them a step ahead.
  EXPECT_EQ(HashTab.Filed.cEntries, node - 1);
  EXPECT_EQ(desc_.cNodes, node - 1);
  uint32_t cCounted = 0;
  for (uint16_t b = 0; b < HASH_SIZE; ++b) cCounted += HashTab.HashTable[b].count;
  EXPECT_EQ(cCounted, node - 1) << "the refused entry is not counted";
  for (uint32_t i = 0; i < HashTab.Filed.cEntries; ++i) {
    // Entry 0 is node 1 with offLine 100, entry 1 is node 2 with 200, and so on: the refusal
    // neither overwrote nor shifted an earlier entry.
    ASSERT_EQ(HashTab.Filed.entries[i].entry.addr.node, i + 1);
    ASSERT_EQ(HashTab.Filed.entries[i].entry.offLine, 100u * (i + 1));
  }
  // With memory back the same node is filed after the others.
  const std::string name = "Sysop " + std::to_string(node);
  EXPECT_TRUE(Add({2, 345, static_cast<uint16_t>(node), 0}, name, 0, 100 * node));
  EXPECT_EQ(HashTab.Filed.cEntries, node);
  const std::vector<NodeEntry> last = Entries(name.c_str());
  ASSERT_FALSE(last.empty());
  // The bucket may hold other names with the same hash, so only its last entry, the newest one, is
  // compared.
  EXPECT_EQ(last.back().addr.node, node);
}

// An empty table needs room for its very first entry, so here the refusal comes at once and
// everything must stay at zero.
TEST_F(NameHashTable, MemoryShortageOnTheFirstEntry) {
  HashTab.GrowthsLeft = 0;  // as if the memory had run out
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Add({2, 5020, 7, 1}, "Sysop Name"));
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "* Insufficient memory to process: Sysop Name, 2:5020/7.1\n");
  EXPECT_EQ(Bucket("Sysop Name").count, 0);
  EXPECT_EQ(HashTab.Filed.cEntries, 0u);
  EXPECT_EQ(desc_.cNodes, 0u);
}

TEST_F(NameHashTable, ANameFieldIsHashedWithItsUnderscoresAsBlanks) {
  const std::string field = "ann_smith";
  Parse.current = {2, 345, 6, 0};
  ASSERT_TRUE(AddNodeField(HashTab, &desc_, Parse.current, field.data(), field.size(), field.size(), 0, 1));
  Parse.current = {2, 345, 7, 0};
  // The underscore becomes a blank in first place, where it adds nothing to the hash; only the x
  // counts, as 88 * 1. The blank is also what is stored as the first character.
  ASSERT_TRUE(AddNodeField(HashTab, &desc_, Parse.current, "_x", 2, 2, 0, 2));
  ASSERT_EQ(Entries("ann smith").size(), 1u);
  const std::vector<NodeEntry> blank = Entries(" x");
  ASSERT_EQ(blank.size(), 1u);
  EXPECT_EQ(blank[0].chName, ' ');
  EXPECT_EQ(HashNameField(field.data(), field.size(), field.size(), HASH_SIZE), HashName("ann smith", HASH_SIZE));
  EXPECT_EQ(HashNameField("", 0, 0, HASH_SIZE), 0);
}

// Builds an index of the given nodelists (NODELIST lines) in a fresh run.
RunResult Build(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& files,
                const std::vector<std::string>& args) {
  std::string cfg = "NODEINDEX OUT.NDX\n";
  for (const auto& [name, text] : files) {
    dir.Write(name, text);
    // The order of files is the order of the NODELIST lines, and the tests rely on it: the first
    // file becomes descriptor 0 of the index.
    cfg += "NODELIST " + name + " 2\n";
  }
  dir.Write("ZEDUZUV.CFG", cfg);
  return RunZeduzuv(dir, args);
}

TEST(NameHashLimit, AFullBucketMissesTheNameAndTheNextFileStartsEmpty) {
  const uint16_t h = HashName("Twin Name", HASH_SIZE);
  // The two other names must not share the bucket of Twin Name, or they would take places in it
  // and the counts below would shift.
  ASSERT_NE(HashName("Zed Coord", HASH_SIZE), h);
  ASSERT_NE(HashName("Host Sysop", HASH_SIZE), h);

  std::string first = "Zone,2,Z,L,Zed_Coord\r\nHost,345,H,L,Host_Sysop\r\n";
  // 257 entries for a bucket that holds 255: nodes 256 and 257 are the two that must be reported
  // as missed.
  for (int node = 1; node <= 257; ++node) {
    first += ',';
    first += std::to_string(node) + ",S,L,Twin_Name,1-1\r\n";
  }
  const std::string second = "Zone,2,Z,L,Zed_Coord\r\n,1,S,L,Twin_Name\r\n";
  TempDir dir;
  const RunResult r = Build(dir, {{"A.TXT", first}, {"B.TXT", second}}, {"/F"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(CountOf(r.out, "* Name hash missed: "), 2u) << r.out;
  EXPECT_NE(r.out.find("* Name hash missed: Twin Name, 2:345/256.0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("* Name hash missed: Twin Name, 2:345/257.0\n"), std::string::npos) << r.out;

  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
  ASSERT_EQ(index.Descriptors().size(), 2u);
  // The Zone and Host lines are nodes too, hence the 2 beside the 255 twins.
  EXPECT_EQ(index.Descriptors().at(0).cNodes, 2u + 255u);
  EXPECT_EQ(IndexHashCounts(dir / "OUT.NDX", 0).at(h), 255);
  EXPECT_EQ(index.FindByName(0, "Twin Name", true).size(), 255u);
  EXPECT_EQ(index.FindByAddress(0, {2, 345, 255, 0}).size(), 1u);
  // A missed name is left out of the index altogether, so its node cannot be found by address
  // either.
  EXPECT_TRUE(index.FindByAddress(0, {2, 345, 256, 0}).empty());

  EXPECT_EQ(index.Descriptors().at(1).cNodes, 2u);
  // One entry, although the same bucket was full at the end of the first file: the counts start
  // again for each nodelist.
  EXPECT_EQ(IndexHashCounts(dir / "OUT.NDX", 1).at(h), 1);
  EXPECT_EQ(index.FindByName(1, "Twin Name", true).size(), 1u);
}

TEST(NameHashMemoryLine, VerboseRunsReportEachFilesEntries) {
  // Ten entries, nine of them in one bucket; then a file of three.
  std::string first = "Zone,2,Z,L,Zed_Coord\r\n";
  for (int node = 1; node <= 9; ++node) first += ',' + std::to_string(node) + ",S,L,Twin_Name\r\n";
  const std::string second = "Zone,2,Z,L,Zed_Coord\r\n,1,S,L,Ann_Smith\r\n,2,S,L,Bob\r\n";
  TempDir dir;
  const RunResult r = Build(dir, {{"A.TXT", first}, {"B.TXT", second}}, {"/F", "/V"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // Each entry counts as 14 bytes, however the entries are spread over buckets: 10 * 14 = 140 and
  // 3 * 14 = 42. Had the second file continued the first one's count, it would report 13 nodes.
  const size_t ten = r.out.find("Memory used  : 140 bytes, 10 nodes\n");
  const size_t three = r.out.find("Memory used  : 42 bytes, 3 nodes\n");
  ASSERT_NE(ten, std::string::npos) << r.out;
  ASSERT_NE(three, std::string::npos) << r.out;
  EXPECT_LT(ten, three);
  EXPECT_EQ(CountOf(r.out, "Memory used  :"), 2u);

  // Runs again on the same directory and configuration without /V, so the switch alone accounts
  // for the missing line.
  const RunResult quiet = RunZeduzuv(dir, {"/F"});
  EXPECT_EQ(quiet.out.find("Memory used"), std::string::npos);
}

}  // namespace
