#include "config/zone_filter.h"

#include <string>

#include "config/config_reader.h"
#include "util/assertion.h"
#include "support/char_tables.h"
#include "util/path_ops.h"

namespace {
constexpr const char* kUnit = UNIT_CONFIG;

// A zone word is a run of decimal digits with a value from 1 to 65535.
bool ParseZoneWord(const std::string& word, uint16_t* pwZone) {
  if (word.empty()) return false;
  uint32_t value = 0;
  for (char ch : word) {
    if (!IsDigitChar(ch)) return false;
    value = value * 10 + static_cast<uint32_t>(ch - '0');
    if (value > 0xFFFF) return false;
  }
  if (value == 0) return false;
  *pwZone = static_cast<uint16_t>(value);
  return true;
}
}  // namespace

uint16_t ParseZoneList(const ConfigState& cfg, const char* psz, uint16_t* aZone) {
  const bool fText = CHECK_PRE(cfg.Con, psz != NULL);
  const bool fList = CHECK_PRE(cfg.Con, aZone != NULL);
  if (!fList) return 0;
  uint16_t n = 0;
  while (n < MAX_ZONES && aZone[n] != 0) ++n;
  if (!fText) return n;

  const char* p = psz;
  while (SkipSpace(&p) != '\0') {
    const char* start = p;
    while (*p != '\0' && !IsSpaceChar(*p)) ++p;
    const std::string word(start, p);
    if (n >= MAX_ZONES) {
      ConfigLineError(cfg, "Too many zones: '%s'\n", word.c_str());
      FatalExit();
    }
    uint16_t wZone = 0;
    if (!ParseZoneWord(word, &wZone)) {
      ConfigLineError(cfg, "Invalid zone: '%s'\n", word.c_str());
      FatalExit();
    }
    aZone[n++] = wZone;
  }
  return n;
}

void CfgIncludeZones(ConfigState& cfg, const char* psz) {
  cfg.Index.header.cIncludeZone = ParseZoneList(cfg, psz, cfg.Index.header.aIncludeZone);
}

void CfgExcludeZones(ConfigState& cfg, const char* psz) {
  cfg.Index.header.cExcludeZone = ParseZoneList(cfg, psz, cfg.Index.header.aExcludeZone);
}
