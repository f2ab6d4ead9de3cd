// The compiler's state is owned by whoever creates it: a process can compile
// the same list again and again, with a new state or with the one it has,
// and always writes the same sections. Nothing has to be reset in between.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiler_state.h"
#include "compiler/compile_nodelist.h"
#include "driver/program.h"
#include "e2e_harness.h"
#include "util/owned_file.h"

namespace {

const std::string kList =
    ";A list\r\nZone,2,Europe,Town,Zed_Coord,1-1,300,CM\r\nHost,345,Net,Town,Host_Sysop,1-1,300,CM\r\n"
    ",1,One,Town,Ann_Smith,1-1,300,CM\r\n,7,Seven,Town,Bob_Jones,1-1,300,CM\r\nHub,100,Hub,Town,Ann_Smith,1-1,300\r\n"
    "Boss,2:345/7\r\n,3,Point,Town,Cy_Point,1-1,300\r\nZonk,9,Unknown,Town,Nobody,1-1,300\r\n";

class CompileInProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("NL.TXT", kList);
    header_ = MakeDefaultIndexHeader();
  }

  // Compiles NL.TXT into the file out with cs, as a build does for one
  // list; returns what the compile wrote.
  std::string Compile(CompilerState& cs, const std::string& out) {
    NodelistDesc d = {};
    const std::string list = dir_ / "NL.TXT";
    std::memcpy(d.szPath, list.data(), list.size());
    d.cbFile = static_cast<uint32_t>(kList.size());
    d.wDefZone = 2;
    cs.pHeader = &header_;
    const OwnedFile listFile(std::fopen(list.c_str(), "rb"));
    const OwnedFile index(std::fopen((dir_ / out).c_str(), "wb"));
    if (listFile == nullptr || index == nullptr || !AllocateHashTable(cs.HashTab)) return "";
    cs.pfileNdx = index.get();
    testing::internal::CaptureStdout();
    CompileNodelist(cs, &d, listFile.get());
    const std::string console = testing::internal::GetCapturedStdout();
    cs.pfileNdx = nullptr;
    EXPECT_EQ(d.cNodes, 6u) << console;
    EXPECT_NE(console.find("! Unknown node type in line 9\n"), std::string::npos) << console;
    return out;
  }

  TempDir dir_;
  IndexHeader header_ = {};
};

TEST_F(CompileInProcess, EachCompileWritesTheSameSections) {
  std::string written[3];
  {
    Console con;
    CompilerState first(con);
    written[0] = Compile(first, "A.NDX");
  }
  Console con;
  CompilerState second(con);
  written[1] = Compile(second, "B.NDX");
  written[2] = Compile(second, "C.NDX");  // the same state, used again
  ASSERT_FALSE(written[0].empty());
  const std::string sections = dir_.Read(written[0]);
  EXPECT_EQ(sections.size(), 1024u + 18u * 6u);
  EXPECT_EQ(dir_.Read(written[1]), sections);
  EXPECT_EQ(dir_.Read(written[2]), sections);
}

}  // namespace

// The whole program, twice in one process: the second run starts as a fresh
// process would, whatever the first one set (output mode, ticks, log).
TEST(RunProgramInProcess, EachRunStartsAfresh) {
  TempDir dir;
  dir.Write("NL.TXT", kList);
  const auto config = [&](const std::string& name) {
    dir.Write(name + ".CFG", "LOGFILE " + (dir / (name + ".LOG")) + "\nNODEINDEX " + (dir / (name + ".NDX")) +
                                 "\nNODELIST " + (dir / "NL.TXT") + " 2\n");
    return "/C" + (dir / (name + ".CFG"));
  };
  const auto run = [](std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    const int rc = RunProgram(static_cast<int>(argv.size() - 1), argv.data());
    std::fflush(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0) << out;
    return out;
  };
  const size_t cOpenBefore = OpenFileCount();
  const std::string first = run({"zeduzuv", config("A"), "/V", "/D", "/Y1"});
  const std::string second = run({"zeduzuv", config("B")});
  EXPECT_EQ(OpenFileCount(), cOpenBefore);  // the first run's log is closed with it

  EXPECT_NE(first.find("Hash tab size"), std::string::npos) << first;
  EXPECT_EQ(second.find("Hash tab size"), std::string::npos) << second;

  // Each log holds its own run alone.
  for (const char* name : {"A.LOG", "B.LOG"}) {
    const std::string log = dir.ReadText(name);
    EXPECT_EQ(CountOf(log, "\n--- "), 1u) << name << ":\n" << log;
    EXPECT_EQ(CountOf(log, "! Unknown node type in line 9\n"), 1u) << name << ":\n" << log;
  }
  EXPECT_NE(dir.ReadText("A.LOG").find("Nodelist info"), std::string::npos);  // shown by /V
  EXPECT_EQ(dir.ReadText("B.LOG").find("Nodelist info"), std::string::npos);

  // The second run shows and builds what the program does in a process of
  // its own: no verbose lines, no debug ticks, the same index.
  const RunResult fresh = RunZeduzuv(dir, {config("C")});
  ASSERT_EQ(fresh.exitCode, 0) << fresh.out;
  EXPECT_EQ(dir.Read("B.NDX"), dir.Read("C.NDX"));
  const auto shown = [](std::string out, const std::string& name) {
    for (size_t at; (at = out.find(kPathSep + name + ".")) != std::string::npos;) out.replace(at + 1, name.size(), "X");
    const size_t at = out.find("Elapsed time");
    if (at != std::string::npos) out.erase(at, out.find('\n', at) + 1 - at);
    return out;
  };
  EXPECT_EQ(shown(FromTextMode(second), "B"), shown(fresh.out, "C"));
}
