#include "config/system_config_dir.h"

// A Windows program keeps its configuration beside it.
std::string SystemConfigDirectory(const std::string&) { return std::string(); }
