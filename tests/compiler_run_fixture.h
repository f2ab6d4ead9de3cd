// The compiler's state as the driver sets it up (the index header, the name
// hash table's buckets), for direct calls into the compiler. Each test has
// its own; nothing is left behind for the next.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/compiler_state.h"
#include "compiler/line_parser.h"
#include "compiler/name_hash.h"
#include "driver/run_state.h"
#include "e2e_harness.h"
#include "util/owned_file.h"

class CompilerRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    header_ = MakeDefaultIndexHeader();
    cs_.pHeader = &header_;
    ASSERT_TRUE(AllocateHashTable(cs_.HashTab));
    desc_.cHashSize = HASH_SIZE;
  }

  // Writes text as the list of desc_ (a nodelist, or a pointlist when
  // fPointlist) into a temporary folder and scans it as a build does, through
  // the stream that holds it; returns what the scan printed.
  std::string Scan(const std::string& text, bool fPointlist = false) {
    listDir_.Write("NL.TXT", text);
    const std::string path = listDir_ / "NL.TXT";
    EXPECT_LT(path.size(), sizeof desc_.szPath);
    std::memset(desc_.szPath, 0, sizeof desc_.szPath);
    std::memcpy(desc_.szPath, path.data(), std::min(path.size(), sizeof desc_.szPath - 1));
    desc_.cbFile = static_cast<uint32_t>(text.size());
    desc_.wFlags = fPointlist ? DESC_POINTLIST : 0;
    const OwnedFile list(std::fopen(path.c_str(), "rb"));
    if (list == nullptr) {
      ADD_FAILURE() << "cannot open " << path;
      return "";
    }
    testing::internal::CaptureStdout();
    ScanNodelist(cs_, &desc_, list.get());
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  IndexHeader header_ = {};
  Console con_;
  CompilerState cs_{con_};
  HashTableState& HashTab = cs_.HashTab;
  ParseState& Parse = cs_.Parse;
  NodelistDesc desc_ = {};
  TempDir listDir_;
};
