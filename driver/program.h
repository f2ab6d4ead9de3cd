// The program's run: options, start-up, the index decision, clean-up, summary.
#pragma once

// Runs the whole program; never returns (exit code 0 or 1).
[[noreturn]] void RunProgram(int argc, char** argv);

// The text after the option letter of the first argument that carries the
// option ("-x" or "/x", letter case ignored), or null. argv[0] is not scanned.
const char* FindOption(char chLetter);

void ShowBanner();
void ShowUsage();
// "zeduzuv <version>" and the index format version, for --version.
void ShowVersion();
void InitRun();
void LocateProgramDir();
void LocateConfigFile(char* pszCfgFile);
void LocateIndexFile();
void CleanUp();
