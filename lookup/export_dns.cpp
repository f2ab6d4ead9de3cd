#include "lookup/export_writers.h"

#include <cstring>
#include <vector>

namespace {

constexpr unsigned kBinkpPort = 24554;
// Seconds: refresh, retry, expire, negative answers; and the records' TTL.
constexpr const char* kSoaTimes = "3600 900 604800 3600";
constexpr unsigned kTtl = 3600;

bool IsLiteral(const char* host) {
  // Host names always have a letter in their last label: a literal is all
  // digits and dots, or holds a colon.
  if (std::strchr(host, ':') != nullptr) return true;
  for (const char* p = host; *p != '\0'; ++p) {
    if (!((*p >= '0' && *p <= '9') || *p == '.')) return false;
  }
  return true;
}

bool SameNameIgnoringCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] != '\0' && i < b.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return a[i] == '\0' && i == b.size();
}

}  // namespace

void DnsZoneWriter::AppendHead(std::string* pOut) const {
  *pOut += "; FidoNet nodes under " + root_ + " (FTS-5004 names), from the nodelist index\n";
  *pOut += "$ORIGIN " + root_ + ".\n";
  *pOut += "$TTL " + std::to_string(kTtl) + "\n";
  *pOut += "@ IN SOA localhost. hostmaster.localhost. ( " + std::to_string(serial_) + " " + kSoaTimes + " )\n";
  *pOut += "@ IN NS localhost.\n";
}

void DnsZoneWriter::AppendNode(const zdz_entry& e, const zdz_reach& r, std::string* pOut) {
  std::string name;
  if (e.point != 0) name = "p" + std::to_string(e.point) + ".";
  name += "f" + std::to_string(e.node) + ".n" + std::to_string(e.net) + ".z" + std::to_string(e.zone);
  const std::string fullName = name + "." + root_;
  // The binkp endpoints, but the node's own name in this tree (a root
  // domain the nodelist gives may be this one).
  std::vector<const zdz_endpoint*> binkp;
  for (size_t i = 0; i < r.endpoint_count; ++i) {
    const zdz_endpoint& ep = r.endpoints[i];
    if (std::strcmp(ep.protocol, "binkp") == 0 && !SameNameIgnoringCase(ep.host, fullName)) binkp.push_back(&ep);
  }
  if (binkp.empty() || !names_.insert(name).second) return;

  // A name: a CNAME to the first (a CNAME stands alone). Literals: an A or
  // AAAA record each.
  std::vector<const zdz_endpoint*> used;
  std::string target;
  if (!IsLiteral(binkp[0]->host)) {
    used.push_back(binkp[0]);
    target = std::string(binkp[0]->host) + ".";
    *pOut += name + " IN CNAME " + target + "\n";
  } else {
    target = name;
    std::vector<std::string> written;
    for (const zdz_endpoint* ep : binkp) {
      if (!IsLiteral(ep->host)) continue;
      used.push_back(ep);
      bool fSeen = false;
      for (const std::string& w : written) fSeen = fSeen || w == ep->host;
      if (fSeen) continue;
      written.emplace_back(ep->host);
      *pOut += name + (std::strchr(ep->host, ':') != nullptr ? " IN AAAA " : " IN A ") + ep->host + "\n";
    }
  }
  // Another port than binkp's own: SRV records say which, one per port.
  bool fOtherPort = false;
  for (const zdz_endpoint* ep : used) fOtherPort = fOtherPort || ep->port != kBinkpPort;
  if (!fOtherPort) return;
  std::vector<unsigned> ports;
  for (const zdz_endpoint* ep : used) {
    bool fSeen = false;
    for (unsigned p : ports) fSeen = fSeen || p == ep->port;
    if (fSeen) continue;
    ports.push_back(ep->port);
    *pOut += "_binkp._tcp." + name + " IN SRV 0 0 " + std::to_string(ep->port) + " " + target + "\n";
  }
}
