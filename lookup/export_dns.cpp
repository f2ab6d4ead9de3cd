#include "lookup/export_writers.h"

#include <string>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "index/internet_endpoints.h"
#include "support/char_tables.h"
#include "util/net_addr.h"

namespace {

constexpr unsigned kBinkpPort = 24554;
// Seconds: refresh, retry, expire, negative answers; and the records' TTL.
constexpr const char* kSoaTimes = "3600 900 604800 3600";
constexpr unsigned kTtl = 3600;

bool IsLiteral(std::string_view host) {
  // Host names always have a letter in their last label: a literal is all
  // digits and dots, or holds a colon.
  if (host.find(':') != std::string_view::npos) return true;
  for (char ch : host) {
    if (!((ch >= '0' && ch <= '9') || ch == '.')) return false;
  }
  return true;
}

// Each record is appended piece by piece: GCC 12 warns falsely
// (-Wrestrict) of "text" + std::string.
void Append(std::string* pOut, std::initializer_list<std::string_view> pieces) {
  for (std::string_view p : pieces) pOut->append(p);
}

}  // namespace

void DnsZoneWriter::AppendHead(std::string* pOut) const {
  Append(pOut, {"; FidoNet nodes under ", root_, " (FTS-5004 names), from the nodelist index\n"});
  Append(pOut, {"$ORIGIN ", root_, ".\n"});
  Append(pOut, {"$TTL ", std::to_string(kTtl), "\n"});
  if (nameServers_.empty()) {
    Append(pOut, {"@ IN SOA localhost. hostmaster.localhost. ( ", std::to_string(serial_), " ", kSoaTimes, " )\n"});
    Append(pOut, {"@ IN NS localhost.\n"});
    return;
  }
  Append(pOut, {"@ IN SOA ", nameServers_.front(), ". hostmaster.", root_, ". ( ", std::to_string(serial_), " ",
                kSoaTimes, " )\n"});
  for (const std::string& ns : nameServers_) Append(pOut, {"@ IN NS ", ns, ".\n"});
}

void DnsZoneWriter::AppendNode(const zdz_entry& e, const NodeEndpoints& r, std::string* pOut,
                               std::vector<std::string>* pWarnings) {
  const std::string fullName = DnsNodeName(NetAddr{e.zone, e.net, e.node, e.point}, root_);
  // The name as the zone's records write it: without "." and the root.
  const std::string name = fullName.substr(0, fullName.size() - root_.size() - 1);
  // The binkp endpoints, but the node's own name in this tree (a root
  // domain the nodelist gives may be this one).
  std::vector<const EndpointView*> binkp;
  size_t cBad = 0;
  for (const EndpointView& ep : r.endpoints.endpoints) {
    if (ep.protocol != InternetProtocol::Binkp || EqualAsciiNoCase(ep.host, fullName)) continue;
    if (IsExportHost(ep.host)) {
      binkp.push_back(&ep);
    } else {
      ++cBad;
    }
  }
  // What is left out is said in the zone, as a comment, and on standard
  // error; the rest of the zone loads.
  auto leaveOut = [&](const std::string& what) {
    const std::string address = AddressText(e.zone, e.net, e.node, e.point);
    Append(pOut, {"; ", address, ": ", what, "\n"});
    pWarnings->push_back(address + ": " + what);
  };
  if (cBad > 0) leaveOut(BinkpHosts(cBad) + " left out of the zone: not a host name or address");
  if (binkp.empty() || names_.count(name) != 0) return;
  // A name of the zone: 253 bytes at most ("." and the root included).
  if (fullName.size() > 253) {
    leaveOut("left out of the zone: its name would be longer than 253 bytes");
    return;
  }
  names_.insert(name);

  // A name: a CNAME to the first (a CNAME stands alone). Literals: an A or
  // AAAA record each.
  std::vector<const EndpointView*> used;
  std::string target;
  if (!IsLiteral(binkp[0]->host)) {
    used.push_back(binkp[0]);
    Append(&target, {binkp[0]->host, "."});
    Append(pOut, {name, " IN CNAME ", target, "\n"});
  } else {
    target = name;
    std::vector<std::string> written;
    for (const EndpointView* ep : binkp) {
      if (!IsLiteral(ep->host)) continue;
      used.push_back(ep);
      bool fSeen = false;
      for (const std::string& w : written) fSeen = fSeen || w == ep->host;
      if (fSeen) continue;
      written.emplace_back(ep->host);
      Append(pOut, {name, ep->host.find(':') != std::string_view::npos ? " IN AAAA " : " IN A ", ep->host, "\n"});
    }
  }
  // Another port than binkp's own: SRV records say which, one per port.
  bool fOtherPort = false;
  for (const EndpointView* ep : used) fOtherPort = fOtherPort || ep->port != kBinkpPort;
  if (!fOtherPort) return;
  // "_binkp._tcp." makes the name longer: a name that has no room for it
  // keeps its address records, without the port.
  if (fullName.size() + 12 > 253) {
    leaveOut("SRV records left out of the zone: their name would be longer than 253 bytes");
    return;
  }
  std::vector<unsigned> ports;
  for (const EndpointView* ep : used) {
    bool fSeen = false;
    for (unsigned p : ports) fSeen = fSeen || p == ep->port;
    if (fSeen) continue;
    ports.push_back(ep->port);
    Append(pOut, {"_binkp._tcp.", name, " IN SRV 0 0 ", std::to_string(ep->port), " ", target, "\n"});
  }
}
