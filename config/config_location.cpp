#include "config/config_location.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/config_lines.h"
#include "config/path_argument.h"
#include "config/system_config_dir.h"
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

std::string ConfigFileChoice(const char* pszOption, const std::string& programDir, bool* pfNamed) {
  const char* pszEnv = std::getenv("ZYLCFG");
  const char* pszNamed = pszOption != nullptr ? pszOption : (pszEnv != nullptr && pszEnv[0] != '\0' ? pszEnv : nullptr);
  if (pfNamed != nullptr) *pfNamed = pszNamed != nullptr;
  if (pszNamed != nullptr) return pszNamed;
  if (PathExists(DEFAULT_CONFIG_NAME)) return DEFAULT_CONFIG_NAME;
  const std::string besideProgram = programDir + DEFAULT_CONFIG_NAME;
  const std::string systemDir = SystemConfigDirectory(programDir);
  if (!systemDir.empty() && !PathExists(besideProgram.c_str())) {
    const std::string system = systemDir + DEFAULT_CONFIG_NAME;
    if (PathExists(system.c_str())) return system;
  }
  return besideProgram;
}

bool CompletePathText(const std::string& path, const char* pszExt, std::string* pOut) {
  if (path.empty() || path.size() >= PATH_SIZE - 1) return false;
  char szOut[PATH_SIZE] = {};
  char szWork[PATH_WORK_SIZE];
  if (!CompleteUserPath(szOut, path.c_str(), static_cast<uint32_t>(path.size()), pszExt, szWork)) return false;
  *pOut = szOut;
  return true;
}

bool LocateConfig(const char* pszOption, const std::string& programDir, LocatedConfig* pConfig,
                  std::string* pError) {
  LocatedConfig& config = *pConfig;
  config = LocatedConfig{};
  const std::string choice = ConfigFileChoice(pszOption, programDir, &config.fNamed);
  if (!CompletePathText(choice, ".CFG", &config.path)) {
    *pError = "invalid configuration file path: " + choice;
    return false;
  }
  config.fExists = PathExists(config.path.c_str());
  if (!config.fExists && config.fNamed) {
    *pError = "can't locate configuration file: " + config.path;
    return false;
  }
  return true;
}

std::string DefaultIndexPath(const std::string& programDir) {
  std::string path;
  if (!CompletePathText(programDir + DEFAULT_INDEX_NAME, ".NDX", &path)) path.clear();
  return path;
}

bool NodeIndexPathOf(const char* pszArgument, std::string* pPath) {
  char szOut[PATH_SIZE] = {};
  char szWork[PATH_WORK_SIZE];
  if (!CompleteNodeIndexPath(SplitPathArgument(pszArgument), szOut, szWork)) return false;
  *pPath = szOut;
  return true;
}

bool ReadConfiguredIndexPath(const char* pszCfgFile, std::string* pPath, std::string* pError) {
  pPath->clear();
  std::vector<ConfigLine> lines;
  const ConfigStatus status = ReadConfigLines(pszCfgFile, &lines);
  if (!status.Ok()) {
    *pError = status.Text(pszCfgFile);
    return false;
  }
  for (const ConfigLine& line : lines) {
    if (line.keyword != "NODEINDEX") continue;
    if (!NodeIndexPathOf(line.argument.c_str(), pPath)) {
      *pError = std::string(pszCfgFile) + ", line " + std::to_string(line.lineNumber) + ": invalid NODEINDEX path: '" +
                line.argument + "'";
      return false;
    }
  }
  return true;
}
