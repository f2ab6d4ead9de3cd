// The nodelist line parser: keywords, the address that each line leads to,
// Boss sections, zone filters, skipped lines, line numbers and offsets. Most
// cases compile a small nodelist with the real program and read the index
// back; a few scan one in this process and look at the state it leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "index/index_reader.h"
#include "index/sysop_name.h"
#include "compiler/line_parser.h"
#include "compiler/name_hash.h"
#include "compiler/node_keys.h"
#include "driver/run_state.h"
#include "util/progress.h"
#include "util/run_mode.h"
#include "compiler_run_fixture.h"
#include "e2e_harness.h"
#include "index_file_check.h"
#include "bucket_entries.h"

namespace {

// A DOS text file: every line ends in CR LF.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Lf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Byte offset of the first character of every line (index 0 is line 1).
std::vector<uint32_t> LineStarts(const std::string& text) {
  std::vector<uint32_t> starts = {0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts.push_back(static_cast<uint32_t>(i + 1));
  }
  return starts;
}

std::string AddrText(const NetAddr& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) + "." +
         std::to_string(a.point);
}

// Writes NL.TXT and a configuration whose index is OUT.NDX, and forces a build.
RunResult Build(const TempDir& dir, const std::string& cfgLines, const std::string& text,
                std::vector<std::string> args = {"/F"}) {
  dir.Write("NL.TXT", text);
  dir.Write("ZEDUZUV.CFG", "NODEINDEX OUT.NDX\n" + cfgLines);
  return RunZeduzuv(dir, args);
}

// The entries of descriptor k in the order of its address index.
std::vector<NodeEntry> InAddressOrder(const std::string& indexPath, size_t k) {
  const std::vector<NodeEntry> nodes = IndexNodeIndex(indexPath, k);
  std::vector<NodeEntry> ordered;
  for (uint32_t value : IndexAddressIndex(indexPath, k)) ordered.push_back(nodes.at(value / NODE_ENTRY_SIZE));
  return ordered;
}

struct Expected {
  NetAddr addr;
  uint8_t bType;
  int line;  // 1-based line of the file that defined the entry
};

struct ParserCase {
  const char* title;
  std::string cfg;  // the NODELIST or POINTLIST line for NL.TXT, zone filters
  std::string text;
  std::vector<Expected> entries;      // in address order
  std::vector<std::string> messages;  // every "!" message, in order
};

const std::string kTail = ",Town,Sysop_Name,-Unpublished-,300,CM";

const ParserCase kParserCases[] = {
    {"nodelist with every kind of line",
     "NODELIST NL.TXT 2\n",
     Crlf({"zone,2,Europe,Somewhere,Zed_Coord,1-1,300,CM", "REGION,24,Germany" + kTail,
           "Host,345,Net_345" + kTail, ",1,Node_One" + kTail, "Hub,100,Hub_100" + kTail,
           "Pvt,7,Private" + kTail, "Point,3,Point_Three" + kTail}),
     {{{2, 2, 0, 0}, 0x01, 1},
      {{2, 24, 0, 0}, 0x02, 2},
      {{2, 345, 0, 0}, 0x04, 3},
      {{2, 345, 1, 0}, 0x00, 4},
      {{2, 345, 7, 0}, 0x40, 6},
      {{2, 345, 7, 3}, 0x80, 7},
      {{2, 345, 100, 0}, 0x08, 5}},
     {}},
    {"numbers read as atoi reads them, kept to 16 bits",
     "NODELIST NL.TXT 2\n",
     Crlf({"Zone,2,Z" + kTail, "Host,345,H" + kTail, ",65537,A" + kTail, ",0012,B" + kTail,
           ",12345678,C" + kTail, ",123456789,D" + kTail, ",7a,E" + kTail, ",_9,F" + kTail, ",8/,G" + kTail,
           ",4:,H" + kTail, ",5\xE9,I" + kTail, ",99999,J" + kTail}),
     {{{2, 2, 0, 0}, 0x01, 1},
      {{2, 345, 0, 0}, 0x04, 2},
      {{2, 345, 1, 0}, 0x00, 3},
      {{2, 345, 4, 0}, 0x00, 10},
      {{2, 345, 5, 0}, 0x00, 11},
      {{2, 345, 7, 0}, 0x00, 7},
      {{2, 345, 8, 0}, 0x00, 9},
      {{2, 345, 9, 0}, 0x00, 8},
      {{2, 345, 12, 0}, 0x00, 4},
      {{2, 345, 24910, 0}, 0x00, 5},
      {{2, 345, 34463, 0}, 0x00, 12},
      {{2, 345, 52501, 0}, 0x00, 6}},
     {}},
    {"Boss pointlist",
     "POINTLIST NL.TXT 2\n",
     Crlf({"Boss,2:345/67", ",1,Point_1" + kTail, ",2,Point_2" + kTail, "Boss,345/68",
           ",1,Point_1" + kTail}),
     {{{2, 345, 67, 1}, 0x80, 2}, {{2, 345, 67, 2}, 0x80, 3}, {{2, 345, 68, 1}, 0x80, 5}},
     {}},
    {"a Boss without a zone takes the default zone, not the last one",
     "POINTLIST NL.TXT 2\n",
     Crlf({"Boss,3:100/5", ",1,P" + kTail, "boss,345/68", ",1,P" + kTail}),
     {{{2, 345, 68, 1}, 0x80, 4}, {{3, 100, 5, 1}, 0x80, 2}},
     {}},
    {"Hold after Boss in a pointlist is a node line",
     "POINTLIST NL.TXT 2\n",
     Crlf(
         {"Boss,2:345/67", ",1,P" + kTail, "Hold,70,Held" + kTail, ",1,P" + kTail, ",2,P" + kTail}),
     {{{2, 345, 67, 1}, 0x80, 2}, {{2, 345, 70, 1}, 0x80, 4}, {{2, 345, 70, 2}, 0x80, 5}},
     {}},
    {"a pointlist indexes only its points",
     "POINTLIST NL.TXT 2\n",
     Crlf({"Zone,3,Z" + kTail, "Region,30,R" + kTail, "Host,400,H" + kTail, ",5,N" + kTail,
           "Point,1,P" + kTail, "Hub,6,Hub" + kTail}),
     {{{3, 400, 5, 1}, 0x80, 5}},
     {}},
    {"an empty keyword after Boss in a nodelist is a point until a Host line",
     "NODELIST NL.TXT 2\n",
     Crlf({"Zone,2,Z" + kTail, "Host,345,H" + kTail, ",1,N" + kTail, "Boss,2:345/1", ",5,P" + kTail,
           "Host,346,H" + kTail, ",2,N" + kTail}),
     {{{2, 2, 0, 0}, 0x01, 1},
      {{2, 345, 0, 0}, 0x04, 2},
      {{2, 345, 1, 0}, 0x00, 3},
      {{2, 345, 1, 5}, 0x80, 5},
      {{2, 346, 0, 0}, 0x04, 6},
      {{2, 346, 2, 0}, 0x00, 7}},
     {}},
    {"an invalid Boss address keeps what it wrote and the boss flag",
     "POINTLIST NL.TXT 2\n",
     Crlf({"Boss,2:345/67", ",1,P" + kTail, "Boss,3:345", ",2,P" + kTail}),
     {{{2, 345, 67, 1}, 0x80, 2}, {{3, 345, 67, 2}, 0x80, 4}},
     {"! Invalid boss address in line 3\n"}},
    {"include list: other zones still move the address",
     "NODELIST NL.TXT 2\nIncludeZone 2\n",
     Crlf({"Zone,1,Z" + kTail, "Host,100,H" + kTail, ",1,N" + kTail, "Zone,2,Z" + kTail,
           "Host,200,H" + kTail, ",1,N" + kTail, "Zone,3,Z" + kTail, ",5,N" + kTail}),
     {{{2, 2, 0, 0}, 0x01, 4}, {{2, 200, 0, 0}, 0x04, 5}, {{2, 200, 1, 0}, 0x00, 6}},
     {}},
    {"exclude list without include list",
     "NODELIST NL.TXT 2\nExcludeZone 1\n",
     Crlf({"Zone,1,Z" + kTail, "Host,100,H" + kTail, ",1,N" + kTail, "Zone,2,Z" + kTail,
           "Host,200,H" + kTail, ",1,N" + kTail, "Zone,3,Z" + kTail, ",5,N" + kTail}),
     {{{2, 2, 0, 0}, 0x01, 4},
      {{2, 200, 0, 0}, 0x04, 5},
      {{2, 200, 1, 0}, 0x00, 6},
      {{3, 3, 0, 0}, 0x01, 7},
      {{3, 3, 5, 0}, 0x00, 8}},
     {}},
    {"with both lists the exclude list is ignored",
     "NODELIST NL.TXT 2\nIncludeZone 3\nExcludeZone 3\n",
     Crlf({"Zone,1,Z" + kTail, "Host,100,H" + kTail, ",1,N" + kTail, "Zone,2,Z" + kTail,
           "Host,200,H" + kTail, ",1,N" + kTail, "Zone,3,Z" + kTail, ",5,N" + kTail}),
     {{{3, 3, 0, 0}, 0x01, 7}, {{3, 3, 5, 0}, 0x00, 8}},
     {}},
    {"unknown keyword: line number counts comments and empty lines",
     "NODELIST NL.TXT 2\n",
     Lf({"Zone,2,Z" + kTail, ";A a comment", "", ";S another", "Zonk,7,Bad" + kTail,
         ",3,N" + kTail}),
     {{{2, 2, 0, 0}, 0x01, 1}, {{2, 2, 3, 0}, 0x00, 6}},
     {"! Unknown node type in line 5\n"}},
    {"number fields as atoi reads them",
     "NODELIST NL.TXT 2\n",
     Crlf({"Zone,2,Z" + kTail, "Host,345,H" + kTail, ",12abc,N" + kTail, "Region,,R" + kTail}),
     {{{2, 0, 0, 0}, 0x02, 4},
      {{2, 2, 0, 0}, 0x01, 1},
      {{2, 345, 0, 0}, 0x04, 2},
      {{2, 345, 12, 0}, 0x00, 3}},
     {}},
    {"a blank-led line is skipped, a tab-led one is not",
     "NODELIST NL.TXT 2\n",
     Crlf({"Zone,2,Z" + kTail, " Zone,3,Z" + kTail, "\tZone,4,Z" + kTail, ",1,N" + kTail}),
     {{{2, 2, 0, 0}, 0x01, 1}, {{2, 2, 1, 0}, 0x00, 4}},
     {"! Unknown node type in line 3\n"}},
    {"nothing after a Ctrl-Z is read",
     "NODELIST NL.TXT 2\n",
     Crlf({"Zone,2,Z" + kTail, ",1,N" + kTail, "\x1a,2,N" + kTail, ",3,N" + kTail}),
     {{{2, 2, 0, 0}, 0x01, 1}, {{2, 2, 1, 0}, 0x00, 2}},
     {}},
};

void PrintTo(const ParserCase& c, std::ostream* os) { *os << c.title; }

class ParserCases : public ::testing::TestWithParam<ParserCase> {};

TEST_P(ParserCases, FilesExactlyTheExpectedEntries) {
  const ParserCase& c = GetParam();
  TempDir dir;
  const RunResult r = Build(dir, c.cfg, c.text);
  ASSERT_EQ(r.exitCode, 0) << r.out;

  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
  ASSERT_EQ(index.Descriptors().size(), 1u);

  const std::vector<uint32_t> starts = LineStarts(c.text);
  const std::vector<NodeEntry> got = InAddressOrder(dir / "OUT.NDX", 0);
  ASSERT_EQ(got.size(), c.entries.size()) << r.out;
  for (size_t i = 0; i < got.size(); ++i) {
    const Expected& want = c.entries[i];
    SCOPED_TRACE("entry " + std::to_string(i) + " " + AddrText(want.addr));
    EXPECT_EQ(AddrText(got[i].addr), AddrText(want.addr));
    EXPECT_EQ(got[i].bType, want.bType);
    EXPECT_EQ(got[i].offLine, starts.at(want.line - 1));
  }

  EXPECT_EQ(CountOf(r.out, "\a!"), c.messages.size()) << r.out;
  for (const std::string& message : c.messages) {
    EXPECT_NE(r.out.find("\a" + message), std::string::npos) << message << "\n" << r.out;
  }
}

INSTANTIATE_TEST_SUITE_P(LineParser, ParserCases, ::testing::ValuesIn(kParserCases));

TEST(LineParser, OffsetsCountCarriageReturns) {
  TempDir dir;
  ASSERT_EQ(Build(dir, "NODELIST NL.TXT 2\n", "Zone,2,a,b\r\n,1,S,L,Name\r\n").exitCode, 0);
  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  const std::vector<NodeEntry> got = InAddressOrder(dir / "OUT.NDX", 0);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].offLine, 0u);
  EXPECT_EQ(got[1].offLine, 12u);
  std::string line;
  ASSERT_TRUE(index.ReadLine(0, got[1].offLine, &line));
  EXPECT_EQ(line, ",1,S,L,Name");
}

TEST(LineParser, UnderscoresInTheNameReadAsBlanks) {
  TempDir dir;
  ASSERT_EQ(
      Build(dir, "NODELIST NL.TXT 2\n", Crlf({"Zone,2,Z,L,Zed", ",1,S,L,Ann_Smith,1-1"})).exitCode,
      0);
  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();

  const std::vector<uint8_t> counts = IndexHashCounts(dir / "OUT.NDX", 0);
  ASSERT_EQ(counts.size(), 1024u);
  ASSERT_EQ(counts[601], 1);
  uint32_t before = 0;
  for (int b = 0; b < 601; ++b) before += counts[b];

  for (const char* name : {"Ann Smith", "ANN SMITH", "Ann_Smith"}) {
    const std::vector<IndexedNode> found = index.FindByName(0, name, true);
    ASSERT_EQ(found.size(), 1u) << name;
    EXPECT_EQ(found[0].offEntry, NODE_ENTRY_SIZE * before);
    EXPECT_EQ(found[0].entry.chName, 'A');
    EXPECT_EQ(AddrText(found[0].entry.addr), "2:2/1.0");
  }
}

// ---- faults of earlier versions that stay mended ----

// The reader must find every line under the name the compiler filed it by,
// whatever the line holds: both take the name from one split.
TEST(LineParserMended, EveryLineIsFoundUnderTheNameOfItsLine) {
  const std::string longName(70, 'N');
  const std::string pad(244, 'x');
  std::string text = "Zone,2,Z,L,Zed\r\n";
  const std::pair<std::string, std::string> rows[] = {
      {std::string(",1,a,b\0,c,Name\r\n", 16), ""},        // a NUL ends the line
      {std::string(",2,a,b,Na\0me,x\r\n", 16), "Na"},      // ... also inside the name
      {",3,a,b," + longName + ",x\r\n", longName},            // past the first 64 bytes
      {",4,a,b," + pad + "Cut_Here,x\r\n", pad + "Cut "},  // only 255 characters count
      {",5,a,b,Under_Score\n", "Under Score"},               // LF only, last field
      {",6,a,b,\r\n", ""},
  };
  for (const auto& row : rows) text += row.first;
  TempDir dir;
  ASSERT_EQ(Build(dir, "NODELIST NL.TXT 2\n", text).exitCode, 0);
  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
  const std::vector<NodeEntry> entries = InAddressOrder(dir / "OUT.NDX", 0);
  ASSERT_EQ(entries.size(), 7u);
  for (size_t i = 1; i < entries.size(); ++i) {
    std::string line;
    ASSERT_TRUE(index.ReadLine(0, entries[i].offLine, &line));
    const std::string name = SysopNameOfLine(line);
    EXPECT_EQ(name, rows[i - 1].second) << "node " << i;
    bool fFound = false;
    for (const IndexedNode& n : index.FindByName(0, name, true)) fFound |= n.entry.offLine == entries[i].offLine;
    EXPECT_TRUE(fFound) << "node " << i;
  }
}


TEST(LineParserMended, LastFieldNameIsFiledWithoutItsLineFeed) {
  TempDir dir;
  const std::string text = "Zone,2,Z,L,Zed\r\n,1,S,L,Last_Field\r\n,2,S,L,Lf_Only\n,3,S,L,No_End";
  ASSERT_EQ(Build(dir, "NODELIST NL.TXT 2\n", text).exitCode, 0);
  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
  const std::pair<const char*, const char*> rows[] = {
      {"Zed", "2:2/0.0"}, {"Last Field", "2:2/1.0"}, {"Lf Only", "2:2/2.0"}, {"No End", "2:2/3.0"}};
  for (const auto& [name, addr] : rows) {
    const std::vector<IndexedNode> found = index.FindByName(0, name, true);
    ASSERT_EQ(found.size(), 1u) << name;
    EXPECT_EQ(AddrText(found[0].entry.addr), addr) << name;
  }
}

TEST(LineParserMended, ShortLinesAreFiledUnderAnEmptyName) {
  TempDir dir;
  // Each short line follows a longer one, whose text must not be taken for its name.
  const std::string text = Crlf({"Zone,2,Z,L,Zed_Coord,1-1", ",1,Sys,Loc,Long_Sysop_Name,1-1,300",
                                 ",2,Short", ",3,Sys,Loc", ",4,Sys,Loc,", "Host,5"});
  ASSERT_EQ(Build(dir, "NODELIST NL.TXT 2\n", text).exitCode, 0);
  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
  ASSERT_EQ(index.Descriptors().at(0).cNodes, 6u);

  EXPECT_EQ(IndexHashCounts(dir / "OUT.NDX", 0).at(0), 4);  // nodes 2, 3, 4 and the host
  const std::vector<IndexedNode> empty = index.FindByName(0, "", true);
  ASSERT_EQ(empty.size(), 4u);
  for (const IndexedNode& n : empty) {
    EXPECT_EQ(n.entry.chName, 0);
    EXPECT_LT(n.offEntry, 4 * NODE_ENTRY_SIZE);  // the run of bucket 0
  }
  EXPECT_EQ(index.FindByName(0, "Long Sysop Name", true).size(), 1u);
}

// The parser through the scan of a small list in this process, with the run
// state as the driver sets it up, where the state it leaves matters.
class LineParserUnit : public CompilerRunTest {
 protected:
  void SetUp() override {
    CompilerRunTest::SetUp();
    desc_.wDefZone = 2;
  }
};

TEST_F(LineParserUnit, NothingBeyondTheLineIsRead) {
  // Short lines followed by text that would give them a name if the split ran
  // on past their end: a comment, and the end of the file.
  const std::string text = "Host,345,H,L,Host_Sysop\n,2,Short\n;Loc,Stale_Name\n,3,Short";
  Scan(text);
  EXPECT_EQ(desc_.cNodes, 3u);
  const std::vector<NodeEntry> bucket = EntriesOfBucket(HashTab, 0);
  ASSERT_EQ(bucket.size(), 2u);
  for (size_t i = 0; i < bucket.size(); ++i) {
    EXPECT_EQ(bucket[i].chName, 0) << i;
    EXPECT_EQ(bucket[i].addr.node, i + 2) << i;
  }
  EXPECT_EQ(bucket[0].offLine, text.find(",2,"));
  EXPECT_EQ(bucket[1].offLine, text.find(",3,"));
  EXPECT_EQ(HashTab.HashTable[HashName("Stale Name", HASH_SIZE)].count, 0);
}

TEST_F(LineParserUnit, UnknownKeywordLeavesTheStateAlone) {
  // Line 41 has an unknown keyword; the line after it is still a point of the
  // Boss of line 1, at its address.
  std::string text = "Boss,2:345/6\r\n";
  for (int i = 0; i < 39; ++i) text += ";\r\n";
  text += "Zonk,7,S,L,Name\r\n,1,P,L,Point_One\r\n";
  EXPECT_EQ(Scan(text), "Scanning file: " + listDir_ / "NL.TXT" + "\n\a! Unknown node type in line 41\n");
  EXPECT_EQ(AddrText(Parse.current), "2:345/6.1");
  EXPECT_EQ(Parse.fBoss, 1);
  EXPECT_EQ(desc_.cNodes, 1u);
  const std::vector<NodeEntry> point = EntriesOfBucket(HashTab, HashName("Point One", HASH_SIZE));
  ASSERT_EQ(point.size(), 1u);
  EXPECT_EQ(AddrText(point[0].addr), "2:345/6.1");
  EXPECT_EQ(point[0].bType, 0x80);
}

// Over-long lines: only the first 255 characters are parsed, and the line
// counts once. The tail, read as a line of its own, would file a node 77 or
// report an unknown keyword, and every later line number would be off.
class LongLines : public ::testing::TestWithParam<size_t> {};

TEST_P(LongLines, CountAsOneLineAndTheTailIsDropped) {
  const size_t length = GetParam();  // characters before the CR LF
  std::string line = "Hub,9,Sys,Loc,Long_Line_Sysop,1-1,300,";
  line.resize(255, 'X');
  line += ",77,Ghost,Loc,Ghost_Sysop,1-1,300,CM";
  while (line.size() < length) line += ",XX";
  line.resize(length);

  TempDir dir;
  const std::string text = Crlf(
      {"Zone,2,Z,L,Zed", "Host,345,H,L,Host_Sysop", line, ",10,S,L,After_Long", "Zonk,1,S,L,Bad"});
  const RunResult r = Build(dir, "NODELIST NL.TXT 2\n", text);
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(CountOf(r.out, "\a!"), 1u) << r.out;
  EXPECT_NE(r.out.find("\a! Unknown node type in line 5\n"), std::string::npos) << r.out;

  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
  const std::vector<NodeEntry> got = InAddressOrder(dir / "OUT.NDX", 0);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(AddrText(got[2].addr), "2:345/9.0");
  EXPECT_EQ(got[2].bType, 0x08);
  EXPECT_EQ(got[2].offLine, LineStarts(text)[2]);
  EXPECT_EQ(AddrText(got[3].addr), "2:345/10.0");
  EXPECT_EQ(got[3].offLine, LineStarts(text)[3]);
  EXPECT_EQ(index.FindByName(0, "Long Line Sysop", true).size(), 1u);
  EXPECT_TRUE(index.FindByName(0, "Ghost Sysop", false).empty());
}

INSTANTIATE_TEST_SUITE_P(LineParserMended, LongLines,
                         ::testing::Values(254, 255, 256, 300, 1100, 5000));

TEST(LineParserMended, EqualAddressesKeepFileOrderAndRunsAgreeByteForByte) {
  // 180 nodes of one sysop name (one bucket), 60 each at three addresses, in
  // a scrambled order.
  std::vector<std::string> lines = {"Zone,2,Z,L,Zed", "Host,345,H,L,Host_Sysop"};
  uint32_t seed = 12345;
  int left[3] = {60, 60, 60};
  const int nodes[3] = {5, 1, 9};
  for (int i = 0; i < 180; ++i) {
    seed = seed * 1103515245u + 12345u;
    int k = static_cast<int>((seed >> 16) % 3);
    while (left[k] == 0) k = (k + 1) % 3;
    --left[k];
    std::string line = ",";
    line += std::to_string(nodes[k]);
    line += ",System_";
    line += std::to_string(i);
    line += ",Loc,Twin_Sysop,1-1";
    lines.push_back(line);
  }
  TempDir dir;
  ASSERT_EQ(Build(dir, "NODELIST NL.TXT 2\n", Crlf(lines)).exitCode, 0);
  const std::string first = dir.Read("OUT.NDX");
  ASSERT_EQ(RunZeduzuv(dir, {"/F"}).exitCode, 0);
  EXPECT_EQ(dir.Read("OUT.NDX"), first);

  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
  const std::vector<IndexedNode> twins = index.FindByName(0, "Twin Sysop", true);
  ASSERT_EQ(twins.size(), 180u);
  for (size_t i = 1; i < twins.size(); ++i) {
    const NodeEntry& a = twins[i - 1].entry;
    const NodeEntry& b = twins[i].entry;
    ASSERT_LE(a.addr.node, b.addr.node);
    if (a.addr.node == b.addr.node) {
      EXPECT_LT(a.offLine, b.offLine) << "entry " << i;
    }
  }
}

}  // namespace
