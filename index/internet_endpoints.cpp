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

const ProtocolInfo* ProtocolOfFlag(std::string_view name) {
  // Every protocol flag is three letters from I.
  if (name.size() != 3 || (name[0] != 'I' && name[0] != 'i')) return nullptr;
  const char second = static_cast<char>(name[1] & ~0x20), third = static_cast<char>(name[2] & ~0x20);
  for (const ProtocolInfo& p : kProtocols) {
    if (p.flag[1] == second && p.flag[2] == third) return &p;
  }
  return nullptr;
}

bool IsInaFlag(std::string_view name) {
  return name.size() == 3 && (name[0] | 0x20) == 'i' && (name[1] | 0x20) == 'n' && (name[2] | 0x20) == 'a';
}

void AddUnique(const EndpointView& e, std::vector<EndpointView>* pOut) {
  for (const EndpointView& have : *pOut) {
    if (have.protocol == e.protocol && have.port == e.port && SameTextIgnoringCase(have.host, e.host)) return;
  }
  pOut->push_back(e);
}

template <typename Endpoint>
void SortByProtocol(std::vector<Endpoint>* pOut) {
  const auto byProtocol = [](const Endpoint& a, const Endpoint& b) { return a.protocol < b.protocol; };
  // Mostly in order already: stable_sort would still take a buffer.
  if (std::is_sorted(pOut->begin(), pOut->end(), byProtocol)) return;
  std::stable_sort(pOut->begin(), pOut->end(), byProtocol);
}

template <typename Flags, typename Visit>
void ForEachFlag(const Flags& flags, Visit visit) {
  for (const auto& f : flags.flags) visit(f.name, f.value);
  for (const auto& f : flags.userFlags) visit(f.name, f.value);
}

// The rule of the hosts, over flags of strings or of views.
template <typename Flags>
void FindEndpoints(const Flags& flags, const EndpointFields& fields, LineEndpoints* pOut) {
  pOut->endpoints.clear();
  pOut->hostless.clear();
  // The first INA host with the port it may carry, and whether there are
  // more (rare): those are collected only then.
  HostPortView firstIna;
  size_t cIna = 0;
  // The protocol flags in order, kept for the second pass (a line with more
  // than a few is walked again instead).
  struct Protocol {
    const ProtocolInfo* info;
    std::string_view value;
  };
  constexpr size_t kKept = 8;
  Protocol kept[kKept];
  size_t cProtocols = 0;
  ForEachFlag(flags, [&](std::string_view name, std::string_view value) {
    // Every flag looked for here is three characters long.
    if (name.size() != 3) return;
    if (IsInaFlag(name)) {
      const HostPortView hp = ParseHostPortView(value);
      if (!hp.host.empty() && cIna++ == 0) firstIna = hp;
    } else if (const ProtocolInfo* p = ProtocolOfFlag(name); p != nullptr) {
      if (cProtocols < kKept) kept[cProtocols] = Protocol{p, value};
      ++cProtocols;
    }
  });
  if (cProtocols == 0) return;
  auto forEachIna = [&](auto visit) {
    if (cIna <= 1) {
      if (cIna == 1) visit(firstIna);
      return;
    }
    ForEachFlag(flags, [&](std::string_view name, std::string_view value) {
      if (!IsInaFlag(name)) return;
      const HostPortView hp = ParseHostPortView(value);
      if (!hp.host.empty()) visit(hp);
    });
  };
  // The host of the phone or system field, found when a flag first needs it.
  std::string_view fieldHost;
  bool fFieldHostFound = false;
  auto hostOfFields = [&]() {
    if (!fFieldHostFound) {
      fFieldHostFound = true;
      fieldHost = Ipv4OfPhone(fields.phone, pOut->phoneHost);
      // Both a literal and a name of two labels hold a dot.
      const bool fDot = fields.system.find('.') != std::string_view::npos;
      if (fieldHost.empty() && fDot && (IsIpv4Literal(fields.system) || IsHostName(fields.system, true))) {
        fieldHost = fields.system;
        if (fieldHost.back() == '.') fieldHost.remove_suffix(1);
      }
    }
    return fieldHost;
  };

  auto endpointsOf = [&](const ProtocolInfo* p, std::string_view value) {
    const HostPortView own = ParseHostPortView(value);
    if (!own.host.empty()) {
      AddUnique(EndpointView{p->protocol, own.host, own.port != 0 ? own.port : p->port}, &pOut->endpoints);
    } else if (cIna != 0) {
      forEachIna([&](const HostPortView& ina) {
        const uint16_t port = own.port != 0 ? own.port : ina.port != 0 ? ina.port : p->port;
        AddUnique(EndpointView{p->protocol, ina.host, port}, &pOut->endpoints);
      });
    } else if (!hostOfFields().empty()) {
      AddUnique(EndpointView{p->protocol, fieldHost, own.port != 0 ? own.port : p->port}, &pOut->endpoints);
    } else {
      pOut->hostless.push_back(HostlessProtocol{p->protocol, own.port != 0 ? own.port : p->port});
    }
  };
  if (cProtocols <= kKept) {
    for (size_t i = 0; i < cProtocols; ++i) endpointsOf(kept[i].info, kept[i].value);
  } else {
    ForEachFlag(flags, [&](std::string_view name, std::string_view value) {
      if (const ProtocolInfo* p = ProtocolOfFlag(name); p != nullptr) endpointsOf(p, value);
    });
  }
  SortByProtocol(&pOut->endpoints);
}

template <typename Flags>
std::string_view DnsRootOf(const Flags& flags) {
  std::string_view root;
  if (const auto* ird = FindFlag(flags.flags, "IRD"); ird != nullptr) root = ird->value;
  if (const auto* ird = FindFlag(flags.userFlags, "IRD"); root.empty() && ird != nullptr) root = ird->value;
  if (root.empty()) {
    for (const auto& f : flags.userFlags) {
      const std::string_view n = f.name;
      const bool fDo = n.size() >= 2 && (n[0] == 'D' || n[0] == 'd') && (n[1] == 'O' || n[1] == 'o') &&
                       std::all_of(n.begin() + 2, n.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
      if (fDo && !f.value.empty()) {
        root = f.value;
        break;
      }
    }
  }
  if (!root.empty() && root.back() == '.') root.remove_suffix(1);
  return IsHostName(root, true) ? root : std::string_view();
}

}  // namespace

const char* ProtocolName(InternetProtocol protocol) { return InfoOf(protocol).name; }
const char* ProtocolFlagName(InternetProtocol protocol) { return InfoOf(protocol).flag; }
uint16_t DefaultPort(InternetProtocol protocol) { return InfoOf(protocol).port; }

void FindInternetEndpoints(const NodeFlagViews& flags, const EndpointFields& fields, LineEndpoints* pOut) {
  FindEndpoints(flags, fields, pOut);
}

void FindInternetEndpoints(const NodeFlags& flags, const EndpointFields& fields,
                           std::vector<InternetEndpoint>* pOut, std::vector<HostlessProtocol>* pHostless) {
  LineEndpoints found;
  FindEndpoints(flags, fields, &found);
  pOut->clear();
  for (const EndpointView& e : found.endpoints) pOut->push_back(InternetEndpoint{e.protocol, std::string(e.host), e.port});
  *pHostless = found.hostless;
}

void AddDnsEndpoints(const std::vector<HostlessProtocol>& hostless, const std::string& dnsName,
                     std::vector<InternetEndpoint>* pEndpoints) {
  if (hostless.empty() || dnsName.empty()) return;
  std::vector<EndpointView> views;
  for (const InternetEndpoint& e : *pEndpoints) views.push_back(EndpointView{e.protocol, e.host, e.port});
  AddDnsEndpoints(hostless, std::string_view(dnsName), &views);
  std::vector<InternetEndpoint> out;
  for (const EndpointView& e : views) out.push_back(InternetEndpoint{e.protocol, std::string(e.host), e.port});
  *pEndpoints = std::move(out);
}

void AddDnsEndpoints(const std::vector<HostlessProtocol>& hostless, std::string_view dnsName,
                     std::vector<EndpointView>* pEndpoints) {
  if (hostless.empty() || dnsName.empty()) return;
  for (const HostlessProtocol& h : hostless) AddUnique(EndpointView{h.protocol, dnsName, h.port}, pEndpoints);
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

std::string DnsRootOfFlags(const NodeFlags& flags) { return std::string(DnsRootOf(flags)); }
std::string_view DnsRootOfFlags(const NodeFlagViews& flags) { return DnsRootOf(flags); }
