// The section writer: the hash-count table, the node index and the address
// index of each nodelist, their offsets, the merge order, the console lines
// and the write errors. Every case compiles with the real program and reads
// the index back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "index/index_reader.h"
#include "index/sysop_name.h"
#include "compiler/name_hash.h"
#include "e2e_harness.h"
#include "index_file_check.h"

namespace {

// cfgLine must name the same file as name, since WriteFiles copies it unchanged. A number at its
// end is the default zone for lines before the first Zone line.
struct NodelistFile {
  std::string name;
  std::string cfgLine;  // the NODELIST line for it
  std::string text;
};

// Writes the nodelists and a configuration whose index is OUT.NDX.
void WriteFiles(const TempDir& dir, const std::vector<NodelistFile>& files) {
  std::string cfg = "NODEINDEX OUT.NDX\n";
  for (const NodelistFile& f : files) {
    dir.Write(f.name, f.text);
    cfg += f.cfgLine + "\n";
  }
  dir.Write("ZEDUZUV.CFG", cfg);
}

RunResult Build(const TempDir& dir, const std::vector<NodelistFile>& files,
                const std::vector<std::string>& args = {"/F"}) {
  WriteFiles(dir, files);
  return RunZeduzuv(dir, args);
}

// A sysop name, "Sysop " and up to four letters, whose hash is the given bucket.
std::string NameInBucket(uint16_t bucket) {
  // Tries the shorter names first, 26 of one letter, then 676 of two, up to 456976 of four. The
  // index i is written in base 26 with its lowest digit first: with two letters, i = 27 gives
  // "Sysop BB" and i = 1 gives "Sysop BA". An empty result means that no name tried falls into the
  // bucket.
  for (uint32_t cLetters = 1, cNames = 26; cLetters <= 4; ++cLetters, cNames *= 26) {
    for (uint32_t i = 0; i < cNames; ++i) {
      std::string name = "Sysop ";
      for (uint32_t v = i, k = 0; k < cLetters; ++k, v /= 26) {
        name += static_cast<char>('A' + v % 26);
      }
      if (HashName(name.c_str(), HASH_SIZE) == bucket) return name;
    }
  }
  return std::string();
}

// A nodelist of n entries (a Zone line and n - 1 nodes) whose names spread
// over the buckets.
std::string NodelistOf(uint32_t n) {
  // A comment line makes a file that is not empty but has no entry, a different case from a file
  // of no bytes.
  if (n == 0) return ";A nothing to index\r\n";
  std::string text = "Zone,1,Zone_One,Somewhere,Zed_Coord,1-1,300,CM\r\n";
  for (uint32_t i = 1; i < n; ++i) {
    std::string name = "Sysop_";
    for (uint32_t v = i, k = 0; k < 4; ++k, v /= 26) name += static_cast<char>('a' + v % 26);
    text += ',';
    text += std::to_string(i);
    text += ",System,Town," + name + ",1-1,300,CM\r\n";
  }
  return text;
}

// Hashes the sysop name of each line and returns the count of the fullest bucket. Each line must
// end in \r\n, as NodelistOf writes it: the position of the line feed is used unchecked, and the -
// 1 drops the carriage return.
uint32_t LargestBucket(const std::string& text) {
  std::vector<uint32_t> counts(HASH_SIZE, 0);
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string name = SysopNameOfLine(text.substr(start, end - start - 1));
    ++counts[HashName(name.c_str(), HASH_SIZE)];
    start = end + 1;
  }
  uint32_t largest = 0;
  for (uint32_t c : counts) largest = std::max(largest, c);
  return largest;
}

TEST(SectionWriter, FileSizeAndOffsetsFollowTheEntryCount) {
  for (uint32_t n : {0u, 1u, 2u, 7u, 1000u}) {
    SCOPED_TRACE("entries " + std::to_string(n));
    TempDir dir;
    const RunResult r = Build(dir, {{"NL.TXT", "NODELIST NL.TXT 1", NodelistOf(n)}});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    IndexReader index;
    ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
    EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
    // The 78 bytes of header, 286 of descriptor and 1024 of hash counts are fixed; each entry adds
    // 14 bytes to the node index and 4 to the address index. For 7 entries the file is 1388 + 126
    // = 1514 bytes, and the address index starts at 1388 + 98 = 1486.
    EXPECT_EQ(std::filesystem::file_size(dir / "OUT.NDX"), 78u + 286u + 1024u + 18u * n);
    const NodelistDesc& d = index.Descriptors().at(0);
    EXPECT_EQ(d.cNodes, n);
    EXPECT_EQ(d.cHashSize, 1024);
    EXPECT_EQ(d.offHashCount, 364u);
    EXPECT_EQ(d.offNodeIndex, 364u + 1024u);
    EXPECT_EQ(d.offAddrIndex, 364u + 1024u + 14u * n);
  }
}

TEST(SectionWriter, AnEmptyFileStillGetsItsHashCountTable) {
  TempDir dir;
  const RunResult r = Build(dir, {{"A.TXT", "NODELIST A.TXT 1", NodelistOf(3)},
                                  {"EMPTY.TXT", "NODELIST EMPTY.TXT 1", ""},
                                  {"C.TXT", "NODELIST C.TXT 1", NodelistOf(0)},
                                  {"D.TXT", "NODELIST D.TXT 1", NodelistOf(5)}});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
  // Four descriptors and four tables are there whatever the lists hold, with 3 + 0 + 0 + 5 = 8
  // entries: 78 + 1144 + 4096 + 144 = 5462 bytes.
  EXPECT_EQ(std::filesystem::file_size(dir / "OUT.NDX"), 78u + 4 * 286u + 4 * 1024u + 18u * 8);
  for (size_t k : {1u, 2u}) {
    const NodelistDesc& d = index.Descriptors().at(k);
    EXPECT_EQ(d.cNodes, 0u);
    EXPECT_EQ(IndexHashCounts(dir / "OUT.NDX", k), std::vector<uint8_t>(1024, 0));
    EXPECT_EQ(d.offNodeIndex, d.offHashCount + 1024);
    EXPECT_EQ(d.offAddrIndex, d.offHashCount + 1024);
  }
}

// The node index is grouped by bucket, while the address index is sorted by address across the
// buckets. The Boss line gives the zone, net and node for the lines after it but no entry of its
// own, so three entries come of four lines.
TEST(SectionWriter, MergeGivesTheAddressIndexOfTheBuckets) {
  const std::string in3 = NameInBucket(3);
  const std::string in9 = NameInBucket(9);
  ASSERT_FALSE(in3.empty());
  ASSERT_FALSE(in9.empty());
  // Bucket 3 gets 1:1/1 and 1:1/2, bucket 9 gets 1:1/1.5.
  const std::string text =
      "Boss,1:1/1\r\nHub,1,S,L," + in3 + "\r\nPoint,5,S,L," + in9 + "\r\nHub,2,S,L," + in3 + "\r\n";
  TempDir dir;
  ASSERT_EQ(Build(dir, {{"NL.TXT", "NODELIST NL.TXT 1", text}}).exitCode, 0);
  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});

  std::vector<uint8_t> counts(1024, 0);
  counts[3] = 2;
  counts[9] = 1;
  EXPECT_EQ(IndexHashCounts(dir / "OUT.NDX", 0), counts);
  const std::vector<NodeEntry> nodes = IndexNodeIndex(dir / "OUT.NDX", 0);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].addr.node, 1);
  EXPECT_EQ(nodes[1].addr.node, 2);
  EXPECT_EQ(nodes[2].addr.point, 5);
  // The values are byte offsets into the node index, 14 per entry: 1:1/1 is at 0, 1:1/2 at 14 and
  // 1:1/1.5 at 28. The merge takes 1:1/1 from bucket 3, then 1:1/1.5 from bucket 9, then 1:1/2
  // from bucket 3.
  EXPECT_EQ(IndexAddressIndex(dir / "OUT.NDX", 0), (std::vector<uint32_t>{0, 28, 14}));
}

// The reader's layout check, on a sound index (the 3/9 example) with one
// fault put in at a time.
TEST(SectionWriter, TheReaderNamesEachFaultOfALayout) {
  const std::string in3 = NameInBucket(3);
  const std::string in9 = NameInBucket(9);
  const std::string text =
      "Boss,1:1/1\r\nHub,1,S,L," + in3 + "\r\nPoint,5,S,L," + in9 + "\r\nHub,2,S,L," + in3 + "\r\n";
  TempDir dir;
  ASSERT_EQ(Build(dir, {{"NL.TXT", "NODELIST NL.TXT 1", text}}).exitCode, 0);
  const std::string sound = dir.Read("OUT.NDX");
  ASSERT_EQ(sound.size(), 1388u + 3 * 18);
  const size_t nodeIndex = 1388, addrIndex = 1388 + 3 * 14;

  struct Row {
    const char* fault;
    void (*damage)(std::string&, size_t nodeIndex, size_t addrIndex);
    const char* expected;
  };
  // Numbers in the file are little-endian, so changing one byte gives an exact wrong value:
  // version 0x2B00 becomes 0x2C00, offset 364 becomes 365, and counts 2 and 1 become 3 and 1. The
  // sound address index is 0, 28, 14; swapping gives 28, 0, 14, and clearing the byte at a + 8
  // gives 0, 28, 0, which loses entry 1. The value 15 is no multiple of 14.
  const Row rows[] = {
      {"magic", [](std::string& f, size_t, size_t) { f[2] = 'X'; }, "magic is not ZYLN"},
      {"version", [](std::string& f, size_t, size_t) { f[7] = 0x2C; },
       "version is 11264, not 11008"},
      {"offset of the hash-count table", [](std::string& f, size_t, size_t) { ++f[78 + 274]; },
       "hash-count table at 365, expected 364"},
      {"a count", [](std::string& f, size_t, size_t) { f[364 + 3] = 3; },
       "hash counts add up to 4, not 3"},
      {"two values swapped",
       [](std::string& f, size_t, size_t a) { std::swap_ranges(&f[a], &f[a + 4], &f[a + 4]); },
       "address index value 1 (1:1/1.0 at 0) comes after 1:1/1.5 at 28"},
      {"an entry twice", [](std::string& f, size_t, size_t a) { f[a + 8] = 0; },
       "entry 1 (1:1/2.0) is in the address index 0 times"},
      {"a value between entries", [](std::string& f, size_t, size_t a) { f[a + 4] = 15; },
       "address index value 1 is 15, not an entry of the node index"},
      {"a byte after the end", [](std::string& f, size_t, size_t) { f += '\0'; },
       "the file is 1443 bytes, the index ends at 1442"},
      {"a bucket out of order",
       [](std::string& f, size_t n, size_t) { std::swap_ranges(&f[n], &f[n + 14], &f[n + 14]); },
       "bucket 3 has 1:1/1.0 after 1:1/2.0"},
  };
  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    std::string damaged = sound;
    row.damage(damaged, nodeIndex, addrIndex);
    dir.Write("BAD.NDX", damaged);
    IndexReader bad;
    ASSERT_TRUE(bad.Open(dir / "BAD.NDX")) << bad.Error();
    const std::vector<std::string> faults = CheckIndexFile(dir / "BAD.NDX");
    // One fault can bring others with it: clearing the third value both loses entry 1 and repeats
    // entry 0. So it is enough that one message contains the expected text.
    const bool fNamed = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
      return f.find(row.expected) != std::string::npos;
    });
    EXPECT_TRUE(fNamed) << ::testing::PrintToString(faults);
  }

  dir.Write("SHORT.NDX", sound.substr(0, 77));
  IndexReader shortFile;
  EXPECT_FALSE(shortFile.Open(dir / "SHORT.NDX"));
  EXPECT_FALSE(shortFile.Error().empty());
  EXPECT_TRUE(index.FindByAddress(0, {1, 1, 3, 0}).empty());
  EXPECT_TRUE(index.FindByName(0, "Nobody Here", false).empty());
}

// The node index goes by bucket, so the names of buckets 3, 9 and 1000 stand at 0, 14 and 28
// whatever their order in the nodelist. For equal addresses the address index keeps that order,
// that is, rising offsets.
TEST(SectionWriter, EqualAddressesComeInBucketOrder) {
  const std::string in3 = NameInBucket(3);
  const std::string in9 = NameInBucket(9);
  const std::string in1000 = NameInBucket(1000);
  ASSERT_FALSE(in3.empty() || in9.empty() || in1000.empty());
  // All at 1:1/1, in the file in the opposite order of their buckets.
  const std::string text = "Boss,1:1/1\r\nHub,1,S,L," + in1000 + "\r\nHub,1,S,L," + in9 +
                           "\r\nHub,1,S,L," + in3 + "\r\n";
  TempDir dir;
  ASSERT_EQ(Build(dir, {{"NL.TXT", "NODELIST NL.TXT 1", text}}).exitCode, 0);
  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
  EXPECT_EQ(IndexAddressIndex(dir / "OUT.NDX", 0), (std::vector<uint32_t>{0, 14, 28}));

  const std::vector<IndexedNode> found = index.FindByAddress(0, {1, 1, 1, 0});
  ASSERT_EQ(found.size(), 3u);
  std::string line;
  // offLine leads back to the line in the nodelist itself, which tells the three entries apart
  // where their addresses cannot.
  ASSERT_TRUE(index.ReadLine(0, found[0].entry.offLine, &line));
  EXPECT_EQ(SysopNameOfLine(line), in3);
  ASSERT_TRUE(index.ReadLine(0, found[2].entry.offLine, &line));
  EXPECT_EQ(SysopNameOfLine(line), in1000);

  // The reader holds equal addresses to that order.
  std::string damaged = dir.Read("OUT.NDX");
  const size_t addrIndex = index.Descriptors().at(0).offAddrIndex;
  // The values become 14, 0, 28. The addresses are still in order and only the offsets fall, so
  // this fault is caught by the rule for ties.
  std::swap_ranges(&damaged[addrIndex], &damaged[addrIndex + 4], &damaged[addrIndex + 4]);
  dir.Write("BAD.NDX", damaged);
  IndexReader bad;
  ASSERT_TRUE(bad.Open(dir / "BAD.NDX")) << bad.Error();
  EXPECT_EQ(CheckIndexFile(dir / "BAD.NDX"), std::vector<std::string>{
                                   "descriptor 0: address index value 1 (1:1/1.0 at 0) comes after "
                                   "1:1/1.0 at 14"});
}

TEST(SectionWriter, ZoneZeroEntriesSortFirstAndAreReported) {
  // Without a default zone the lines before the Zone line are in zone 0.
  const std::string zoneless =
      "Host,5,H,L,Host_Five\r\n,1,S,L,Node_One\r\nZone,1,Z,L,Zed\r\n,3,S,L,Node_Three\r\n";
  TempDir dir;
  const RunResult r = Build(dir, {{"NL.TXT", "NODELIST NL.TXT", zoneless}});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(CountOf(r.out, "Invalid zone: "), 2u) << r.out;
  const size_t first = r.out.find("Invalid zone: 0:5/0.0\t\t\t\n");
  const size_t second = r.out.find("Invalid zone: 0:5/1.0\t\t\t\n");
  ASSERT_NE(first, std::string::npos) << r.out;
  ASSERT_NE(second, std::string::npos) << r.out;
  EXPECT_LT(first, second);

  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
  const std::vector<NodeEntry> nodes = IndexNodeIndex(dir / "OUT.NDX", 0);
  const std::vector<uint32_t> values = IndexAddressIndex(dir / "OUT.NDX", 0);
  ASSERT_EQ(values.size(), 4u);
  // Zone 0 comes first although its net 5 is higher than net 1. The Zone line also sets the net to
  // 1, which puts the last node at 1:1/3.
  const NetAddr want[] = {{0, 5, 0, 0}, {0, 5, 1, 0}, {1, 1, 0, 0}, {1, 1, 3, 0}};
  for (size_t i = 0; i < 4; ++i) {
    const NetAddr& got = nodes.at(values[i] / 14).addr;
    EXPECT_EQ(CompareNetAddr(&got, &want[i]), 0) << "value " << i;
  }
}

TEST(SectionWriter, ConsoleLinesOfEachMode) {
  struct Row {
    std::vector<std::string> args;
    uint32_t entries;
    std::string expected;
  };
  // Each expected text must occur in one piece, so nothing else may be printed between its parts.
  // In the last row ticks 1 and 2 are the lines and 3 and 4 the entries; every second one acts, so
  // a single line feed follows the second address.
  const Row rows[] = {
      {{"/F"}, 2, "Sorting nodes...\rWriting index...\rUpdating file: "},
      {{"/F", "/D", "/Y0"}, 5, "Sorting nodes...\rWriting index...\r\n\nUpdating file: "},
      // Ticks 1 to 5 are the lines, 6 to 10 the entries; every second one acts.
      {{"/F", "/D", "/Y1"}, 5, "..\nSorting nodes...\rWriting index...\r\n...\nUpdating file: "},
      {{"/F", "/V"}, 2, "Writing index...\r\n1:1/0.0\t\t\t\r1:1/1.0\t\t\t\r\t\t\t\t\t\t\t\r"},
      // Verbose and debug: the entries' ticks print line feeds.
      {{"/F", "/V", "/D", "/Y1"},
       2,
       "Writing index...\r\n1:1/0.0\t\t\t\r1:1/1.0\t\t\t\r\n\t\t\t\t\t\t\t\r"},
  };
  for (const Row& row : rows) {
    std::string args;
    for (const std::string& a : row.args) args += a + " ";
    SCOPED_TRACE(args);
    TempDir dir;
    const RunResult r =
        Build(dir, {{"NL.TXT", "NODELIST NL.TXT 1", NodelistOf(row.entries)}}, row.args);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find(row.expected), std::string::npos) << r.out;
  }
}

TEST(SectionWriter, WriteErrorsEndTheRun) {
  ONLY_ON_POSIX("a limit on the size of written files is a POSIX resource limit");
  // The index is written through a buffer, so a write fails where the
  // buffer is flushed past the limit. The limits are chosen so that, for any
  // buffer size that is a power of two from 1 KiB to 256 KiB, the first
  // flush past the limit falls inside the section named.
  struct Row {
    std::vector<uint32_t> entries;  // of each nodelist
    uint64_t limit;
    const char* section;
  };
  // The 255 KiB limit is 261120. The second table begins at 650 + 1024 + 18 * 14443 = 261648,
  // where 650 is the header and two descriptors. Byte 262144 is a multiple of each of those buffer
  // sizes and lies inside the table, so the flush that ends there is the first to cross the limit.
  // In the first row that flush ends between 66560 and 262144, depending on the buffer.
  const Row rows[] = {
      // Node index from 2412 to 282412.
      {{20000}, 64 * 1024, "node index"},
      // Node index up to 464412, address index from there to 596412.
      {{33000}, 480 * 1024, "addr index"},
      // The second file's hash-count table from 261648 to 262672.
      {{14443, 10}, 255 * 1024, "hash table"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.section);
    TempDir dir;
    std::vector<NodelistFile> files;
    for (size_t k = 0; k < row.entries.size(); ++k) {
      const std::string name = "NL" + std::to_string(k) + ".TXT";
      files.push_back({name, "NODELIST " + name + " 1", NodelistOf(row.entries[k])});
      // A hash count is one byte. A bucket of more than 255 names could not be counted in full,
      // and the offsets on which the limits rest would no longer hold.
      ASSERT_LE(LargestBucket(files.back().text), 255u);
    }
    WriteFiles(dir, files);

    RunResult r;
    {
      // The limit is set after the nodelists are written and is meant just for the run, which
      // inherits it as a child process.
      FileSizeLimit limit(row.limit);
      ASSERT_TRUE(limit.Ok());
      r = RunZeduzuv(dir, {"/F"});
    }
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(CountOf(r.out, "\a!"), 1u) << r.out;
    const size_t at = r.out.find("\a! Can't write: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // Takes the message with its line feed. Without one, find gives npos, npos + 1 wraps to 0 and
    // the length to a huge value, so substr takes the rest of the output.
    const std::string message = r.out.substr(at, r.out.find('\n', at) + 1 - at);
    EXPECT_NE(message.find("OUT.NDX (" + std::string(row.section) + ")\n"), std::string::npos)
        << message;
    EXPECT_EQ(r.out.find("Updating file"), std::string::npos);
    // The header was never written: the next run rebuilds.
    const std::string written = dir.Read("OUT.NDX");
    ASSERT_GE(written.size(), 78u);
    EXPECT_EQ(written.substr(0, 78), std::string(78, '\0'));
  }
}

}  // namespace
