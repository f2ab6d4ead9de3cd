// The formats of --export, one entry at a time, appended to a text buffer.
#pragma once

#include <set>
#include <string>

#include "index/node_reach.h"
#include "lookup/entry_output.h"
#include "zeduzuv/zeduzuv.h"

// binkd: "node 2:5020/545@fidonet fido.gremlin.ru -" for an entry with
// binkp; nothing for one without.
void AppendBinkdNode(const zdz_entry& e, const NodeEndpoints& r, const std::string& domain, std::string* pOut);

// The DNS zone: its head (SOA and NS), then the records of each entry.
class DnsZoneWriter {
 public:
  // nameServers: the zone's NS records, the first also the SOA's primary
  // server; without any, localhost (a zone to include or edit).
  DnsZoneWriter(std::string root, unsigned serial, std::vector<std::string> nameServers)
      : root_(std::move(root)), serial_(serial), nameServers_(std::move(nameServers)) {}
  void AppendHead(std::string* pOut) const;
  void AppendNode(const zdz_entry& e, const NodeEndpoints& r, std::string* pOut);

 private:
  std::string root_;
  unsigned serial_;
  std::vector<std::string> nameServers_;
  std::set<std::string> names_;  // names written, each once
};

// CSV: the header row, and one row per entry.
void AppendCsvHeader(std::string* pOut);
void AppendCsvRow(const FoundEntry& e, Codepage codepage, std::string* pOut);
