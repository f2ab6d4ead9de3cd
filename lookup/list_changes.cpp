/*
 * Compares two issues of a nodelist by address. The old text is parsed line by line into addressed
 * entries, the index side arrives as entries already collected, and both go into maps keyed by
 * zone, net, node and point. An address in one map alone is an addition or a removal; one in both
 * is compared field by field. Lines must be read in file order, since a line below a Zone or Host
 * line carries just its own number and takes the rest of its address from the lines above.
 */
#include "lookup/list_changes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include "index/nodelist_fields.h"
#include "lookup/entry_output.h"

namespace {

using AddressKey = std::tuple<uint16_t, uint16_t, uint16_t, uint16_t>;

struct OldEntry {
  uint16_t zone = 0, net = 0, node = 0, point = 0;
  std::string line;
};

std::string Lower(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return text;
}

// The file name without its folder and extension, lower-cased: the series.
std::string SeriesOf(const std::string& path) {
  // A colon ends the folder part too, so "C:NODELIST.123" gives "nodelist", the same series as
  // "/lists/Nodelist.130".
  const size_t slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return Lower(name);
}

// Accepts decimal digits with a value from 0 to 65535 and otherwise leaves *pValue alone. The
// limit of five characters keeps std::stoul from overflowing; "70000" gets past it and is turned
// away by the range test.
bool ReadNumber(const std::string& text, uint16_t* pValue) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long n = std::stoul(text);
  if (n > 65535) return false;
  *pValue = static_cast<uint16_t>(n);
  return true;
}

// The entries of a nodelist or pointlist text, with their addresses as the
// compiler gives them: Zone, Region and Host lines set the net, a Boss line
// the node of the points after it. startZone: the zone before a Zone line.
std::vector<OldEntry> ReadListEntries(const std::string& text, uint16_t startZone, bool fPointlist) {
  std::vector<OldEntry> out;
  // The address is carried from line to line: after "Zone,2" it is 2:2/0, after "Host,5020"
  // 2:5020/0, after ",545" 2:5020/545, and after "Point,1" 2:5020/545.1.
  OldEntry cur;
  cur.zone = startZone;
  bool fBoss = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Ctrl-Z is the DOS end-of-file mark, so what follows it is not list text.
    if (!line.empty() && line[0] == '\x1A') break;
    if (line.empty() || line[0] == ';') continue;
    const size_t comma1 = line.find(',');
    if (comma1 == std::string::npos) continue;
    const std::string keyword = Lower(line.substr(0, comma1));
    const size_t comma2 = line.find(',', comma1 + 1);
    const std::string number = line.substr(comma1 + 1, comma2 == std::string::npos ? std::string::npos
                                                                                     : comma2 - comma1 - 1);
    if (keyword == "boss") {
      zdz_address a;
      if (zdz_parse_address(number.c_str(), &a) == ZDZ_OK && a.zone != ZDZ_ANY && a.node != ZDZ_ANY) {
        cur.zone = static_cast<uint16_t>(a.zone);
        cur.net = static_cast<uint16_t>(a.net);
        cur.node = static_cast<uint16_t>(a.node);
        cur.point = 0;
        // From here a line without a keyword is a point of this boss, not a node, until a Zone,
        // Region or Host line ends the block.
        fBoss = true;
      }
      continue;
    }
    uint16_t n = 0;
    if (!ReadNumber(number, &n)) continue;
    bool fPoint = false;
    if (keyword == "zone") {
      cur.zone = cur.net = n;
      cur.node = cur.point = 0;
      fBoss = false;
    } else if (keyword == "region" || keyword == "host") {
      cur.net = n;
      cur.node = cur.point = 0;
      fBoss = false;
    } else if (keyword == "point" || (keyword.empty() && fBoss)) {
      cur.point = n;
      fPoint = true;
    } else if (keyword.empty() || keyword == "hub" || keyword == "pvt" || keyword == "hold" || keyword == "down") {
      cur.node = n;
      cur.point = 0;
    } else {
      continue;
    }
    // In a pointlist the other lines still had to move the current address along, but they are not
    // entries themselves.
    if (fPointlist && !fPoint) continue;
    OldEntry e = cur;
    e.line = line;
    out.push_back(std::move(e));
  }
  return out;
}

// The kind a line's keyword gives, as the page names it.
std::string KindOfLine(const NodelistFields& f, bool fPoint) {
  const std::string k = Lower(f.keyword);
  if (k.empty()) return fPoint ? "point" : "node";
  // Letter case is evened out, "HUB" and "hub" both giving "Hub", so that FieldChanges does not
  // take another spelling of the keyword for a change.
  std::string out = f.keyword;
  out[0] = static_cast<char>(out[0] >= 'a' && out[0] <= 'z' ? out[0] - 'a' + 'A' : out[0]);
  for (size_t i = 1; i < out.size(); ++i) out[i] = static_cast<char>(Lower(std::string(1, out[i]))[0]);
  return out;
}

std::vector<ListChange::Field> FieldChanges(const std::string& oldLine, const std::string& newLine, bool fPoint) {
  const NodelistFields a = SplitNodelistLine(oldLine);
  const NodelistFields b = SplitNodelistLine(newLine);
  std::vector<ListChange::Field> out;
  const std::string ka = KindOfLine(a, fPoint), kb = KindOfLine(b, fPoint);
  if (ka != kb) out.push_back({"kind", ka, kb});
  const std::tuple<const char*, const std::string*, const std::string*> fields[] = {
      {"system", &a.system, &b.system}, {"location", &a.location, &b.location}, {"sysop", &a.sysop, &b.sysop},
      {"phone", &a.phone, &b.phone},    {"speed", &a.speed, &b.speed},          {"flags", &a.flags, &b.flags}};
  for (const auto& [name, before, after] : fields) {
    if (*before != *after) out.push_back({name, *before, *after});
  }
  return out;
}

std::string Printable(std::string text) {
  for (char& ch : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and national
    // letters would turn into '?'.
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  }
  return text;
}

}  // namespace

bool CompareWithEarlierList(zdz_index* idx, const std::vector<ListedEntry>& entries,
                            const std::vector<std::string>& queries, const std::string& oldPath,
                            ListComparison* pOut, std::string* pError) {
  // The file of the index that the earlier list is an issue of.
  const unsigned cFiles = zdz_file_count(idx);
  int file = -1;
  const std::string series = SeriesOf(oldPath);
  for (unsigned f = 0; f < cFiles && file < 0; ++f) {
    const char* psz = zdz_file_path(idx, f);
    if (psz != nullptr && SeriesOf(psz) == series) file = static_cast<int>(f);
  }
  // Fallback when no name matches: the loop remembers the last file that is not a pointlist, and
  // that choice stands only if there was exactly one.
  if (file < 0) {
    int cNodelists = 0;
    for (unsigned f = 0; f < cFiles; ++f) {
      if (zdz_file_is_pointlist(idx, f) == 0) {
        ++cNodelists;
        file = static_cast<int>(f);
      }
    }
    if (cNodelists != 1) {
      *pError = "no nodelist of the index is of the series of '" + oldPath + "'";
      return false;
    }
  }
  FILE* pfile = std::fopen(oldPath.c_str(), "rb");
  if (pfile == nullptr) {
    *pError = "can't open '" + oldPath + "': " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buffer[65536];
  size_t cb;
  while ((cb = std::fread(buffer, 1, sizeof buffer, pfile)) > 0) text.append(buffer, cb);
  // The read loop ends alike at the end of the file and at an error; ferror tells them apart and
  // must be asked before fclose.
  const bool fError = std::ferror(pfile) != 0;
  std::fclose(pfile);
  if (fError) {
    *pError = "can't read '" + oldPath + "'";
    return false;
  }
  const size_t end = text.find_first_of("\r\n");
  pOut->oldTitle = ListTitleOfLine(text.substr(0, end));

  std::vector<zdz_address> patterns;
  for (const std::string& q : queries) {
    zdz_address a;
    if (zdz_parse_address(q.c_str(), &a) == ZDZ_OK) patterns.push_back(a);
  }
  // The old list has to be narrowed by the same queries the entries were collected with; otherwise
  // old entries outside the queries would be reported as removed.
  auto taken = [&](uint16_t z, uint16_t n, uint16_t f, uint16_t p) {
    if (patterns.empty()) return true;
    for (const zdz_address& a : patterns) {
      if (PatternTakes(a, z, n, f, p)) return true;
    }
    return false;
  };

  // Holds pointers into entries, which is not changed here. emplace keeps the first entry of a
  // repeated address, and the old list below is treated the same way.
  std::map<AddressKey, const ListedEntry*> now;
  uint16_t startZone = 0;
  bool fFirst = true;
  for (const ListedEntry& e : entries) {
    if (e.file != static_cast<unsigned>(file)) continue;
    // The first entry of this file supplies the zone for old lines that stand before any Zone
    // line.
    if (fFirst) startZone = e.zone, fFirst = false;
    now.emplace(AddressKey{e.zone, e.net, e.node, e.point}, &e);
  }
  const bool fPointlist = zdz_file_is_pointlist(idx, static_cast<unsigned>(file)) != 0;
  std::map<AddressKey, OldEntry> before;
  for (OldEntry& e : ReadListEntries(text, startZone, fPointlist)) {
    if (taken(e.zone, e.net, e.node, e.point)) before.emplace(AddressKey{e.zone, e.net, e.node, e.point}, std::move(e));
  }

  for (const auto& [key, e] : now) {
    const auto it = before.find(key);
    ListChange c;
    std::tie(c.zone, c.net, c.node, c.point) = key;
    c.newLine = e->line;
    if (it == before.end()) {
      c.kind = ListChange::Kind::Added;
    } else {
      c.kind = ListChange::Kind::Changed;
      c.oldLine = it->second.line;
      c.fields = FieldChanges(c.oldLine, c.newLine, e->type == ZDZ_TYPE_POINT);
      // The stored lines may still differ, for example in the letter case of the keyword; such a
      // difference is not reported.
      if (c.fields.empty()) continue;
    }
    pOut->changes.push_back(std::move(c));
  }
  for (const auto& [key, e] : before) {
    if (now.count(key) != 0) continue;
    ListChange c;
    c.kind = ListChange::Kind::Removed;
    std::tie(c.zone, c.net, c.node, c.point) = key;
    c.oldLine = e.line;
    pOut->changes.push_back(std::move(c));
  }
  // Additions and changes were pushed first and removals after them, each run in address order;
  // the sort weaves the two together.
  std::stable_sort(pOut->changes.begin(), pOut->changes.end(), [](const ListChange& a, const ListChange& b) {
    return std::tie(a.zone, a.net, a.node, a.point) < std::tie(b.zone, b.net, b.node, b.point);
  });
  return true;
}

// Printable runs over the finished text, so a line break or other control character from any field
// becomes '?' and the result stays on one line.
std::string ChangeText(const ListChange& change) {
  const std::string address = AddressText(change.zone, change.net, change.node, change.point);
  if (change.kind != ListChange::Kind::Changed) {
    const NodelistFields f = SplitNodelistLine(change.kind == ListChange::Kind::Added ? change.newLine : change.oldLine);
    return Printable((change.kind == ListChange::Kind::Added ? "added " : "removed ") + address + " " + f.system +
                     ", " + f.location + ", " + f.sysop);
  }
  std::string out = "changed " + address + " ";
  for (size_t i = 0; i < change.fields.size(); ++i) {
    if (i > 0) out += "; ";
    out += change.fields[i].name + ": " + change.fields[i].before + " -> " + change.fields[i].after;
  }
  return Printable(out);
}
