#include "index/internet_host.h"
#include "lookup/export_writers.h"

bool IsExportHost(std::string_view host) {
  // An IPv4 address as the last two groups of an IPv6 one is checked as
  // dotted decimal by IsIpv6Literal, leading zeros refused as everywhere.
  if (host.find(':') != std::string_view::npos) return IsIpv6Literal(host);
  if (!host.empty() && host.back() == '.') return false;
  return IsIpv4Literal(host) || IsHostName(host);
}

std::string BinkpHosts(size_t count) {
  return std::to_string(count) + (count == 1 ? " binkp host" : " binkp hosts");
}
