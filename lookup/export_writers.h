// The formats of --export, one entry at a time, appended to a text buffer.
// Each writer validates or escapes every field for its format: what a
// nodelist line holds can never end a line, start a directive or break a
// record of the program that reads the export. What had to be left out is
// said in *pWarnings (one line each, without the program's name).
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "index/node_reach.h"
#include "lookup/entry_output.h"
#include "zeduzuv/zeduzuv.h"

// binkd reads its configuration in pieces of this many bytes: the rest of a
// longer line would be read as a line of its own. Every line of an export,
// its line end included, is shorter.
constexpr size_t kMaxExportLine = 1023;

// A host that an export may name: a DNS name, an IPv4 address in plain
// dotted decimal (no leading zeros: "010.001.002.003" is no address), or an
// IPv6 literal (without brackets).
bool IsExportHost(std::string_view host);

// "1 binkp host", "3 binkp hosts".
std::string BinkpHosts(size_t count);

// binkd: "node 2:5020/545@fidonet fido.gremlin.ru -" for an entry with
// binkp; nothing for one without. Hosts that would make the line reach
// kMaxExportLine bytes are left out.
void AppendBinkdNode(const zdz_entry& e, const NodeEndpoints& r, const std::string& domain, std::string* pOut,
                     std::vector<std::string>* pWarnings);

// The DNS zone: its head (SOA and NS), then the records of each entry. A
// name or record that would not load is left out with a comment line.
class DnsZoneWriter {
 public:
  // nameServers: the zone's NS records, the first also the SOA's primary
  // server; without any, localhost (a zone to include or edit).
  DnsZoneWriter(std::string root, unsigned serial, std::vector<std::string> nameServers)
      : root_(std::move(root)), serial_(serial), nameServers_(std::move(nameServers)) {}
  void AppendHead(std::string* pOut) const;
  void AppendNode(const zdz_entry& e, const NodeEndpoints& r, std::string* pOut,
                  std::vector<std::string>* pWarnings);

 private:
  std::string root_;
  unsigned serial_;
  std::vector<std::string> nameServers_;
  std::set<std::string> names_;  // names written, each once
};

// CSV (RFC 4180): the header row, and one row per entry, each ending in
// CR LF.
void AppendCsvHeader(std::string* pOut);
void AppendCsvRow(const FoundEntry& e, Codepage codepage, std::string* pOut);
