/*
 * Settles the index path by trying its sources in order: a given option decides alone, whether it
 * succeeds or fails, then comes the configuration, then the default name.
 */
#include "lookup/index_location.h"

#include "config/config_location.h"

bool LocateLookupIndex(const char* pszIndexOption, const char* pszConfigOption, const char* pszArgv0,
                       std::string* pPath, std::string* pError) {
  if (pszIndexOption != nullptr) {
    if (CompletePathText(pszIndexOption, ".NDX", pPath)) return true;
    *pError = std::string("invalid index file path: ") + pszIndexOption;
    return false;
  }
  const std::string programDir = ProgramDirectory(pszArgv0);
  LocatedConfig config;
  if (!LocateConfig(pszConfigOption, programDir, &config, pError)) return false;
  if (config.fExists) {
    if (!ReadConfiguredIndexPath(config.path.c_str(), pPath, pError)) return false;
    // A configuration that names no index is no error: the empty path leads on to the default.
    if (!pPath->empty()) return true;
  }
  *pPath = DefaultIndexPath(programDir);
  if (!pPath->empty()) return true;
  *pError = "invalid index file path: " + programDir + DEFAULT_INDEX_NAME;
  return false;
}
