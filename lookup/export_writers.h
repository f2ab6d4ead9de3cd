// The formats of --export, one entry at a time, appended to a text buffer.
#pragma once

#include <set>
#include <string>

#include "lookup/entry_output.h"
#include "zeduzuv/zeduzuv.h"

// binkd: "node 2:5020/545@fidonet fido.gremlin.ru -" for an entry with
// binkp; nothing for one without.
void AppendBinkdNode(const zdz_entry& e, const zdz_reach& r, const std::string& domain, std::string* pOut);

// The DNS zone: its head (SOA and NS), then the records of each entry.
class DnsZoneWriter {
 public:
  DnsZoneWriter(std::string root, unsigned serial) : root_(std::move(root)), serial_(serial) {}
  void AppendHead(std::string* pOut) const;
  void AppendNode(const zdz_entry& e, const zdz_reach& r, std::string* pOut);

 private:
  std::string root_;
  unsigned serial_;
  std::set<std::string> names_;  // names written, each once
};

// CSV: the header row, and one row per entry.
void AppendCsvHeader(std::string* pOut);
void AppendCsvRow(const FoundEntry& e, Codepage codepage, std::string* pOut);
