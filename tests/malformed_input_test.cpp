// Malformed input of every kind must never crash, overrun or leak: random
// lines through the parsers in-process, and random nodelists and
// configurations through the program (this test build runs under the
// address and undefined-behaviour sanitizers, which end a faulty run).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "index/index_reader.h"
#include "compiler/line_parser.h"
#include "compiler/node_keys.h"
#include "compiler_run_fixture.h"
#include "e2e_harness.h"
#include "util/net_addr.h"
#include "util/path_ops.h"
#include "index_file_check.h"

namespace {

// Text made mostly of the characters that mean something to the parsers.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : rng_(seed) {}

  std::string Line(size_t maxLength) {
    static const char kMeaningful[] = ",,,,__:/.0123456789 \t\r;*?\\BbOoSsZzPpHh";
    std::uniform_int_distribution<size_t> length(0, maxLength);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> pick(0, sizeof kMeaningful - 2);
    std::string s;
    const size_t n = length(rng_);
    for (size_t i = 0; i < n; ++i) {
      const int k = kind(rng_);
      char ch = k < 7 ? kMeaningful[pick(rng_)] : static_cast<char>(byte(rng_));
      // A Ctrl-Z would end the data of a file early; callers add it on purpose.
      if (ch == 0x1A) ch = '_';
      s += ch;
    }
    return s;
  }

  // A line that starts like a nodelist line, so that the parser goes deep.
  std::string NodelistLine() {
    static const char* const kKeys[] = {"", "", "", "Zone", "Region", "Host", "Hub", "Hold",
                                        "Down", "Pvt", "Point", "Boss", "zonk", "BOSS"};
    std::uniform_int_distribution<size_t> key(0, std::size(kKeys) - 1);
    return std::string(kKeys[key(rng_)]) + "," + Line(300);
  }

  uint32_t Number(uint32_t below) { return std::uniform_int_distribution<uint32_t>(0, below - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

// Random lines through the scan of a list in this process.
class MalformedLines : public CompilerRunTest {};

TEST_F(MalformedLines, TheLineParserTakesAnyLine) {
  NoiseSource noise(20261216);
  desc_.wDefZone = 2;
  for (const bool fPointlist : {false, true}) {
    std::string text;
    for (int i = 0; i < 10000; ++i) {
      text += noise.NodelistLine();
      text += noise.Number(2) == 0 ? "\n" : "\r\n";
    }
    Scan(text, fPointlist);  // unknown keywords and full buckets are reported
    uint32_t filed = 0;
    for (uint16_t b = 0; b < HashTab.HashSize; ++b) filed += HashTab.HashTable[b].count;
    EXPECT_EQ(filed, desc_.cNodes) << (fPointlist ? "pointlist" : "nodelist");
  }
}

TEST(MalformedText, AddressesAndPathsTakeAnyText) {
  NoiseSource noise(7);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = noise.Line(300);
    NetAddr addr = {static_cast<uint16_t>(noise.Number(65536)), static_cast<uint16_t>(noise.Number(65536)),
                    static_cast<uint16_t>(noise.Number(65536)), static_cast<uint16_t>(noise.Number(65536))};
    const char* end = ParseNetAddr(&addr, text.c_str());
    if (end != nullptr) {
      EXPECT_GE(end, text.c_str());
      EXPECT_LE(end, text.c_str() + text.size());
    }

    char szDrive[PATH_DRIVE_SIZE], szDir[PATH_COMPONENT_SIZE], szName[PATH_COMPONENT_SIZE],
        szExt[PATH_COMPONENT_SIZE];
    SplitPath(text.c_str(), szDrive, szDir, szName, szExt);
    // A path buffer holds 259 characters; the default extension needs room after them.
    char szPath[2 * PATH_SIZE] = {};
    std::memcpy(szPath, text.c_str(), std::min<size_t>(text.size(), PATH_SIZE - 1));
    AddDefaultExt(szPath, ".NDX");
    EXPECT_LT(std::strlen(szPath), sizeof szPath);
  }
}

// Nodelists of random lines compile into an index whose layout holds, and
// every entry can be found again by its address.
TEST(MalformedFiles, RandomNodelistsCompileIntoSoundIndexes) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    NoiseSource noise(seed);
    std::string text;
    for (int i = 0; i < 3000; ++i) {
      text += noise.Number(4) == 0 ? noise.Line(600) : noise.NodelistLine();
      text += noise.Number(3) == 0 ? "\n" : "\r\n";
    }
    if (seed % 2 == 0) {
      text += '\x1A';
      text += noise.Line(200);
    }
    TempDir dir;
    dir.Write("NL.TXT", text);
    dir.Write("PL.TXT", text);
    dir.Write("ZEDUZUV.CFG", "NODEINDEX IDX\nNODELIST NL.TXT 2\nPOINTLIST PL.TXT 3\n");
    const RunResult r = RunZeduzuv(dir, {"/F"});
    ASSERT_EQ(r.exitCode, 0) << "seed " << seed << "\n" << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;

    IndexReader index;
    ASSERT_TRUE(index.Open(dir / "IDX.NDX")) << index.Error();
    ASSERT_EQ(index.Descriptors().size(), 2u);
    EXPECT_GT(index.Descriptors()[0].cNodes, 1000u);  // the noise reached the filing
    const std::vector<std::string> faults = CheckIndexFile(dir / "IDX.NDX");
    EXPECT_TRUE(faults.empty()) << "seed " << seed << ": " << faults.front();
    for (size_t d = 0; d < index.Descriptors().size(); ++d) {
      for (const NodeEntry& e : IndexNodeIndex(dir / "IDX.NDX", d)) {
        EXPECT_FALSE(index.FindByAddress(d, e.addr).empty());
      }
    }
  }
}

// A configuration of random lines ends the run cleanly, whatever it says.
TEST(MalformedFiles, RandomConfigurationsEndCleanly) {
  static const char* const kKeys[] = {"LOGFILE ", "DEBUG ", "NODEINDEX ", "NODELIST ", "POINTLIST ",
                                      "INCLUDEZONE ", "EXCLUDEZONES ", "", ";", "%"};
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    NoiseSource noise(seed * 977);
    std::string text = "NODEINDEX IDX\n";
    for (int i = 0; i < 6; ++i) {
      text += kKeys[noise.Number(std::size(kKeys))] + noise.Line(280);
      text += noise.Number(2) == 0 ? "\n" : "\r\n";
    }
    TempDir dir;
    dir.Write("NL.TXT", "Zone,2,Z,Somewhere,Sysop_Name\r\n");
    dir.Write("ZEDUZUV.CFG", text);
    const RunResult r = RunZeduzuv(dir, {"/F"});
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << "seed " << seed << ": exit " << r.exitCode;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  }
}

}  // namespace
