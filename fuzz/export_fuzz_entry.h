// What the fuzz targets of the exports share: an entry made of any bytes,
// decoded as the look-up program decodes it, and the checks every export
// line must pass.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "index/node_online.h"
#include "index/node_reach.h"
#include "index/nodelist_fields.h"
#include "lookup/entry_output.h"
#include "zeduzuv/zeduzuv.h"

// The first byte picks the address (the largest numbers, a point, a zone's
// own line) and the root domain (one so long that names reach 253 bytes);
// the rest is the nodelist line.
struct FuzzEntry {
  zdz_entry entry{};
  std::string line;
  std::string root;
};

inline FuzzEntry FuzzEntryOf(const uint8_t* data, size_t size) {
  FuzzEntry f;
  const uint8_t pick = size > 0 ? data[0] : 0;
  static constexpr zdz_entry kAddresses[] = {
      {2, 5020, 545, 0, ZDZ_TYPE_NODE, 0, 0, 0},
      {65535, 65535, 65535, 65535, ZDZ_TYPE_POINT, 0, 0, 0},
      {2, 2, 0, 0, ZDZ_TYPE_ZONE, 0, 0, 0},
      {1, 124, 5013, 7, ZDZ_TYPE_POINT, 0, 0, 0},
  };
  f.entry = kAddresses[pick & 3];
  f.root = (pick & 4) != 0 ? std::string(60, 'r') + "." + std::string(60, 'o') + "." + std::string(60, 'o') + "." +
                                  std::string(40, 't') + ".net"
                           : "binkp.net";
  if (size > 0) f.line.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  return f;
}

// The entry as the JSON and CSV writers take it: the fields as the reader
// splits the line for the look-up program, the flags decoded.
inline FoundEntry FoundEntryOf(const FuzzEntry& f) {
  FoundEntry e;
  e.zone = f.entry.zone;
  e.net = f.entry.net;
  e.node = f.entry.node;
  e.point = f.entry.point;
  e.kind = zdz_type_name(f.entry.type);
  e.line = f.line;
  NodelistFields fields = SplitNodelistLine(f.line);
  e.system = std::move(fields.system);
  e.location = std::move(fields.location);
  e.sysop = std::move(fields.sysop);
  e.phone = std::move(fields.phone);
  e.speed = std::move(fields.speed);
  e.flags = std::move(fields.flags);
  NodeEndpoints r;
  DecodeNodeEndpoints(f.line, "", &r);
  NodeOnline online;
  std::vector<EmailAddress> email;
  DecodeNodeOnline(r.flags, &online, &email);
  ReachView& v = e.reach;
  v.decoded = true;
  v.cm = online.always;
  v.icm = online.alwaysInternet;
  v.mailHour = online.mailHour;
  for (const FlagView& flag : r.flags.flags) v.flags.emplace_back(flag.name, flag.value);
  for (const FlagView& flag : r.flags.userFlags) v.userFlags.emplace_back(flag.name, flag.value);
  for (const EmailAddress& m : email) v.email.emplace_back(m.protocol, m.address);
  for (const EndpointView& ep : r.endpoints.endpoints) {
    v.internet.push_back(ReachEndpoint{ProtocolName(ep.protocol), std::string(ep.host), ep.port});
  }
  e.file = "NODELIST.001";
  return e;
}

// A byte below 0x20 other than those allowed, or DEL.
inline bool HasControl(std::string_view text, std::string_view allowed = "\n") {
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b < 0x20 || b == 0x7F) && allowed.find(ch) == std::string_view::npos) return true;
  }
  return false;
}

// Every line of text ends in "\n" and, with it, is shorter than binkd's
// read of 1,024 bytes.
inline void CheckLines(std::string_view text) {
  if (!text.empty() && text.back() != '\n') std::abort();
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end - start + 1 >= 1024) std::abort();
    start = end + 1;
  }
}
