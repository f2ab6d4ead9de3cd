// A large list is read in two halves at once when two processors can be had.
// Whatever the list holds, the index and every line of output must be those
// of one reading from start to end: each list below is compiled as it comes,
// and again by a program held to one processor, and the two are compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_harness.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

#if defined(__linux__)

// The output without its "Elapsed time" line, which tells the clock.
std::string WithoutTime(const std::string& out) {
  std::string kept;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    end = end == std::string::npos ? out.size() : end + 1;
    if (out.compare(start, 12, "Elapsed time") != 0) kept += out.substr(start, end - start);
    start = end;
  }
  return kept;
}

// A node line of about 60 bytes.
std::string NodeLine(unsigned node, const std::string& sysop) {
  return "," + std::to_string(node) + ",System_" + std::to_string(node) + ",Some_City," + sysop +
         ",1-555-0100,9600,CM,XA\r\n";
}

std::string SysopOf(unsigned i) { return "Sysop_" + std::to_string(i * 7919 % 100003); }

// cLines lines of nets of 200 nodes each, starting with net firstNet.
std::string Nets(unsigned firstNet, unsigned cLines) {
  std::string text;
  for (unsigned i = 0; i < cLines; ++i) {
    if (i % 200 == 0) text += "Host," + std::to_string(firstNet + i / 200) + ",Net,Town,Net_Coord,1-1,300,CM\r\n";
    else text += NodeLine(i % 200, SysopOf(i));
  }
  return text;
}

const std::string kHeader = ";A test list\r\n;\r\nZone,2,Europe,Town,Zone_Coord,1-1,300,CM\r\n";

struct Case {
  const char* what;
  std::string cfg;
  std::string text;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const std::string first = kHeader + Nets(100, 9000);  // about 540 KB
  const std::string second = Nets(200, 9000);
  cases.push_back({"an ordinary list", "NODELIST NL.TXT 2\n", first + second});

  std::string odd = Nets(200, 3000);
  odd += "Gateway,5,Unknown_keyword,Town,Someone,1-1,300,CM\r\n";  // reported with its line number
  odd += "Boss,2:300/1\r\n,1,Point,Town,Point_Sysop,1-1,300,CM\r\n";
  odd += "Hub,50," + std::string(400, 'L') + ",Town,Long_Line,1-1\r\n";  // over-long
  odd += "; a comment\r\n\r\n ,blank start\r\n";
  odd += std::string(",51,Nul_Line,Town,Nul\0Sysop,1-1\r\n", 31);
  odd += ",52,Lf_Only,Town,Lf_Sysop,1-1,300,CM\n";
  odd += "Host,400,Net,Town,Coord,1-1\r\n" + Nets(401, 3000) + "Zone,3,Zone_3,Town,Z3,1-1\r\n" + Nets(500, 3000);
  cases.push_back({"lines the thread leaves to the ordinary reading", "NODELIST NL.TXT 2\n", first + odd});

  const std::string ctrlZ = Nets(200, 4000) + "\x1A" + Nets(300, 4000);
  cases.push_back({"the data ends in the second half", "NODELIST NL.TXT 2\n", first + ctrlZ});
  cases.push_back({"the data ends in the first half", "NODELIST NL.TXT 2\n",
                   kHeader + Nets(100, 4000) + "\x1A" + Nets(150, 5000) + second});

  std::string full = Nets(200, 2000);
  for (unsigned i = 1; i <= 300; ++i) full += NodeLine(i, "Same_Sysop");  // a bucket fills up
  full += Nets(300, 6000);
  cases.push_back({"a bucket full in the second half", "NODELIST NL.TXT 2\n", first + full});

  // Short lines before the middle, long ones around it: the first half has
  // far more lines than the middle foretells.
  std::string dense = kHeader + "Host,100,N,T,C,1-1\r\n";
  for (unsigned i = 1; i <= 60000; ++i) dense += "," + std::to_string(i % 60000 + 1) + ",S,T,A" + std::to_string(i % 977) + "\r\n";
  std::string sparse;
  for (unsigned i = 1; i <= 3000; ++i) sparse += NodeLine(i, SysopOf(i) + std::string(120, 'x'));
  cases.push_back({"the first half files more than foreseen", "NODELIST NL.TXT 2\n", dense + sparse + sparse});

  std::string points;
  for (unsigned b = 0; b < 1400; ++b) {
    points += "Boss,2:" + std::to_string(100 + b / 50) + "/" + std::to_string(b % 50 + 1) + "\r\n";
    for (unsigned p = 1; p <= 10; ++p) points += NodeLine(p, SysopOf(b * 10 + p));
  }
  cases.push_back({"a pointlist", "POINTLIST NL.TXT 2\n", points});

  std::string noEnd = first + second;
  noEnd += ",199,Last,Town,Last_Sysop,1-1,300,CM";  // no line feed at the end
  cases.push_back({"no line feed at the end", "NODELIST NL.TXT 2\n", noEnd});
  return cases;
}

TEST(SecondHalf, TwoHalvesGiveWhatOneReadingGives) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) < 2) {
    GTEST_SKIP() << "one processor: every list is read in one piece";
  }
  int cpu = 0;
  while (!CPU_ISSET(cpu, &set)) ++cpu;
  for (const Case& c : Cases()) {
    ASSERT_GE(c.text.size(), 512u * 1024u) << c.what;
    TempDir dir;
    dir.Write("NL.TXT", c.text);
    dir.Write("ZEDUZUV.CFG", "NODEINDEX OUT.NDX\n" + c.cfg);
    const RunResult two = RunZeduzuv(dir, {"/F"});
    const std::string twoIndex = dir.Read("OUT.NDX");
    RunOptions one;
    one.args = {"/F"};
    one.beforeExec = [cpu] {
      cpu_set_t only;
      CPU_ZERO(&only);
      CPU_SET(cpu, &only);
      (void)sched_setaffinity(0, sizeof only, &only);
    };
    const RunResult single = RunProgramIn(dir, one);
    EXPECT_EQ(two.exitCode, single.exitCode) << c.what;
    EXPECT_EQ(WithoutTime(two.out), WithoutTime(single.out)) << c.what;
    EXPECT_EQ(two.err, single.err) << c.what;
    EXPECT_TRUE(twoIndex == dir.Read("OUT.NDX")) << c.what << ": the indexes differ";
  }
}

#else

TEST(SecondHalf, TwoHalvesGiveWhatOneReadingGives) {
  GTEST_SKIP() << "holding a run to one processor is done on Linux only (Windows reads every list in one piece)";
}

#endif

}  // namespace
