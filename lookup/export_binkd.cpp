#include "lookup/export_writers.h"

#include <charconv>
#include <cstring>

namespace {

constexpr unsigned kBinkpPort = 24554;

bool HasBinkpFlag(const zdz_flag* flags, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const char* n = flags[i].name;
    if ((n[0] | 0x20) == 'i' && (n[1] | 0x20) == 'b' && (n[2] | 0x20) == 'n' && n[3] == '\0') return true;
  }
  return false;
}

// The number, then the separator unless it is NUL.
void AppendNumber(unsigned value, char separator, std::string* pOut) {
  char sz[8];
  const auto [end, ec] = std::to_chars(sz, sz + sizeof sz, value);
  pOut->append(sz, ec == std::errc() ? static_cast<size_t>(end - sz) : 0);
  if (separator != '\0') pOut->push_back(separator);
}

}  // namespace

void AppendBinkdNode(const zdz_entry& e, const zdz_reach& r, const std::string& domain, std::string* pOut) {
  // The line goes straight into *pOut, and is taken back when it has no host.
  const size_t start = pOut->size();
  *pOut += "node ";
  AppendNumber(e.zone, ':', pOut);
  AppendNumber(e.net, '/', pOut);
  AppendNumber(e.node, e.point != 0 ? '.' : '\0', pOut);
  if (e.point != 0) AppendNumber(e.point, '\0', pOut);
  *pOut += '@';
  *pOut += domain;
  *pOut += ' ';
  const size_t hostsStart = pOut->size();
  for (size_t i = 0; i < r.endpoint_count; ++i) {
    const zdz_endpoint& ep = r.endpoints[i];
    if (std::strcmp(ep.protocol, "binkp") != 0) continue;
    if (pOut->size() != hostsStart) *pOut += ';';
    const bool fBrackets = std::strchr(ep.host, ':') != nullptr;  // an IPv6 literal
    if (fBrackets) *pOut += '[';
    *pOut += ep.host;
    if (fBrackets) *pOut += ']';
    if (ep.port != kBinkpPort) {
      *pOut += ':';
      AppendNumber(ep.port, '\0', pOut);
    }
  }
  // A binkp node without any host: binkd finds it under its own root domain.
  if (pOut->size() == hostsStart) {
    if (!HasBinkpFlag(r.flags, r.flag_count) && !HasBinkpFlag(r.user_flags, r.user_flag_count)) {
      pOut->resize(start);
      return;
    }
    pOut->push_back('*');
  }
  *pOut += " -\n";
}
