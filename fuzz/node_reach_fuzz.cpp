// The nodelist line decoder over any bytes: it never reads past the line,
// every endpoint it gives has a sound host and a port, and the flags it
// keeps come from the line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "index/internet_endpoints.h"
#include "index/internet_host.h"
#include "index/node_online.h"
#include "index/node_reach.h"

namespace {

bool IsSoundHost(std::string_view host) { return IsHostName(host) || IsIpv4Literal(host) || IsIpv6Literal(host); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy: ASan catches any read past the line.
  const std::string line(reinterpret_cast<const char*>(data), size);
  NodeEndpoints r;
  DecodeNodeEndpoints(line, "", &r);
  for (const EndpointView& e : r.endpoints.endpoints) {
    if (e.port == 0 || !IsSoundHost(e.host)) std::abort();
  }
  for (const FlagView& f : r.flags.flags) {
    // ":1" and ":" are flags of no name: kept as written, as every unknown one.
    if (line.find(f.name) == std::string::npos || line.find(f.value) == std::string::npos) std::abort();
  }
  NodeOnline online;
  std::vector<EmailAddress> email;
  DecodeNodeOnline(r.flags, &online, &email);
  if (online.mailHour > 23) std::abort();
  for (const OnlineWindow& w : online.windows) {
    if (w.fromMinute >= 24 * 60 || w.untilMinute >= 24 * 60) std::abort();
  }
  // The DNS names of hostless flags, as the reader adds them: sound hosts
  // too, whatever the root.
  const std::string dnsName = DnsNodeName(NetAddr{2, 5020, 545, 1}, r.dnsRoot.empty() ? "binkp.net" : r.dnsRoot);
  AddDnsEndpoints(r.endpoints.hostless, dnsName, &r.endpoints.endpoints);
  for (const EndpointView& e : r.endpoints.endpoints) {
    if (!IsSoundHost(e.host)) std::abort();
  }
  // A second decode into the same object (reused storage) gives what a
  // fresh one gives.
  NodeEndpoints fresh;
  DecodeNodeEndpoints(line, "", &fresh);
  DecodeNodeEndpoints(line, "", &r);
  if (r.flags.flags != fresh.flags.flags || r.flags.userFlags != fresh.flags.userFlags ||
      r.endpoints.endpoints.size() != fresh.endpoints.endpoints.size() || r.dnsRoot != fresh.dnsRoot) {
    std::abort();
  }
  for (size_t i = 0; i < r.endpoints.endpoints.size(); ++i) {
    const EndpointView& a = r.endpoints.endpoints[i];
    const EndpointView& b = fresh.endpoints.endpoints[i];
    if (a.protocol != b.protocol || a.host != b.host || a.port != b.port) std::abort();
  }
  return 0;
}
