// A clean run state with the index header and the name hash table set up as
// the driver sets them up, for direct calls into the compiler.
#pragma once

#include <gtest/gtest.h>

#include "compiler/name_hash.h"
#include "driver/run_state.h"
#include "index/index_settings.h"
#include "util/progress.h"
#include "util/run_mode.h"
#include "support/memory.h"

class CompilerRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunState();
    ::Index.header = MakeDefaultIndexHeader();
    ::HashTab.HashTable = static_cast<HashBucket*>(
        MemAlloc(static_cast<uint32_t>(::HashTab.HashSize * sizeof(HashBucket)), MEM_ZERO));
    ASSERT_NE(::HashTab.HashTable, nullptr);
    desc_.cHashSize = HASH_SIZE;
  }
  void TearDown() override {
    MemSetFailureCountdown(-1);
    ResetRunState();
  }

  NodelistDesc desc_ = {};
};
