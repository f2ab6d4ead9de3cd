#include "apply/apply_config.h"

#include <cstdlib>

#include "apply/path_separators.h"
#include "config/config_lines.h"
#include "config/config_location.h"
#include "util/char_tables.h"
#include "util/messages.h"
#include "util/path_ops.h"
#include "util/platform/case_path.h"

namespace {

// The user's path completed as the compiler completes it: default
// extension, upper case, full path.
bool Complete(const std::string& path, const char* pszExt, std::string* pOut) {
  if (path.empty() || path.size() >= PATH_SIZE - 1) return false;
  char szOut[PATH_SIZE] = {};
  char szWork[PATH_WORK_SIZE];
  if (!CompleteUserPath(szOut, path.c_str(), static_cast<uint32_t>(path.size()), pszExt, szWork)) return false;
  *pOut = szOut;
  return true;
}

std::string FirstWord(const std::string& text) {
  size_t end = 0;
  while (end < text.size() && !IsSpaceChar(text[end])) ++end;
  return text.substr(0, end);
}

// A series as the user wrote it, its folder spelled as the disk spells it.
std::string SeriesPath(const std::string& written) {
  size_t slash = written.find_last_of(kPathSeparators);
  if (slash == std::string::npos) return written;
  std::string folder = slash == 0 ? "/" : written.substr(0, slash);
  std::string onDisk = ResolveCasePath(folder.c_str());
  if (onDisk.empty()) onDisk = folder;
  return (onDisk == "/" ? onDisk : onDisk + "/") + written.substr(slash + 1);
}

}  // namespace

bool LoadApplyConfig(const char* pszOption, const char* pszArgv0, bool fRequired, ApplyConfig* pConfig,
                     std::string* pError) {
  ApplyConfig& config = *pConfig;
  config = ApplyConfig{};
  const std::string programDir = ProgramDirectory(pszArgv0);
  const char* pszEnv = std::getenv("ZYLCFG");
  const bool fNamed = pszOption != nullptr || (pszEnv != nullptr && pszEnv[0] != '\0');
  const std::string choice = ConfigFileChoice(pszOption, programDir);
  std::string cfgFile;
  if (!Complete(choice, ".CFG", &cfgFile)) {
    *pError = "invalid configuration file path: " + choice;
    return false;
  }
  if (!Complete(programDir + DEFAULT_INDEX_NAME, ".NDX", &config.indexPath)) config.indexPath.clear();
  if (!PathExists(cfgFile.c_str())) {
    if (!fRequired && !fNamed) return true;
    *pError = "can't locate configuration file: " + cfgFile;
    return false;
  }
  config.file = cfgFile;
  std::vector<ConfigLine> lines;
  if (!ReadConfigLines(cfgFile.c_str(), &lines, pError)) return false;
  for (const ConfigLine& line : lines) {
    const std::string where = cfgFile + ", line " + std::to_string(line.lineNumber) + ": ";
    if (line.keyword == "NODELIST" || line.keyword == "POINTLIST") {
      const std::string path = FirstWord(line.argument);
      const size_t slash = path.find_last_of(kPathSeparators);
      const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
      if (name.empty()) {
        *pError = where + line.keyword + " names no file";
        return false;
      }
      if (name.find('.') == std::string::npos) config.series.push_back(SeriesPath(path));
    } else if (line.keyword == "LOGFILE") {
      if (!Complete(line.argument, ".LOG", &config.logPath)) {
        config.logPath.clear();
        continue;  // the compiler goes on without a log too
      }
      char szName[PATH_WORK_SIZE];
      WrittenFileName(szName, line.argument.c_str(), static_cast<uint32_t>(line.argument.size()), ".LOG");
      config.logName = szName;
    } else if (line.keyword == "NODEINDEX") {
      if (!NodeIndexPathOf(line.argument.c_str(), &config.indexPath)) {
        *pError = where + "invalid NODEINDEX path: '" + line.argument + "'";
        return false;
      }
    }
  }
  return true;
}
