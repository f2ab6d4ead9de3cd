// The program's run: options, start-up, the index decision, clean-up, summary.
#pragma once

#include "driver/run_state.h"

// Runs the whole program; never returns (exit code 0 or 1).
// Runs the compiler once; gives the exit code (a fatal error exits at once).
int RunProgram(int argc, char** argv);

// The text after the option letter of the first argument that carries the
// option ("-x" or "/x", letter case ignored), or null. argv[0] is not scanned.
const char* FindOption(const RunState& Run, char chLetter);

void ShowBanner();
void ShowUsage();
// "zeduzuv <version>" and the index format version, for --version.
void ShowVersion();
void InitRun(CompilerRun& run);
void LocateProgramDir(RunState& Run);
void LocateConfigFile(Console& con, const RunState& Run, char* pszCfgFile);
void LocateIndexFile(const RunState& Run, IndexSettings& Index);
void CleanUp(CompilerRun& run);
