/*
 * Writes the entries that address queries match as binkd lines, a DNS zone, JSON or CSV, by two
 * routes. WriteExport sends binkd and DNS to WriteEndpointExport, which opens the index by its
 * path with a reader of its own; JSON and CSV read through the caller's zdz_index. Both gather
 * text in a string and pass it to RunOutput in blocks. An index that cannot be read gives false
 * and *pError, while a failed write merely ends the work early and shows when the output is
 * finished. The small functions between them check names and find the zone's serial for the
 * callers.
 */
#include "lookup/node_export.h"

#include <cstring>

#include "index/entry_reach.h"
#include "index/index_reader.h"
#include "index/internet_host.h"
#include "index/pattern_search.h"
#include "util/platform/file_info.h"

#include "lookup/entry_output.h"
#include "lookup/export_writers.h"

namespace {

// Tested after an entry is appended, so a block may exceed this by what the last entry added.
constexpr size_t kFlushBytes = 64 * 1024;

bool IsDownOrHold(unsigned type) { return type == ZDZ_TYPE_DOWN || type == ZDZ_TYPE_HOLD; }

// The binkd and DNS exports find the entries and read their lines through
// the C++ reader, which holds the index for the whole export: the endpoints
// as views of the line, no strings made, and the index read once.
class EndpointReader {
 public:
  bool Open(const ExportOptions& options, std::string* pError) {
    if (reader_.Open(options.indexPath, options.retries) && reader_.Validate()) return true;
    *pError = reader_.Error();
    return false;
  }
  // The entries that an address query (already checked) matches, in address order.
  const std::vector<PatternMatch>* Find(const std::string& query, std::string* pError) {
    // The result points at matches_ and holds until the next Find.
    AddressPattern pattern;
    if (!ParseAddressPattern(query.c_str(), &pattern)) {
      *pError = "malformed address: '" + query + "'";
      return nullptr;
    }
    if (!FindPattern(reader_, pattern, &matches_, &scratch_)) {
      *pError = reader_.Error();
      return nullptr;
    }
    return &matches_;
  }
  // The result points into decoded_, which the next Read overwrites, so each entry has to be
  // written before the next is read. The old error is cleared first, so that a message belongs to
  // this read.
  const NodeEndpoints* Read(const PatternMatch& match, std::string* pError) {
    reader_.ClearError();
    if (!reach_.Read(reader_, match.iDesc, match.entry, false, &decoded_, "IBN")) {
      *pError = reader_.Error();
      return nullptr;
    }
    return &decoded_.reach;
  }

 private:
  IndexReader reader_;
  EntryReachReader reach_;
  EntryReach decoded_;
  std::vector<PatternMatch> matches_;
  std::vector<IndexedNode> scratch_;
};

zdz_entry EntryOfMatch(const PatternMatch& match) {
  // Members not set below stay zero, is_boss among them: this route looks for no boss nodes.
  zdz_entry e{};
  e.zone = match.entry.addr.zone;
  e.net = match.entry.addr.net;
  e.node = match.entry.addr.node;
  e.point = match.entry.addr.point;
  e.type = match.entry.bType;
  e.file = match.iDesc;
  e.line_offset = match.entry.offLine;
  return e;
}

// binkd node lines or a DNS zone: only the nodes that take calls.
bool WriteEndpointExport(const std::vector<std::string>& queries, const ExportOptions& options, RunOutput* pOut,
                         std::vector<std::string>* pWarnings, std::string* pError) {
  std::string out;
  DnsZoneWriter dns(options.dnsRoot, options.dnsSerial, options.nameServers);
  // The head only enters the buffer here, so nothing has been written yet if the index then fails
  // to open.
  if (options.kind == ExportKind::Dns) dns.AppendHead(&out);
  EndpointReader endpoints;
  if (!endpoints.Open(options, pError)) return false;
  const std::vector<std::string> all = {"*"};
  for (const std::string& q : queries.empty() ? all : queries) {
    const std::vector<PatternMatch>* matches = endpoints.Find(q, pError);
    if (matches == nullptr) return false;
    for (const PatternMatch& match : *matches) {
      // A failed write is no index error: the loop ends, the result stays true, and FinishOutput
      // reports the failure.
      if (!pOut->Ok()) break;
      // Skipped before Read, so that their lines are not decoded for nothing.
      if (IsDownOrHold(match.entry.bType)) continue;
      const NodeEndpoints* pEndpoints = endpoints.Read(match, pError);
      if (pEndpoints == nullptr) return false;
      const zdz_entry e = EntryOfMatch(match);
      if (options.kind == ExportKind::Binkd) {
        AppendBinkdNode(e, *pEndpoints, options.domain, &out, pWarnings);
      } else {
        dns.AppendNode(e, *pEndpoints, &out, pWarnings);
      }
      if (out.size() >= kFlushBytes) {
        pOut->Write(out);
        out.clear();
      }
    }
  }
  // The rest below the block size; for a zone in which no node matched, this is the head alone.
  pOut->Write(out);
  return true;
}

}  // namespace

// Changes the caller's string: one final dot is taken off, "example.org." becoming "example.org",
// even when the name is then refused.
bool IsZoneRootName(std::string& root) {
  if (!root.empty() && root.back() == '.') root.pop_back();
  return IsHostName(root);
}

// Takes 1 to 64 characters. The ranges are compared directly, so the locale has no say in what a
// letter is.
bool IsBinkdDomainName(const std::string& domain) {
  if (domain.empty() || domain.size() > 64) return false;
  for (char ch : domain) {
    const bool fOk = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                     ch == '-' || ch == '_' || ch == '.';
    if (!fOk) return false;
  }
  return true;
}

// On failure *pSerial keeps its value. A time of 0 or before 1970 is refused like one past 32
// bits.
bool ZoneSerialOf(const std::string& indexPath, unsigned* pSerial) {
  FileInfo info;
  // A serial is 32 bits, compared in sequence space: seconds since 1970 fit
  // until 2106.
  if (!GetFileInfo(indexPath.c_str(), &info) || info.mtimeSeconds <= 0 || info.mtimeSeconds > 0xFFFFFFFFll) {
    return false;
  }
  *pSerial = static_cast<unsigned>(info.mtimeSeconds);
  return true;
}

// Letter case counts: "json" is known, "JSON" is not. *pKind is untouched when nothing matches.
bool ExportKindByName(const char* pszName, ExportKind* pKind) {
  static constexpr struct {
    const char* name;
    ExportKind kind;
  } kKinds[] = {{"binkd", ExportKind::Binkd}, {"dns", ExportKind::Dns}, {"json", ExportKind::Json},
                {"csv", ExportKind::Csv}, {"html", ExportKind::Html},
                {"changes", ExportKind::Changes}};
  for (const auto& k : kKinds) {
    if (std::strcmp(pszName, k.name) == 0) {
      *pKind = k.kind;
      return true;
    }
  }
  return false;
}

bool WriteExport(zdz_index* idx, const std::vector<std::string>& queries, const ExportOptions& options,
                 RunOutput* pOut, std::vector<std::string>* pWarnings, std::string* pError) {
  std::string out;
  auto flush = [&] {
    pOut->Write(out);
    out.clear();
  };
  if (options.kind == ExportKind::Binkd || options.kind == ExportKind::Dns) {
    return WriteEndpointExport(queries, options, pOut, pWarnings, pError);
  }
  // Written before the first query, so it appears once, even when nothing matches.
  if (options.kind == ExportKind::Csv) AppendCsvHeader(&out);
  const std::vector<std::string> all = {"*"};
  for (const std::string& q : queries.empty() ? all : queries) {
    zdz_matches* m = nullptr;
    if (zdz_find_address(idx, q.c_str(), 0, &m) != ZDZ_OK) {
      *pError = zdz_error(idx);
      return false;
    }
    // Failures inside the loop leave through this flag rather than a return, so that the matches
    // are freed below.
    bool fOk = true;
    const size_t cMatches = zdz_count(m);
    for (size_t i = 0; fOk && pOut->Ok() && i < cMatches; ++i) {
      const zdz_entry& e = *zdz_entry_at(m, i);
      zdz_reach r;
      if (zdz_read_reach(idx, &e, 0, &r) != ZDZ_OK) {
        *pError = zdz_error(idx);
        fOk = false;
        break;
      }
      // The decoded data first: reading the fields does not touch it.
      const ReachView view = ViewOfReach(r);
      zdz_fields fields;
      if (zdz_read_fields(idx, m, i, &fields) != ZDZ_OK) {
        *pError = zdz_error(idx);
        fOk = false;
        break;
      }
      FoundEntry found = MakeFoundEntry(idx, e, fields);
      found.reach = view;
      if (options.kind == ExportKind::Json) {
        out += JsonEntry(found, options.codepage);
        out += '\n';
      } else {
        AppendCsvRow(found, options.codepage, &out);
      }
      if (out.size() >= kFlushBytes) flush();
    }
    zdz_free_matches(m);
    // What is still in the buffer is dropped, but earlier blocks have already gone to pOut;
    // RunLookup abandons the output in that case.
    if (!fOk) return false;
  }
  flush();
  return true;
}
