/*
 * Turns address queries into a flat list of entries, joining the decoded data on how a node is
 * reached with the fields of its stored line. Separate helpers take a list's title from its first
 * line and test an address against a pattern.
 */
#include "lookup/listed_entries.h"

#include <cstdio>
#include <set>
#include <utility>

#include "lookup/node_reach_view.h"

namespace {

bool PartTakes(long pattern, uint16_t value) { return pattern == ZDZ_ANY || pattern == long{value}; }

}  // namespace

bool CollectListedEntries(zdz_index* idx, const std::vector<std::string>& queries, std::vector<ListedEntry>* pOut) {
  const std::vector<std::string> all = {"*"};
  // Overlapping queries ("2:*" and "2:5020/*") list an entry once.
  std::set<std::pair<unsigned, uint32_t>> seen;
  for (const std::string& q : queries.empty() ? all : queries) {
    zdz_matches* m = nullptr;
    if (zdz_find_address(idx, q.c_str(), 0, &m) != ZDZ_OK) return false;
    const size_t cMatches = zdz_count(m);
    for (size_t i = 0; i < cMatches; ++i) {
      const zdz_entry& e = *zdz_entry_at(m, i);
      // The key is the place of the line, not the address, so one address listed in two files
      // gives two entries.
      if (!seen.insert({e.file, e.line_offset}).second) continue;
      zdz_reach r;
      zdz_fields fields;
      // Both failure exits in this loop free the matches first; entries already added stay in
      // *pOut, so a false result can leave a partial list.
      if (zdz_read_reach(idx, &e, 0, &r) != ZDZ_OK) {
        zdz_free_matches(m);
        return false;
      }
      // The decoded data first: reading the fields does not touch it.
      const ReachView view = ViewOfReach(r);
      if (zdz_read_fields(idx, m, i, &fields) != ZDZ_OK) {
        zdz_free_matches(m);
        return false;
      }
      ListedEntry out;
      out.zone = e.zone;
      out.net = e.net;
      out.node = e.node;
      out.point = e.point;
      out.type = e.type;
      out.file = e.file;
      out.line = fields.line;
      out.region = view.region;
      out.hub = view.hub;
      for (const ReachEndpoint& ep : view.internet) {
        out.ways.push_back(ep.protocol + " " + ep.host + " " + std::to_string(ep.port));
      }
      out.windows = view.windows;
      out.mailHour = view.mailHour;
      out.cm = view.cm;
      out.icm = view.icm;
      out.mailOnly = view.mailOnly;
      out.listedOnly = view.listedOnly;
      for (const auto& [protocol, address] : view.email) {
        out.email.push_back(address.empty() ? protocol : protocol + " " + address);
      }
      pOut->push_back(std::move(out));
    }
    zdz_free_matches(m);
  }
  return true;
}

// ";A Nodelist for Friday : 21696" loses the ';' and the 'A', then the blank, then the CRC, and
// gives "Nodelist for Friday". A line that is not a comment gives an empty title.
std::string ListTitleOfLine(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
  if (line.empty() || line[0] != ';') return "";
  size_t start = 1;
  // ";A", ";S" and the like: a letter that says who the comment is for.
  if (start < line.size() && line[start] != ' ') ++start;
  while (start < line.size() && line[start] == ' ') ++start;
  line.erase(0, start);
  // The list's CRC: " : 21696" at the end.
  const size_t colon = line.rfind(" : ");
  if (colon != std::string::npos && colon + 3 < line.size() &&
      line.find_first_not_of("0123456789", colon + 3) == std::string::npos) {
    line.erase(colon);
  }
  return line;
}

std::string ListTitleOfFile(const std::string& path) {
  FILE* pfile = std::fopen(path.c_str(), "rb");
  if (pfile == nullptr) return "";
  // Just the start of the file is read, so a first line longer than 512 bytes is cut there.
  char buffer[512];
  const size_t cb = std::fread(buffer, 1, sizeof buffer, pfile);
  std::fclose(pfile);
  std::string line(buffer, cb);
  const size_t end = line.find_first_of("\r\n\x1A");
  if (end != std::string::npos) line.erase(end);
  return ListTitleOfLine(line);
}

// All four parts must agree, ZDZ_ANY agreeing with any value: zone 2, net 5020 and ZDZ_ANY for
// node and point take 2:5020/545.1 but not 2:5030/545.1.
bool PatternTakes(const zdz_address& pattern, uint16_t zone, uint16_t net, uint16_t node, uint16_t point) {
  return PartTakes(pattern.zone, zone) && PartTakes(pattern.net, net) && PartTakes(pattern.node, node) &&
         PartTakes(pattern.point, point);
}
