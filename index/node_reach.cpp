#include "index/node_reach.h"

void DecodeNodeLine(std::string_view line, NodeReach* pOut) {
  // keyword, number, system, location, sysop, phone, speed, then the flags.
  constexpr int kSystem = 2, kPhone = 5, kFlagsStart = 7;
  std::string_view fields[kFlagsStart];
  std::string_view flags;
  size_t start = 0;
  int i = 0;
  for (; i < kFlagsStart && start <= line.size(); ++i) {
    size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) comma = line.size();
    fields[i] = line.substr(start, comma - start);
    start = comma + 1;
  }
  if (i == kFlagsStart && start <= line.size()) flags = line.substr(start);

  SplitNodeFlags(flags, &pOut->flags);
  DecodeNodeOnline(pOut->flags, &pOut->online, &pOut->email);
  FindInternetEndpoints(pOut->flags, EndpointFields{fields[kPhone], fields[kSystem]}, &pOut->endpoints,
                        &pOut->hostless);
  pOut->dnsRoot = pOut->hostless.empty() ? std::string() : DnsRootOfFlags(pOut->flags);
}
