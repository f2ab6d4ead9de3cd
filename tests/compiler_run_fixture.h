// The compiler's state as the driver sets it up (the index header, the name
// hash table's buckets), for direct calls into the compiler. Each test has
// its own; nothing is left behind for the next.
#pragma once

#include <gtest/gtest.h>

#include "compiler/compiler_state.h"
#include "compiler/name_hash.h"
#include "driver/run_state.h"
#include "support/memory.h"

class CompilerRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    header_ = MakeDefaultIndexHeader();
    cs_.pHeader = &header_;
    ASSERT_TRUE(AllocateHashTable(cs_.HashTab));
    desc_.cHashSize = HASH_SIZE;
  }
  void TearDown() override {
    MemSetFailureCountdown(-1);
  }

  IndexHeader header_ = {};
  Console con_;
  CompilerState cs_{con_};
  HashTableState& HashTab = cs_.HashTab;
  ParseState& Parse = cs_.Parse;
  NodelistDesc desc_ = {};
};
