// Everything a nodelist line says about reaching its system: the flags
// split, when it is online, its e-mail addresses and its internet
// endpoints. One decoder for the look-up program, the exports and the C
// library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "index/internet_endpoints.h"
#include "index/node_flags.h"
#include "index/node_online.h"

struct NodeReach {
  NodeFlags flags;
  NodeOnline online;
  std::vector<EmailAddress> email;
  std::vector<InternetEndpoint> endpoints;
  // Protocol flags without any host on the line; AddDnsEndpoints gives them
  // the node's DNS name once a root domain is known.
  std::vector<HostlessProtocol> hostless;
  std::string dnsRoot;  // the root that the line itself names (IRD, DO), or empty
};

// Decodes a nodelist line as stored (fields at commas, the flags from the
// eighth field on). Nothing in the line is an error: what cannot be read
// is left out. *pOut is reused: its vectors are cleared and refilled.
void DecodeNodeLine(std::string_view line, NodeReach* pOut);

// What the exports of endpoints need of a line, as views of the line (and
// of phoneHost in endpoints): no string is made. The same decoding as
// DecodeNodeLine, without the online times and e-mail flags. With
// onlyWithFlag, flags that cannot hold a flag of that name (MayHoldFlag) are
// not decoded: the result is that of a line without flags.
struct NodeEndpoints {
  NodeFlagViews flags;
  LineEndpoints endpoints;   // the endpoints and the hostless protocols
  std::string_view dnsRoot;  // as NodeReach::dnsRoot
};
void DecodeNodeEndpoints(std::string_view line, std::string_view onlyWithFlag, NodeEndpoints* pOut);
