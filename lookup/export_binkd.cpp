#include "lookup/export_writers.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "index/node_flags.h"

namespace {

constexpr unsigned kBinkpPort = 24554;

// The number, then the separator unless it is NUL: written from its last
// digit back, two digits at a time.
char* PutNumber(unsigned value, char separator, char* p) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  size_t cDigits = 1;
  for (unsigned rest = value; rest >= 10; rest /= 10) ++cDigits;
  char* q = p + cDigits;
  while (value >= 100) {
    const unsigned pair = value % 100;
    value /= 100;
    q -= 2;
    q[0] = kPairs[2 * pair];
    q[1] = kPairs[2 * pair + 1];
  }
  if (value >= 10) {
    q[-2] = kPairs[2 * value];
    q[-1] = kPairs[2 * value + 1];
  } else {
    q[-1] = static_cast<char>('0' + value);
  }
  p += cDigits;
  if (separator != '\0') *p++ = separator;
  return p;
}

}  // namespace

void AppendBinkdNode(const zdz_entry& e, const NodeEndpoints& r, const std::string& domain, std::string* pOut,
                     std::vector<std::string>* pWarnings) {
  // A binkp node without any host: binkd finds it under its own root
  // domain. A node without binkp gives no line.
  size_t cBinkp = 0;
  for (const EndpointView& ep : r.endpoints.endpoints) cBinkp += ep.protocol == InternetProtocol::Binkp ? 1 : 0;
  if (cBinkp == 0 && FindFlag(r.flags.flags, "IBN") == nullptr && FindFlag(r.flags.userFlags, "IBN") == nullptr) {
    return;
  }

  // The line is written into a buffer on the stack that holds the longest
  // line allowed: "node ", the address, '@', the domain (at most 64
  // characters) and ' ' take at most 5 + 4 * 11 + 1 + 64 + 1 bytes.
  char line[kMaxExportLine + 1];
  static_assert(5 + 4 * 11 + 1 + 64 + 1 + 2 * 8 + 3 < kMaxExportLine, "the address always fits");
  char* p = line;
  std::memcpy(p, "node ", 5);
  p = PutNumber(e.zone, ':', p + 5);
  p = PutNumber(e.net, '/', p);
  p = PutNumber(e.node, e.point != 0 ? '.' : '\0', p);
  if (e.point != 0) p = PutNumber(e.point, '\0', p);
  *p++ = '@';
  const size_t cbDomain = std::min<size_t>(domain.size(), 64);
  std::memcpy(p, domain.data(), cbDomain);
  p += cbDomain;
  *p++ = ' ';
  char* const pHosts = p;
  // What must follow the hosts: " -\n".
  char* const pEnd = line + kMaxExportLine - 3;
  size_t cBad = 0, cNoRoom = 0;
  for (const EndpointView& ep : r.endpoints.endpoints) {
    if (ep.protocol != InternetProtocol::Binkp) continue;
    if (!IsExportHost(ep.host)) {
      ++cBad;
      continue;
    }
    const bool fBrackets = ep.host.find(':') != std::string_view::npos;  // an IPv6 literal
    // ';', the brackets, ':' and five digits at most.
    const size_t cbMax = ep.host.size() + 1 + 2 + 6;
    if (cNoRoom > 0 || static_cast<size_t>(pEnd - p) < cbMax) {
      ++cNoRoom;
      continue;
    }
    if (p != pHosts) *p++ = ';';
    if (fBrackets) *p++ = '[';
    std::memcpy(p, ep.host.data(), ep.host.size());
    p += ep.host.size();
    if (fBrackets) *p++ = ']';
    if (ep.port != kBinkpPort && ep.port != 0) {
      *p++ = ':';
      p = PutNumber(ep.port, '\0', p);
    }
  }
  if (p == pHosts) {
    // No host: the node's name under binkd's root domain, on the port its
    // flag asks for.
    *p++ = '*';
    for (const HostlessProtocol& h : r.endpoints.hostless) {
      if (h.protocol != InternetProtocol::Binkp || h.port == 0 || h.port == kBinkpPort) continue;
      *p++ = ':';
      p = PutNumber(h.port, '\0', p);
      break;
    }
  }
  std::memcpy(p, " -\n", 3);
  p += 3;
  pOut->append(line, static_cast<size_t>(p - line));
  if (cBad > 0) {
    pWarnings->push_back(AddressText(e.zone, e.net, e.node, e.point) + ": " + BinkpHosts(cBad) +
                         " left out of the binkd node line: not a host name or address");
  }
  if (cNoRoom > 0) {
    pWarnings->push_back(AddressText(e.zone, e.net, e.node, e.point) + ": " + BinkpHosts(cNoRoom) +
                         " left out of the binkd node line: a line must stay under " +
                         std::to_string(kMaxExportLine + 1) + " bytes");
  }
}
