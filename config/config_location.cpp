#include "config/config_location.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/config_lines.h"
#include "config/system_config_dir.h"
#include "util/char_tables.h"
#include "util/messages.h"
#include "util/path_ops.h"
#include "util/platform/case_path.h"
#include "util/full_path.h"

std::string ProgramDirectory(const char* pszArgv0) {
  char szProgram[PATH_SIZE] = {};
  if (!GetProgramPath(szProgram) && pszArgv0 != nullptr) {
    CopyPadded(szProgram, pszArgv0, PATH_SIZE - 1);
  }
  char szDrive[PATH_DRIVE_SIZE];
  char szDir[PATH_COMPONENT_SIZE];
  SplitPath(szProgram, szDrive, szDir, nullptr, nullptr);
  char szJoined[PATH_WORK_SIZE] = {};
  MergePath(szJoined, szDrive, szDir, nullptr, nullptr);
  szJoined[PATH_SIZE - 1] = '\0';
  char szFull[PATH_SIZE] = {};
  if (!GetFullPath(szFull, szJoined)) CopyPadded(szFull, szJoined, PATH_SIZE);
  return std::string(szFull, strnlen(szFull, PATH_SIZE));
}

std::string ConfigFileChoice(const char* pszOption, const std::string& programDir) {
  const char* pszEnv = std::getenv("ZYLCFG");
  if (pszOption != nullptr) return pszOption;
  if (pszEnv != nullptr && pszEnv[0] != '\0') return pszEnv;
  if (PathExists(DEFAULT_CONFIG_NAME)) return DEFAULT_CONFIG_NAME;
  const std::string besideProgram = programDir + DEFAULT_CONFIG_NAME;
  const std::string systemDir = SystemConfigDirectory(programDir);
  if (!systemDir.empty() && !PathExists(besideProgram.c_str())) {
    const std::string system = systemDir + DEFAULT_CONFIG_NAME;
    if (PathExists(system.c_str())) return system;
  }
  return besideProgram;
}

bool NodeIndexPathOf(const char* pszArgument, std::string* pPath) {
  const char* p = pszArgument;
  while (*p != '\0' && !IsSpaceChar(*p)) ++p;
  const size_t cchPath = static_cast<size_t>(p - pszArgument);
  if (cchPath >= PATH_SIZE - 1) return false;
  char szOut[PATH_SIZE] = {};
  char szWork[PATH_WORK_SIZE];
  if (!CompleteUserPath(szOut, pszArgument, static_cast<uint32_t>(cchPath), ".NDX", szWork)) return false;
  *pPath = szOut;
  return true;
}

bool ReadConfiguredIndexPath(const char* pszCfgFile, std::string* pPath, std::string* pError) {
  pPath->clear();
  std::vector<ConfigLine> lines;
  if (!ReadConfigLines(pszCfgFile, &lines, pError, false)) return false;
  for (const ConfigLine& line : lines) {
    if (line.keyword != "NODEINDEX") continue;
    if (!NodeIndexPathOf(line.argument.c_str(), pPath)) {
      *pError = std::string("invalid NODEINDEX path in ") + pszCfgFile + ": '" + line.argument + "'";
      return false;
    }
  }
  return true;
}
