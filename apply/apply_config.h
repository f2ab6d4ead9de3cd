// What zeduzuv-apply takes from the compiler's configuration, found as the
// compiler finds it: the series of its NODELIST and POINTLIST lines, the log
// and the index.
#pragma once

#include <string>
#include <vector>

struct ApplyConfig {
  std::string file;                 // the configuration read; empty when there is none
  std::vector<std::string> series;  // NODELIST and POINTLIST paths without an extension, in order
  std::string logPath;              // LOGFILE, completed; empty for none
  std::string logName;              // its file name as written, which a new log takes
  std::string indexPath;            // NODEINDEX, or ZEDUZUV.NDX beside the program
};

// pszOption: the value of -C, or null for the compiler's rules. With
// fRequired, a configuration that is not there is an error; without it the
// result names no file then. False with *pError on an error.
bool LoadApplyConfig(const char* pszOption, const char* pszArgv0, bool fRequired, ApplyConfig* pConfig,
                     std::string* pError);
