// Bringing a nodelist series up to date: nodelists unpacked from archives,
// then nodediffs applied in a chain, each result checked against its CRC
// and written safely; afterwards old lists and used files removed on request.
#pragma once

#include <string>
#include <vector>

#include "apply/report.h"

struct UpdateOptions {
  std::string list;                  // the series: "/fido/nodelist/NODELIST"
  std::vector<std::string> sources;  // folders (searched for NAME.?nn) or files; default: the series' folder
  int keep = 0;                      // lists to keep after a new one is made; 0 keeps all
  bool remove_applied = false;       // delete diffs and archives whose content is in place
};

// Returns the exit status: 0 when the series is current, 1 after any error.
int UpdateSeries(const UpdateOptions& options, Report* report);
