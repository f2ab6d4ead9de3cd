#include "lookup/export_writers.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr unsigned kBinkpPort = 24554;

bool HasBinkpFlag(const std::vector<FlagView>& flags) {
  for (const FlagView& f : flags) {
    const std::string_view n = f.name;
    if (n.size() == 3 && (n[0] | 0x20) == 'i' && (n[1] | 0x20) == 'b' && (n[2] | 0x20) == 'n') return true;
  }
  return false;
}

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

void AppendBinkdNode(const zdz_entry& e, const NodeEndpoints& r, const std::string& domain, std::string* pOut) {
  // The room the line may take: "node ", four numbers of at most ten digits
  // with their separators, '@', the domain, ' ', each host with brackets,
  // port and ';', or '*', then " -\n".
  size_t cbMax = 5 + 4 * 11 + 1 + domain.size() + 1 + 1 + 3;
  size_t cBinkp = 0;
  for (const EndpointView& ep : r.endpoints.endpoints) {
    if (ep.protocol != InternetProtocol::Binkp) continue;
    ++cBinkp;
    cbMax += ep.host.size() + 2 + 6 + 1;
  }
  // A binkp node without any host: binkd finds it under its own root
  // domain. A node without binkp gives no line.
  if (cBinkp == 0 && !HasBinkpFlag(r.flags.flags) && !HasBinkpFlag(r.flags.userFlags)) return;

  // Written into a buffer on the stack (or, for a line of many hosts, one
  // of its own), then appended at once.
  char small[512];
  std::string large;
  char* const pStart = cbMax <= sizeof small ? small : (large.resize(cbMax), large.data());
  char* p = pStart;
  std::memcpy(p, "node ", 5);
  p = PutNumber(e.zone, ':', p + 5);
  p = PutNumber(e.net, '/', p);
  p = PutNumber(e.node, e.point != 0 ? '.' : '\0', p);
  if (e.point != 0) p = PutNumber(e.point, '\0', p);
  *p++ = '@';
  std::memcpy(p, domain.data(), domain.size());
  p += domain.size();
  *p++ = ' ';
  bool fFirst = true;
  for (const EndpointView& ep : r.endpoints.endpoints) {
    if (ep.protocol != InternetProtocol::Binkp) continue;
    if (!fFirst) *p++ = ';';
    fFirst = false;
    const bool fBrackets = ep.host.find(':') != std::string_view::npos;  // an IPv6 literal
    if (fBrackets) *p++ = '[';
    std::memcpy(p, ep.host.data(), ep.host.size());
    p += ep.host.size();
    if (fBrackets) *p++ = ']';
    if (ep.port != kBinkpPort) {
      *p++ = ':';
      p = PutNumber(ep.port, '\0', p);
    }
  }
  if (cBinkp == 0) *p++ = '*';
  std::memcpy(p, " -\n", 3);
  p += 3;
  pOut->append(pStart, static_cast<size_t>(p - pStart));
}
