// --compile: the compiler installed beside this program, run with the same
// configuration once the lists are current.
#pragma once

#include <string>

#include "apply/report.h"

struct CompileResult {
  bool ok = false;        // it ran and ended with exit code 0
  bool compiled = false;  // it built the index (rather than finding it up to date)
  std::string total;      // the nodes it counted, as it says them
};

// Runs it with the configuration config_file (empty: the compiler finds its
// own). Its errors and warnings go to standard error, the rest of what it
// prints to standard output unless quiet.
CompileResult RunCompiler(const std::string& program_dir, const std::string& config_file, Report* report);
