// The configuration file: its lines, keywords and line errors.
#pragma once

#include <cstdint>

constexpr int CONFIG_LINE_MAX = 253;  // characters of a line before its line end

struct ConfigReaderState {
  uint32_t lineNumber = 0;  // counts every physical line read
  char szLine[256] = {};    // the current line
};
extern ConfigReaderState ConfigReader;

// Reads the whole configuration file; fatal errors end the run.
void ReadConfigFile(const char* pszCfgFile);
// Calls the handler of the upper-cased keyword with its argument.
void DispatchConfigKeyword(const char* pszKey, const char* psz);
// Prints "! Line %u: " and the formatted text through the message routine.
void ConfigLineError(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
// Reports "insufficient memory (psz)" as a line error and ends the run.
[[noreturn]] void ConfigNoMemory(const char* psz);

void CfgLogFile(const char* psz);
void CfgDebug(const char* psz);
void CfgNodeIndex(const char* psz);
