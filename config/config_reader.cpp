#include "config/config_reader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/config_lines.h"
#include "config/nodelist_select.h"
#include "config/path_argument.h"
#include "config/zone_filter.h"
#include "util/run_mode.h"
#include "support/checked.h"
#include "util/assertion.h"
#include "support/char_tables.h"
#include "util/path_ops.h"
#include "util/full_path.h"
#include "util/text_number.h"

namespace {

constexpr const char* kUnit = UNIT_CONFIG;

struct ConfigKeyword {
  const char* pszKey;
  void (*pfnHandler)(ConfigState& cfg, const char* psz);
};

const ConfigKeyword kConfigKeywords[] = {
    {"LOGFILE", CfgLogFile},           {"DEBUG", CfgDebug},
    {"NODEINDEX", CfgNodeIndex},       {"NODELIST", CfgNodelist},
    {"POINTLIST", CfgPointlist},       {"INCLUDEZONE", CfgIncludeZones},
    {"INCLUDEZONES", CfgIncludeZones}, {"EXCLUDEZONE", CfgExcludeZones},
    {"EXCLUDEZONES", CfgExcludeZones},
};

void ShowZoneLine(const char* pszLabel, uint16_t cZones, const uint16_t* aZones) {
  if (cZones == 0) return;
  std::fputs(pszLabel, stdout);
  for (uint16_t i = 0; i < cZones && i < MAX_ZONES; ++i) std::printf(" %u", aZones[i]);
  std::fputs("\n", stdout);
}

}  // namespace

void ConfigLineError(const ConfigState& cfg, const char* pszFormat, ...) {
  if (!CHECK_PRE(cfg.Con, pszFormat != NULL)) return;
  va_list args;
  va_start(args, pszFormat);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
  va_end(copy);
  // The text is formatted whole: a long quoted argument is never cut.
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, pszFormat, args);
  va_end(args);
  ShowMessage(cfg.Con, "! Line %u: %s", static_cast<unsigned>(cfg.ConfigReader.lineNumber), text.c_str());
}

void ConfigNoMemory(const ConfigState& cfg, const char* psz) {
  ConfigLineError(cfg, "insufficient memory (%s)\n", psz ? psz : "");
  FatalExit();
}

void DispatchConfigKeyword(ConfigState& cfg, const char* pszKey, const char* psz) {
  const bool fKey = CHECK_PRE(cfg.Con, pszKey != NULL);
  const bool fArg = CHECK_PRE(cfg.Con, psz != NULL);
  if (!fKey || !fArg) return;
  for (const ConfigKeyword& row : kConfigKeywords) {
    if (X_STRCMP(pszKey, row.pszKey) == 0) {
      row.pfnHandler(cfg, psz);
      return;
    }
  }
  if (pszKey[0] == ';' || pszKey[0] == '%') return;  // a comment
  cfg.ConfigReader.unknownKeywords.emplace_back(pszKey);
  ConfigLineError(cfg, "unknown keyword: '%s'\n", pszKey);
}

void ReadConfigFile(ConfigState& cfg, const char* pszCfgFile) {
  if (!CHECK_PRE(cfg.Con, pszCfgFile != NULL)) return;
  ConfigReaderState& state = cfg.ConfigReader;
  {
    ConfigLineReader reader(pszCfgFile);
    if (reader.Status().kind == ConfigStatus::kCantOpen) {
      ShowMessage(cfg.Con, "! Can't open file: %s\n", pszCfgFile);
      FatalExit();
    }
    std::printf("Scanning file: %s\n", pszCfgFile);
    ConfigLine line;
    while (reader.Next(&line)) {
      state.lineNumber = line.lineNumber;
      DispatchConfigKeyword(cfg, line.keyword.c_str(), line.argument.c_str());
    }
    state.lineNumber = reader.LineNumber();
    switch (reader.Status().kind) {
      case ConfigStatus::kLineTooLong:
        ConfigLineError(cfg, "line is too long: '%s'\n", pszCfgFile);
        FatalExit();
      case ConfigStatus::kCantRead:
        ShowMessage(cfg.Con, "! Can't read file: %s\n", pszCfgFile);
        FatalExit();
      default:
        break;
    }
    ++state.lineNumber;  // the attempt that found the end
  }

  if (IsVerbose(cfg.Con)) {
    ShowZoneLine("Include zones:", cfg.Index.header.cIncludeZone, cfg.Index.header.aIncludeZone);
    ShowZoneLine("Exclude zones:", cfg.Index.header.cExcludeZone, cfg.Index.header.aExcludeZone);
  }
}

void CfgLogFile(ConfigState& cfg, const char* psz) {
  if (!CHECK_PRE(cfg.Con, psz != NULL)) return;
  char szWork[PATH_WORK_SIZE];
  const uint32_t cch = static_cast<uint32_t>(std::strlen(psz));
  WrittenFileName(cfg.Con.Log.szLogName, psz, cch, ".LOG");
  if (!CompleteUserPath(cfg.Con.Log.szLogPath, psz, cch, ".LOG", szWork)) {
    // No log under a path that cannot be made whole; a log already open
    // under an earlier LOGFILE line still receives the message.
    cfg.Con.Log.szLogPath[0] = '\0';
    ConfigLineError(cfg, "invalid log file path: '%s'\n", szWork);
  }
}

void CfgDebug(ConfigState& cfg, const char* psz) {
  (void)cfg;
  (void)psz;
  cfg.Con.Mode.RunFlags |= RUN_VERBOSE | RUN_DEBUG;
}

void CfgNodeIndex(ConfigState& cfg, const char* psz) {
  if (!CHECK_PRE(cfg.Con, psz != NULL)) return;
  const PathArgument arg = SplitPathArgument(psz);
  if (IsPathArgumentTooLong(arg)) {
    ConfigLineError(cfg, "Index file path is too long: '%s'\n", psz);
    FatalExit();
  }
  cfg.Index.OpenAttempts = PathArgumentNumber(arg, cfg.Index.OpenAttempts);

  char szWork[PATH_WORK_SIZE];
  WrittenFileName(cfg.Index.IndexFileName, arg.path.data(), static_cast<uint32_t>(arg.path.size()), ".NDX");
  if (!CompleteNodeIndexPath(arg, cfg.Index.IndexPath, szWork)) {
    ConfigLineError(cfg, "invalid index file path: '%s'\n", szWork);
    FatalExit();
  }
}
