// The nodelist line decoder over any bytes: it never reads past the line,
// every endpoint it gives has a sound host and a port, and the flags it
// keeps come from the line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "index/internet_endpoints.h"
#include "index/internet_host.h"
#include "index/node_reach.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy: ASan catches any read past the line.
  const std::string line(reinterpret_cast<const char*>(data), size);
  NodeReach r;
  DecodeNodeLine(line, &r);
  for (const InternetEndpoint& e : r.endpoints) {
    if (e.port == 0) std::abort();
    if (!IsHostName(e.host) && !IsIpv4Literal(e.host) && !IsIpv6Literal(e.host)) std::abort();
  }
  for (const NodeFlag& f : r.flags.flags) {
    // ":1" and ":" are flags of no name: kept as written, as every unknown one.
    if (line.find(f.name) == std::string::npos || line.find(f.value) == std::string::npos) std::abort();
  }
  if (r.online.mailHour > 23) std::abort();
  for (const OnlineWindow& w : r.online.windows) {
    if (w.fromMinute >= 24 * 60 || w.untilMinute >= 24 * 60) std::abort();
  }
  // The exports' decoder on views of the line gives the same endpoints.
  NodeEndpoints views;
  DecodeNodeEndpoints(line, "", &views);
  if (views.endpoints.endpoints.size() != r.endpoints.size() || views.endpoints.hostless.size() != r.hostless.size() ||
      views.dnsRoot != r.dnsRoot) {
    std::abort();
  }
  for (size_t i = 0; i < r.endpoints.size(); ++i) {
    const EndpointView& v = views.endpoints.endpoints[i];
    if (v.protocol != r.endpoints[i].protocol || v.host != r.endpoints[i].host || v.port != r.endpoints[i].port) {
      std::abort();
    }
  }
  // The DNS names of hostless flags, as the reader adds them.
  AddDnsEndpoints(r.hostless, DnsNodeName(NetAddr{2, 5020, 545, 1}, "binkp.net"), &r.endpoints);
  // A second decode into the same object (reused storage) gives the same.
  NodeReach again = r;
  DecodeNodeLine(line, &again);
  DecodeNodeLine(line, &r);
  if (r.flags.flags != again.flags.flags || r.flags.userFlags != again.flags.userFlags ||
      r.endpoints != again.endpoints) {
    std::abort();
  }
  return 0;
}
