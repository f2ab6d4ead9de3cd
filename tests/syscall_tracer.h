// Runs the built program under ptrace so that a test can act at a chosen
// system call: kill the program there, or change its files meanwhile.
// Available on x86-64 Linux only (TracingSupported tells).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "e2e_harness.h"

bool TracingSupported();

// One stop at the entry or the exit of a system call.
struct SyscallStop {
  int pid;
  bool fEntry;
  long nr;          // the call's number (SYS_...)
  long args[3];     // its first three arguments
  long result;      // at the exit: what it returned
  // The NUL-terminated text at addr in the program's memory.
  std::string TextAt(long addr) const;
  // At the exit: makes the call fail with the error number err (whatever it did).
  void FailWith(int err) const;
};

// Runs zeduzuv in dir with args (its standard output collected in
// out, standard error dropped) and calls onStop at every system call; when
// that returns false the program is killed there. Returns false when it was
// killed, true when it ran to its end (exitCode then holds its exit code).
bool RunTraced(const TempDir& dir, const std::vector<std::string>& args,
               const std::function<bool(const SyscallStop&)>& onStop, RunResult* pResult);

// The same for another program.
bool RunProgramTraced(const char* pszProgram, const TempDir& dir, const std::vector<std::string>& args,
                      const std::function<bool(const SyscallStop&)>& onStop, RunResult* pResult);
