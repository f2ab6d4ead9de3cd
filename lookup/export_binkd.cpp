#include "lookup/export_writers.h"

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

// The number, then the separator unless it is NUL.
char* PutNumber(unsigned value, char separator, char* p) {
  char digits[10];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *p++ = digits[--n];
  if (separator != '\0') *p++ = separator;
  return p;
}

}  // namespace

void AppendBinkdNode(const zdz_entry& e, const NodeEndpoints& r, const std::string& domain, std::string* pOut) {
  // The line goes straight into *pOut, and is taken back when it has no host.
  const size_t start = pOut->size();
  char sz[64] = "node ";  // "node " and four numbers of at most ten digits
  char* p = PutNumber(e.zone, ':', sz + 5);
  p = PutNumber(e.net, '/', p);
  p = PutNumber(e.node, e.point != 0 ? '.' : '\0', p);
  if (e.point != 0) p = PutNumber(e.point, '\0', p);
  *p++ = '@';
  pOut->append(sz, static_cast<size_t>(p - sz));
  *pOut += domain;
  *pOut += ' ';
  const size_t hostsStart = pOut->size();
  for (const EndpointView& ep : r.endpoints.endpoints) {
    if (ep.protocol != InternetProtocol::Binkp) continue;
    if (pOut->size() != hostsStart) *pOut += ';';
    const bool fBrackets = ep.host.find(':') != std::string_view::npos;  // an IPv6 literal
    if (fBrackets) *pOut += '[';
    *pOut += ep.host;
    if (fBrackets) *pOut += ']';
    if (ep.port != kBinkpPort) {
      sz[0] = ':';
      pOut->append(sz, static_cast<size_t>(PutNumber(ep.port, '\0', sz + 1) - sz));
    }
  }
  // A binkp node without any host: binkd finds it under its own root domain.
  if (pOut->size() == hostsStart) {
    if (!HasBinkpFlag(r.flags.flags) && !HasBinkpFlag(r.flags.userFlags)) {
      pOut->resize(start);
      return;
    }
    pOut->push_back('*');
  }
  *pOut += " -\n";
}
