#include "apply/apply_config.h"

#include "apply/path_separators.h"
#include "config/config_lines.h"
#include "config/config_location.h"
#include "config/path_argument.h"
#include "util/path_ops.h"
#include "util/platform/case_path.h"

namespace {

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
  LocatedConfig located;
  if (!LocateConfig(pszOption, programDir, &located, pError)) return false;
  config.indexPath = DefaultIndexPath(programDir);
  if (!located.fExists) {
    if (!fRequired) return true;
    *pError = "can't locate configuration file: " + located.path;
    return false;
  }
  config.file = located.path;
  std::vector<ConfigLine> lines;
  const ConfigStatus status = ReadConfigLines(located.path.c_str(), &lines);
  if (!status.Ok()) {
    *pError = status.Text(located.path);
    return false;
  }
  for (const ConfigLine& line : lines) {
    const std::string where = located.path + ", line " + std::to_string(line.lineNumber) + ": ";
    if (line.keyword == "NODELIST" || line.keyword == "POINTLIST") {
      const std::string path(SplitPathArgument(line.argument.c_str()).path);
      if (!NamesSeries(path.c_str())) continue;  // a fixed file has no issues to update
      if ((SplitPath(path.c_str(), nullptr, nullptr, nullptr, nullptr) & SPLIT_NAME) == 0) {
        *pError = where + line.keyword + " names no file";
        return false;
      }
      config.series.push_back(SeriesPath(path));
    } else if (line.keyword == "LOGFILE") {
      if (!CompletePathText(line.argument, ".LOG", &config.logPath)) {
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
