// The ways to reach a node over the internet that its nodelist line gives:
// protocol, host and port, from its protocol flags (IBN, IFC, ITN, IVM,
// IFT) and the places a host may come from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "index/node_flags.h"
#include "util/net_addr.h"

// In the order in which they are offered: binkp first.
enum class InternetProtocol : uint8_t { Binkp, Ifcico, Telnet, Vmodem, Ftp };

const char* ProtocolName(InternetProtocol protocol);  // "binkp", "ifcico", "telnet", "vmodem", "ftp"

// A protocol flag for which the line gives no host at all, with the port
// it asks for: the node's DNS name stands in for the host when a root
// domain is known (AddDnsEndpoints).
struct HostlessProtocol {
  InternetProtocol protocol = InternetProtocol::Binkp;
  uint16_t port = 0;
};

// The fields besides the flags that may give a host.
struct EndpointFields {
  std::string_view phone;   // "000-a-b-c-d" gives an IPv4 address
  std::string_view system;  // an IPv4 literal or a DNS name with a dot
};

// An endpoint whose host is a view: of the line's flags, of the phone's
// address in LineEndpoints, or of a DNS name the caller keeps. The host is
// a host name (without a trailing dot), an IPv4 literal or an IPv6 literal
// (without brackets): never anything else of a field.
struct EndpointView {
  InternetProtocol protocol = InternetProtocol::Binkp;
  std::string_view host;
  uint16_t port = 0;
};

// Views of phoneHost are good only in this object: a copy's point at the
// original.
struct LineEndpoints {
  std::vector<EndpointView> endpoints;
  std::vector<HostlessProtocol> hostless;
  char phoneHost[16] = {};  // the phone field's IPv4 address, when a host is taken from it
};

// For each protocol flag (nodelist or user flag), in order, its hosts: the
// flag's own; else every INA host, with the flag's port, else the INA's,
// else the default; else the phone's IPv4 address; else the system name.
// The endpoints come grouped by protocol (binkp first), each group in the
// order of its flags and sources; repeats (host letter case aside) are
// dropped. Both vectors are cleared first.
void FindInternetEndpoints(const NodeFlagViews& flags, const EndpointFields& fields, LineEndpoints* pOut);

// Adds the hostless protocols with host dnsName to the endpoints, keeping
// the grouping and dropping repeats; nothing when dnsName is no host name.
void AddDnsEndpoints(const std::vector<HostlessProtocol>& hostless, std::string_view dnsName,
                     std::vector<EndpointView>* pEndpoints);

// The name of a node in the DNS tree of a root domain: "f545.n5020.z2.ROOT",
// "p1.f545.n5020.z2.ROOT" for a point.
std::string DnsNodeName(const NetAddr& addr, std::string_view root);

// The DNS root domain that a line's flags name for the nodes below it: an
// IRD flag's value, else the value of a user flag DO or DOn ("DO4:binkp.net");
// empty when there is none or it is no host name. A view of a flag's value.
std::string_view DnsRootOfFlags(const NodeFlagViews& flags);
