// Writing the three sections of one nodelist file into the index.
#pragma once

#include <cstdio>

#include "compiler/compiler_state.h"
#include "index/index_format.h"

// Writes the hash-count table, the node index and the address index.
void WriteIndexSections(CompilerState& cs, NodelistDesc* pndl);
