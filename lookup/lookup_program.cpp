#include "lookup/lookup_program.h"

#include <cstdio>
#include <string>
#include <vector>

#include "lookup/entry_output.h"
#include "lookup/index_location.h"
#include "lookup/lookup_options.h"
#include "lookup/node_connect.h"
#include "lookup/node_export.h"
#include "zeduzuv/zeduzuv.h"

namespace {

constexpr const char* kProgram = "zeduzuv-lookup";
constexpr int kExitFound = 0, kExitMissing = 1, kExitTrouble = 2;

int UsageError(const std::string& text) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, text.c_str(), kProgram);
  return kExitTrouble;
}

int IndexTrouble(const zdz_index* idx) {
  std::fprintf(stderr, "%s: %s\n", kProgram, zdz_error(idx));
  return kExitTrouble;
}

int RunConnect(zdz_index* idx, const LookupOptions& o) {
  std::string message;
  const ConnectResult result = WriteConnect(idx, o.pszConnect, stdout, &message);
  if (result == ConnectResult::Trouble) return IndexTrouble(idx);
  if (result == ConnectResult::NoWay) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return kExitMissing;
  }
  return kExitFound;
}

int RunExport(zdz_index* idx, const std::string& indexPath, const LookupOptions& o) {
  std::vector<std::string> addresses;
  for (const Query& q : o.queries) addresses.push_back(q.text);
  ExportOptions exportOptions = o.exportOptions;
  exportOptions.dnsSerial = ZoneSerialOf(indexPath);
  if (!WriteExport(idx, addresses, exportOptions, stdout)) return IndexTrouble(idx);
  return kExitFound;
}

// The look-ups: each query's entries into *pFound.
int FindQueries(zdz_index* idx, const LookupOptions& o, std::vector<FoundEntry>* pFound) {
  const bool fJson = o.format == OutputFormat::Json;
  int status = kExitFound;
  std::vector<FoundEntry>& found = *pFound;
  for (const Query& q : o.queries) {
    zdz_matches* m = nullptr;
    int rc = ZDZ_OK;
    switch (q.kind) {
      case QueryKind::Address:
        rc = zdz_find_address(idx, q.text.c_str(), o.fBoss ? ZDZ_FIND_BOSS : 0, &m);
        break;
      case QueryKind::Name: rc = zdz_find_name(idx, q.text.c_str(), &m); break;
      case QueryKind::Search: rc = zdz_search_name(idx, q.text.c_str(), &m); break;
    }
    // Every entry's line is read, also for --exists: a nodelist that changed
    // since the build answers nothing.
    for (size_t i = 0; rc == ZDZ_OK && i < zdz_count(m); ++i) {
      zdz_fields fields;
      rc = zdz_read_fields(idx, m, i, &fields);
      zdz_reach reach;
      if (rc == ZDZ_OK && fJson) rc = zdz_read_reach(idx, zdz_entry_at(m, i), 0, &reach);
      if (rc == ZDZ_OK) {
        found.push_back(MakeFoundEntry(idx, *zdz_entry_at(m, i), fields));
        if (zdz_entry_at(m, i)->is_boss) found.back().bossOf = q.text;
        if (fJson) found.back().reach = ViewOfReach(reach);
      }
    }
    const size_t cMatches = zdz_count(m);
    zdz_free_matches(m);
    if (rc != ZDZ_OK) return IndexTrouble(idx);
    if (cMatches == 0) {
      status = kExitMissing;
      if (!o.fExists) std::fprintf(stderr, "%s: nothing found for '%s'\n", kProgram, q.text.c_str());
    }
  }
  return status;
}

}  // namespace

int RunLookup(int argc, char** argv) {
  LookupOptions options;
  std::string error;
  switch (ReadLookupOptions(argc, argv, &options, &error)) {
    case OptionsVerdict::Run: break;
    case OptionsVerdict::Help: std::fputs(LookupUsage(), stdout); return kExitFound;
    case OptionsVerdict::Version: std::printf("%s %s\n", kProgram, ZEDUZUV_VERSION); return kExitFound;
    case OptionsVerdict::Wrong: return UsageError(error);
  }

  std::string indexPath;
  if (!LocateLookupIndex(options.pszIndex, options.pszConfig, options.pszArgv0, &indexPath, &error)) {
    return UsageError(error);
  }
  // The index is held for the whole (short) run: one open for every query.
  zdz_index* idx = nullptr;
  int rc = kExitFound;
  if (zdz_open(indexPath.c_str(), options.cRetries, &idx) != ZDZ_OK || zdz_hold(idx) != ZDZ_OK) {
    rc = IndexTrouble(idx);
  } else if (options.pszConnect != nullptr) {
    rc = RunConnect(idx, options);
  } else if (options.fExport) {
    rc = RunExport(idx, indexPath, options);
  } else {
    // The index is let go before the entries are written: a slow reader of
    // the output does not keep a build waiting.
    std::vector<FoundEntry> found;
    rc = FindQueries(idx, options, &found);
    zdz_close(idx);
    if (rc != kExitTrouble && !options.fExists) WriteEntries(found, options.format, options.codepage, stdout);
    return rc;
  }
  zdz_close(idx);
  return rc;
}
