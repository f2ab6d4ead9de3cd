// The configuration file: its lines, keywords and line errors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/config_state.h"

// Reads the whole configuration file; fatal errors end the run.
void ReadConfigFile(ConfigState& cfg, const char* pszCfgFile);
// Calls the handler of the upper-cased keyword with its argument.
void DispatchConfigKeyword(ConfigState& cfg, const char* pszKey, const char* psz);
// Prints "! Line %u: " and the formatted text through the message routine.
void ConfigLineError(const ConfigState& cfg, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
// Reports "insufficient memory (psz)" as a line error and ends the run.
[[noreturn]] void ConfigNoMemory(const ConfigState& cfg, const char* psz);

void CfgLogFile(ConfigState& cfg, const char* psz);
void CfgDebug(ConfigState& cfg, const char* psz);
void CfgNodeIndex(ConfigState& cfg, const char* psz);
