#include "config/system_config_dir.h"

#include <strings.h>

std::string SystemConfigDirectory(const std::string& programDir) {
  std::string dir = programDir;
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  const size_t slash = dir.rfind('/');
  // The program's folder may be shown upper-cased: "/USR/BIN/".
  if (slash == std::string::npos || strcasecmp(dir.c_str() + slash + 1, "bin") != 0) return std::string();
  const std::string prefix = dir.substr(0, slash);
  if (prefix.empty() || strcasecmp(prefix.c_str(), "/usr") == 0) return "/etc/";
  return prefix + "/etc/";
}
