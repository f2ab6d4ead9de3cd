// Running another program and collecting what it prints.
#pragma once

#include <string>
#include <vector>

// Runs the program (a path) with the arguments, standard input empty, its
// standard output and standard error together into *pOutput, and waits for
// it. *pExitCode: its exit code (POSIX: 128 + the signal that ended it).
// False with *pError when it cannot be started.
bool RunChildProcess(const std::string& program, const std::vector<std::string>& args, std::string* pOutput,
                     int* pExitCode, std::string* pError);
