// The binkd export of any nodelist line: one "node" line or none, shorter
// than binkd's 1,024-byte read, of the words binkd expects and nothing a
// nodelist field could add (no control character, blank, '#' or quote).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "export_fuzz_entry.h"
#include "index/node_reach.h"
#include "lookup/export_writers.h"

namespace {

// The characters of an address, a domain and hosts with ports.
bool IsNodeLineChar(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' ||
         ch == '-' || ch == '_' || ch == ':' || ch == '/' || ch == '@' || ch == ';' || ch == '[' || ch == ']' ||
         ch == '*' || ch == ' ';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const FuzzEntry f = FuzzEntryOf(data, size);
  NodeEndpoints endpoints;
  DecodeNodeEndpoints(f.line, "IBN", &endpoints);
  // The node's name under a root, as the reader adds it for a line that
  // names no host.
  const std::string dnsName = DnsNodeName(NetAddr{f.entry.zone, f.entry.net, f.entry.node, f.entry.point}, f.root);
  if ((data[0] & 8) != 0) AddDnsEndpoints(endpoints.endpoints.hostless, dnsName, &endpoints.endpoints.endpoints);
  std::string out;
  std::vector<std::string> warnings;
  AppendBinkdNode(f.entry, endpoints, (data[0] & 16) != 0 ? std::string(64, 'd') : "fidonet", &out, &warnings);
  if (out.empty()) return 0;
  CheckLines(out);
  if (out.find('\n') != out.size() - 1) std::abort();  // one line
  if (out.compare(0, 5, "node ") != 0 || out.compare(out.size() - 3, 3, " -\n") != 0) std::abort();
  size_t cBlanks = 0;
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    if (!IsNodeLineChar(out[i])) std::abort();
    cBlanks += out[i] == ' ' ? 1 : 0;
  }
  if (cBlanks != 3) std::abort();
  // Each host is whole: one the writer takes, with its port.
  const size_t hostsAt = out.find(' ', 5) + 1;
  const std::string hosts = out.substr(hostsAt, out.size() - 3 - hostsAt);
  size_t start = 0;
  while (start <= hosts.size()) {
    size_t end = hosts.find(';', start);
    if (end == std::string::npos) end = hosts.size();
    std::string host = hosts.substr(start, end - start);
    if (!host.empty() && host[0] == '[') {
      const size_t close = host.find(']');
      if (close == std::string::npos) std::abort();
      host = host.substr(1, close - 1);
    } else if (host.find(':') != std::string::npos) {
      host.resize(host.find(':'));
    }
    if (host != "*" && !IsExportHost(host)) std::abort();
    start = end + 1;
  }
  for (const std::string& w : warnings) {
    if (HasControl(w, "")) std::abort();
  }
  return 0;
}
