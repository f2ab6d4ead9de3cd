// --check: each nodelist's header date, day number, stored and computed
// CRC, and OK or MISMATCH.
#pragma once

#include <string>
#include <vector>

#include "apply/report.h"

// Returns the exit status: 0 only when every file could be read and its CRC
// matches. With --quiet only the lists that do not match are shown.
int CheckLists(const std::vector<std::string>& paths, Report* report);
