// The DNS zone records of any nodelist line: every line a comment or a
// record whose names stay within DNS limits (253 bytes, labels of 63) and
// whose addresses are addresses, so that the zone always loads; no control
// character.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "export_fuzz_entry.h"
#include "index/internet_host.h"
#include "index/node_reach.h"
#include "lookup/export_writers.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// A name of the zone: relative to root unless it ends in a dot.
void CheckName(const std::string& name, const std::string& root) {
  std::string full = name.back() == '.' ? name.substr(0, name.size() - 1) : name + "." + root;
  // The SRV owner's labels start with '_': not a host name, a DNS name.
  if (full.compare(0, 12, "_binkp._tcp.") == 0) full = full.substr(12);
  if (full.size() + 12 > 253 && name.compare(0, 12, "_binkp._tcp.") == 0) std::abort();
  if (!IsHostName(full)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const FuzzEntry f = FuzzEntryOf(data, size);
  NodeEndpoints endpoints;
  DecodeNodeEndpoints(f.line, "IBN", &endpoints);
  // Hosts from a root the line names, as the reader adds them.
  const std::string dnsRoot(endpoints.dnsRoot);
  const NetAddr addr{f.entry.zone, f.entry.net, f.entry.node, f.entry.point};
  const std::string dnsName = DnsNodeName(addr, dnsRoot.empty() ? f.root : dnsRoot);
  if ((data[0] & 8) != 0) AddDnsEndpoints(endpoints.endpoints.hostless, dnsName, &endpoints.endpoints.endpoints);
  DnsZoneWriter zone(f.root, 1767225600, {});
  std::string out;
  std::vector<std::string> warnings;
  zone.AppendNode(f.entry, endpoints, &out, &warnings);
  // The same node again: its records once.
  std::string again;
  zone.AppendNode(f.entry, endpoints, &again, &warnings);
  if (again.find(" IN ") != std::string::npos) std::abort();
  CheckLines(out);
  if (HasControl(out)) std::abort();
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    start = end + 1;
    if (line[0] == ';') continue;
    const std::vector<std::string> w = Words(line);
    if (w.size() < 4 || w[1] != "IN") std::abort();
    CheckName(w[0], f.root);
    if (w[2] == "A") {
      if (w.size() != 4 || !IsExportHost(w[3]) || w[3].find(':') != std::string::npos || !IsIpv4Literal(w[3])) {
        std::abort();
      }
    } else if (w[2] == "AAAA") {
      if (w.size() != 4 || !IsIpv6Literal(w[3]) || !IsExportHost(w[3])) std::abort();
    } else if (w[2] == "CNAME") {
      if (w.size() != 4 || w[3].back() != '.') std::abort();
      CheckName(w[3], f.root);
    } else if (w[2] == "SRV") {
      if (w.size() != 7 || w[0].compare(0, 12, "_binkp._tcp.") != 0) std::abort();
      const long port = std::strtol(w[5].c_str(), nullptr, 10);
      if (port < 1 || port > 65535) std::abort();
      CheckName(w[6], f.root);
    } else {
      std::abort();
    }
  }
  for (const std::string& w : warnings) {
    if (HasControl(w, "")) std::abort();
  }
  return 0;
}
