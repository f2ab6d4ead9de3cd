#include "lookup/index_location.h"

#include <cstdlib>
#include <cstring>

#include "config/config_location.h"
#include "util/messages.h"
#include "util/path_ops.h"
#include "util/platform/case_path.h"

namespace {

// The user's path completed with a default extension, upper case, full path.
bool Complete(const std::string& path, const char* pszExt, std::string* pOut) {
  if (path.empty() || path.size() >= PATH_SIZE - 1) return false;
  char szOut[PATH_SIZE] = {};
  char szWork[PATH_WORK_SIZE];
  if (!CompleteUserPath(szOut, path.c_str(), static_cast<uint32_t>(path.size()), pszExt, szWork)) {
    return false;
  }
  *pOut = szOut;
  return true;
}

}  // namespace

bool LocateLookupIndex(const char* pszIndexOption, const char* pszConfigOption, const char* pszArgv0,
                       std::string* pPath, std::string* pError) {
  if (pszIndexOption != nullptr) {
    if (Complete(pszIndexOption, ".NDX", pPath)) return true;
    *pError = std::string("invalid index file path: ") + pszIndexOption;
    return false;
  }
  const std::string programDir = ProgramDirectory(pszArgv0);
  const char* pszEnv = std::getenv("ZYLCFG");
  const bool fNamed = pszConfigOption != nullptr || (pszEnv != nullptr && pszEnv[0] != '\0');
  const std::string choice = ConfigFileChoice(pszConfigOption, programDir);
  std::string cfgFile;
  if (!Complete(choice, ".CFG", &cfgFile)) {
    *pError = "invalid config file path: " + choice;
    return false;
  }
  if (PathExists(cfgFile.c_str())) {
    if (!ReadConfiguredIndexPath(cfgFile.c_str(), pPath, pError)) return false;
    if (!pPath->empty()) return true;
  } else if (fNamed) {
    *pError = "can't locate configuration file: " + cfgFile;
    return false;
  }
  if (Complete(programDir + DEFAULT_INDEX_NAME, ".NDX", pPath)) return true;
  *pError = "invalid index file path: " + programDir + DEFAULT_INDEX_NAME;
  return false;
}
