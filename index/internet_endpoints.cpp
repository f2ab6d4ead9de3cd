#include "index/internet_endpoints.h"

#include <algorithm>

#include "index/internet_host.h"
#include "support/char_tables.h"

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
  if (name.size() != 3 || AsciiUpper(name[0]) != 'I') return nullptr;
  for (const ProtocolInfo& p : kProtocols) {
    if (SameTextIgnoringCase(name, p.flag)) return &p;
  }
  return nullptr;
}

bool IsInaFlag(std::string_view name) { return SameTextIgnoringCase(name, "INA"); }

void AddUnique(const EndpointView& e, std::vector<EndpointView>* pOut) {
  for (const EndpointView& have : *pOut) {
    if (have.protocol == e.protocol && have.port == e.port && SameTextIgnoringCase(have.host, e.host)) return;
  }
  pOut->push_back(e);
}

void SortByProtocol(std::vector<EndpointView>* pOut) {
  const auto byProtocol = [](const EndpointView& a, const EndpointView& b) { return a.protocol < b.protocol; };
  // Mostly in order already: stable_sort would still take a buffer.
  if (std::is_sorted(pOut->begin(), pOut->end(), byProtocol)) return;
  std::stable_sort(pOut->begin(), pOut->end(), byProtocol);
}

template <typename Visit>
void ForEachFlag(const NodeFlagViews& flags, Visit visit) {
  for (const auto& f : flags.flags) visit(f.name, f.value);
  for (const auto& f : flags.userFlags) visit(f.name, f.value);
}

}  // namespace

const char* ProtocolName(InternetProtocol protocol) { return InfoOf(protocol).name; }

void FindInternetEndpoints(const NodeFlagViews& flags, const EndpointFields& fields, LineEndpoints* pOut) {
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

std::string_view DnsRootOfFlags(const NodeFlagViews& flags) {
  std::string_view root;
  if (const auto* ird = FindFlag(flags.flags, "IRD"); ird != nullptr) root = ird->value;
  if (const auto* ird = FindFlag(flags.userFlags, "IRD"); root.empty() && ird != nullptr) root = ird->value;
  if (root.empty()) {
    for (const auto& f : flags.userFlags) {
      const std::string_view n = f.name;
      const bool fDo = n.size() >= 2 && SameTextIgnoringCase(n.substr(0, 2), "DO") &&
                       std::all_of(n.begin() + 2, n.end(), IsDigitChar);
      if (fDo && !f.value.empty()) {
        root = f.value;
        break;
      }
    }
  }
  if (!root.empty() && root.back() == '.') root.remove_suffix(1);
  return IsHostName(root, true) ? root : std::string_view();
}

void AddDnsEndpoints(const std::vector<HostlessProtocol>& hostless, std::string_view dnsName,
                     std::vector<EndpointView>* pEndpoints) {
  // A root of long labels may make a name over 253 characters.
  if (hostless.empty() || !IsHostName(dnsName)) return;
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

