// The keyword lines of a configuration file, read with no effect on the
// compiler's settings: for programs that share the configuration (the
// updater, the look-up) and need only some of its keywords.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ConfigLine {
  uint32_t lineNumber = 0;
  std::string keyword;   // upper-cased as the compiler upper-cases it
  std::string argument;  // as written, blanks around it trimmed
};

// Reads every keyword line of the file as the compiler splits it (comments
// and empty lines skipped, a line ending at a NUL byte). False with a
// message in *pError when the file cannot be opened or read, or (with
// fRefuseLongLines) a line is longer than the compiler takes.
bool ReadConfigLines(const char* pszCfgFile, std::vector<ConfigLine>* pLines, std::string* pError,
                     bool fRefuseLongLines = true);
