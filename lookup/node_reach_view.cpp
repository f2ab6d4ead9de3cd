#include "lookup/node_reach_view.h"

#include "util/net_addr.h"

ReachView ViewOfReach(const zdz_reach& r) {
  ReachView v;
  v.decoded = true;
  v.region = r.region;
  if (r.has_hub) {
    v.hub = NetAddrText(NetAddr{r.hub_zone, r.hub_net, r.hub_node, 0});
  }
  v.cm = r.always_online != 0;
  v.icm = r.internet_online != 0;
  v.mailOnly = r.mail_only != 0;
  v.listedOnly = r.listed_only != 0;
  v.mailHour = r.mail_hour;
  v.fileRequests = r.file_requests;
  for (size_t i = 0; i < r.window_count; ++i) {
    char sz[48];
    std::snprintf(sz, sizeof sz, "%02u:%02u-%02u:%02u", r.windows[i].from_minute / 60, r.windows[i].from_minute % 60,
                  r.windows[i].until_minute / 60, r.windows[i].until_minute % 60);
    v.windows.push_back(sz);
  }
  for (size_t i = 0; i < r.flag_count; ++i) v.flags.emplace_back(r.flags[i].name, r.flags[i].value);
  for (size_t i = 0; i < r.user_flag_count; ++i) v.userFlags.emplace_back(r.user_flags[i].name, r.user_flags[i].value);
  for (size_t i = 0; i < r.email_count; ++i) v.email.emplace_back(r.email[i].protocol, r.email[i].address);
  for (size_t i = 0; i < r.endpoint_count; ++i) {
    v.internet.push_back(ReachEndpoint{r.endpoints[i].protocol, r.endpoints[i].host, r.endpoints[i].port});
  }
  return v;
}

std::string BracketedHost(const std::string& host) {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}
