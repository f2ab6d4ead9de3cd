#include "index/internet_host.h"
#include "lookup/export_writers.h"

namespace {

// Dotted decimal as every reader takes it alike: a part with a leading
// zero is read as octal by some (glibc reads "010.001.002.003" as 8.1.2.3).
bool IsPlainIpv4(std::string_view host) {
  if (!IsIpv4Literal(host)) return false;
  for (size_t i = 0; i + 1 < host.size(); ++i) {
    const bool fPartStart = i == 0 || host[i - 1] == '.';
    if (fPartStart && host[i] == '0' && host[i + 1] != '.') return false;
  }
  return true;
}

}  // namespace

bool IsExportHost(std::string_view host) {
  const size_t lastColon = host.rfind(':');
  if (lastColon != std::string_view::npos) {
    // An IPv4 address as the last two groups is dotted decimal too.
    const std::string_view tail = host.substr(lastColon + 1);
    return IsIpv6Literal(host) && (tail.find('.') == std::string_view::npos || IsPlainIpv4(tail));
  }
  if (!host.empty() && host.back() == '.') return false;
  return IsPlainIpv4(host) || IsHostName(host);
}

std::string BinkpHosts(size_t count) {
  return std::to_string(count) + (count == 1 ? " binkp host" : " binkp hosts");
}
