#include "lookup/node_connect.h"

#include <vector>

#include "lookup/export_writers.h"
#include "lookup/node_reach_view.h"

ConnectResult WriteConnect(zdz_index* idx, const std::string& address, RunOutput* pOut, std::string* pMessage) {
  zdz_matches* m = nullptr;
  if (zdz_find_address(idx, address.c_str(), ZDZ_FIND_BOSS, &m) != ZDZ_OK) return ConnectResult::Trouble;
  const size_t cMatches = zdz_count(m);
  // Every entry of the address (it may be listed in several nodelists),
  // each way once.
  std::vector<std::string> lines;
  for (size_t i = 0; i < cMatches; ++i) {
    zdz_reach r;
    if (zdz_read_reach(idx, zdz_entry_at(m, i), ZDZ_REACH_NO_HIERARCHY, &r) != ZDZ_OK) {
      zdz_free_matches(m);
      return ConnectResult::Trouble;
    }
    for (size_t k = 0; k < r.endpoint_count; ++k) {
      const zdz_endpoint& ep = r.endpoints[k];
      // A line each: a host that is no host name or address is not shown.
      if (ep.host == nullptr || !IsExportHost(ep.host) || ep.protocol == nullptr) continue;
      std::string line = std::string(ep.protocol) + " " + ep.host + " " + std::to_string(ep.port) + "\n";
      bool fSeen = false;
      for (const std::string& l : lines) fSeen = fSeen || l == line;
      if (!fSeen) lines.push_back(std::move(line));
    }
  }
  zdz_free_matches(m);
  if (cMatches == 0) {
    *pMessage = "nothing found for '" + address + "'";
    return ConnectResult::NoWay;
  }
  if (lines.empty()) {
    *pMessage = "no internet address for '" + address + "'";
    return ConnectResult::NoWay;
  }
  for (const std::string& l : lines) pOut->Write(l);
  return ConnectResult::Found;
}
