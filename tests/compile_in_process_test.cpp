// The compiler's state is owned by whoever creates it: a process can compile
// the same list again and again, with a new state or with the one it has,
// and always writes the same sections. Nothing has to be reset in between.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/compiler_state.h"
#include "compiler/compile_nodelist.h"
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
    CompilerState first;
    written[0] = Compile(first, "A.NDX");
  }
  CompilerState second;
  written[1] = Compile(second, "B.NDX");
  written[2] = Compile(second, "C.NDX");  // the same state, used again
  ASSERT_FALSE(written[0].empty());
  const std::string sections = dir_.Read(written[0]);
  EXPECT_EQ(sections.size(), 1024u + 18u * 6u);
  EXPECT_EQ(dir_.Read(written[1]), sections);
  EXPECT_EQ(dir_.Read(written[2]), sections);
}

}  // namespace
