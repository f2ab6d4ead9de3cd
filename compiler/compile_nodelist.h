// Compiling one nodelist file into its three sections of the index: read,
// order, write, empty the table.
#pragma once

#include <cstdio>

#include "compiler/compiler_state.h"
#include "index/index_format.h"

// Scans the file of pndl from pfileList (the stream that holds it, at its
// start), sorts, writes the sections at the index's current position
// (cs.pfileNdx) and empties the hash table. Failures end the run.
bool CompileNodelist(CompilerState& cs, NodelistDesc* pndl, FILE* pfileList);
