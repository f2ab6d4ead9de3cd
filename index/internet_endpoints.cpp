#include "index/internet_endpoints.h"

#include <algorithm>

#include "index/internet_host.h"

namespace {

struct ProtocolInfo {
  InternetProtocol protocol;
  const char* name;
  const char* flag;
  uint16_t port;
};

constexpr ProtocolInfo kProtocols[] = {
    {InternetProtocol::Binkp, "binkp", "IBN", 24554}, {InternetProtocol::Ifcico, "ifcico", "IFC", 60179},
    {InternetProtocol::Telnet, "telnet", "ITN", 23},  {InternetProtocol::Vmodem, "vmodem", "IVM", 3141},
    {InternetProtocol::Ftp, "ftp", "IFT", 21},
};

const ProtocolInfo& InfoOf(InternetProtocol protocol) { return kProtocols[static_cast<size_t>(protocol)]; }

const ProtocolInfo* ProtocolOfFlag(const std::string& name) {
  // Every protocol flag is three letters from I.
  if (name.size() != 3 || (name[0] != 'I' && name[0] != 'i')) return nullptr;
  const char second = static_cast<char>(name[1] & ~0x20), third = static_cast<char>(name[2] & ~0x20);
  for (const ProtocolInfo& p : kProtocols) {
    if (p.flag[1] == second && p.flag[2] == third) return &p;
  }
  return nullptr;
}

void AddUnique(InternetEndpoint e, std::vector<InternetEndpoint>* pOut) {
  for (const InternetEndpoint& have : *pOut) {
    if (have.protocol == e.protocol && have.port == e.port && SameTextIgnoringCase(have.host, e.host)) return;
  }
  pOut->push_back(std::move(e));
}

void SortByProtocol(std::vector<InternetEndpoint>* pOut) {
  const auto byProtocol = [](const InternetEndpoint& a, const InternetEndpoint& b) { return a.protocol < b.protocol; };
  // Mostly in order already: stable_sort would still take a buffer.
  if (std::is_sorted(pOut->begin(), pOut->end(), byProtocol)) return;
  std::stable_sort(pOut->begin(), pOut->end(), byProtocol);
}

template <typename Visit>
void ForEachFlag(const NodeFlags& flags, Visit visit) {
  for (const NodeFlag& f : flags.flags) visit(f);
  for (const NodeFlag& f : flags.userFlags) visit(f);
}

}  // namespace

const char* ProtocolName(InternetProtocol protocol) { return InfoOf(protocol).name; }
const char* ProtocolFlagName(InternetProtocol protocol) { return InfoOf(protocol).flag; }
uint16_t DefaultPort(InternetProtocol protocol) { return InfoOf(protocol).port; }

void FindInternetEndpoints(const NodeFlags& flags, const EndpointFields& fields,
                           std::vector<InternetEndpoint>* pOut, std::vector<HostlessProtocol>* pHostless) {
  pOut->clear();
  pHostless->clear();
  // The INA hosts, each with the port it may carry.
  std::vector<HostPort> inaHosts;
  bool fAnyProtocol = false;
  ForEachFlag(flags, [&](const NodeFlag& f) {
    if (SameTextIgnoringCase(f.name, "INA")) {
      HostPort hp = ParseHostPort(f.value);
      if (!hp.host.empty()) inaHosts.push_back(std::move(hp));
    } else if (ProtocolOfFlag(f.name) != nullptr) {
      fAnyProtocol = true;
    }
  });
  if (!fAnyProtocol) return;
  // The host of the phone or system field, found when a flag first needs it.
  std::string fieldHost;
  bool fFieldHostFound = false;
  auto hostOfFields = [&]() -> const std::string& {
    if (!fFieldHostFound) {
      fFieldHostFound = true;
      fieldHost = Ipv4OfPhone(fields.phone);
      if (fieldHost.empty() && (IsIpv4Literal(fields.system) || IsHostName(fields.system, true))) {
        fieldHost.assign(fields.system);
        if (fieldHost.back() == '.') fieldHost.pop_back();
      }
    }
    return fieldHost;
  };

  ForEachFlag(flags, [&](const NodeFlag& f) {
    const ProtocolInfo* p = ProtocolOfFlag(f.name);
    if (p == nullptr) return;
    const HostPort own = ParseHostPort(f.value);
    if (!own.host.empty()) {
      AddUnique(InternetEndpoint{p->protocol, own.host, own.port != 0 ? own.port : p->port}, pOut);
    } else if (!inaHosts.empty()) {
      for (const HostPort& ina : inaHosts) {
        const uint16_t port = own.port != 0 ? own.port : ina.port != 0 ? ina.port : p->port;
        AddUnique(InternetEndpoint{p->protocol, ina.host, port}, pOut);
      }
    } else if (!hostOfFields().empty()) {
      AddUnique(InternetEndpoint{p->protocol, fieldHost, own.port != 0 ? own.port : p->port}, pOut);
    } else {
      pHostless->push_back(HostlessProtocol{p->protocol, own.port != 0 ? own.port : p->port});
    }
  });
  SortByProtocol(pOut);
}

void AddDnsEndpoints(const std::vector<HostlessProtocol>& hostless, const std::string& dnsName,
                     std::vector<InternetEndpoint>* pEndpoints) {
  if (hostless.empty() || dnsName.empty()) return;
  for (const HostlessProtocol& h : hostless) AddUnique(InternetEndpoint{h.protocol, dnsName, h.port}, pEndpoints);
  SortByProtocol(pEndpoints);
}

std::string DnsNodeName(const NetAddr& addr, std::string_view root) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) of "text" + std::string.
  std::string name;
  if (addr.point != 0) {
    name += 'p';
    name += std::to_string(addr.point);
    name += '.';
  }
  name += 'f';
  name += std::to_string(addr.node);
  name += ".n";
  name += std::to_string(addr.net);
  name += ".z";
  name += std::to_string(addr.zone);
  name += '.';
  name += root;
  return name;
}

std::string DnsRootOfFlags(const NodeFlags& flags) {
  std::string_view root;
  if (const NodeFlag* ird = FindFlag(flags.flags, "IRD"); ird != nullptr) root = ird->value;
  if (const NodeFlag* ird = FindFlag(flags.userFlags, "IRD"); root.empty() && ird != nullptr) root = ird->value;
  if (root.empty()) {
    for (const NodeFlag& f : flags.userFlags) {
      const std::string& n = f.name;
      const bool fDo = n.size() >= 2 && (n[0] == 'D' || n[0] == 'd') && (n[1] == 'O' || n[1] == 'o') &&
                       std::all_of(n.begin() + 2, n.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
      if (fDo && !f.value.empty()) {
        root = f.value;
        break;
      }
    }
  }
  if (!root.empty() && root.back() == '.') root.remove_suffix(1);
  return IsHostName(root, true) ? std::string(root) : std::string();
}
