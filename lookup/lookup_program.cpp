#include "lookup/lookup_program.h"

#include <cstdio>
#include <string>
#include <vector>

#include "lookup/entry_output.h"
#include "lookup/export_html.h"
#include "lookup/index_location.h"
#include "lookup/lookup_options.h"
#include "lookup/node_connect.h"
#include "lookup/node_export.h"
#include "lookup/run_output.h"
#include "zeduzuv/zeduzuv.h"

namespace {

constexpr const char* kProgram = "zeduzuv-lookup";
constexpr int kExitFound = 0, kExitMissing = 1, kExitTrouble = 2, kExitNothingNew = 3;
// A write that failed: the output is not what it should be.
constexpr int kExitWriteFailed = 1;

int UsageError(const std::string& text) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, text.c_str(), kProgram);
  return kExitTrouble;
}

int IndexTrouble(const zdz_index* idx) {
  std::fprintf(stderr, "%s: %s\n", kProgram, zdz_error(idx));
  return kExitTrouble;
}

int RunConnect(zdz_index* idx, const LookupOptions& o, RunOutput* pOut) {
  std::string message;
  const ConnectResult result = WriteConnect(idx, o.pszConnect, pOut, &message);
  if (result == ConnectResult::Trouble) return IndexTrouble(idx);
  if (result == ConnectResult::NoWay) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return kExitMissing;
  }
  return kExitFound;
}

int RunExport(zdz_index* idx, const std::string& indexPath, const LookupOptions& o, RunOutput* pOut) {
  std::vector<std::string> addresses;
  for (const Query& q : o.queries) addresses.push_back(q.text);
  ExportOptions exportOptions = o.exportOptions;
  if (exportOptions.kind == ExportKind::Html || exportOptions.kind == ExportKind::Changes) {
    // The page is one file, byte for byte the same on standard output as with -o.
    if (exportOptions.kind == ExportKind::Html) pOut->KeepLineEnds();
    std::string error;
    const bool fOk = exportOptions.kind == ExportKind::Html
                         ? WriteHtmlPage(idx, addresses, o.pageOptions, pOut, &error)
                         : WriteChangesText(idx, addresses, o.pageOptions, pOut, &error);
    if (fOk) return kExitFound;
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    return kExitTrouble;
  }
  if (exportOptions.kind == ExportKind::Dns && !ZoneSerialOf(indexPath, &exportOptions.dnsSerial)) {
    std::fprintf(stderr, "%s: can't read the time of %s for the zone's serial\n", kProgram, indexPath.c_str());
    return kExitTrouble;
  }
  if (exportOptions.kind == ExportKind::Csv) pOut->KeepLineEnds();
  exportOptions.indexPath = indexPath;
  exportOptions.retries = o.cRetries;
  std::vector<std::string> warnings;
  std::string error;
  const bool fRead = WriteExport(idx, addresses, exportOptions, pOut, &warnings, &error);
  for (const std::string& w : warnings) std::fprintf(stderr, "%s: warning: %s\n", kProgram, w.c_str());
  if (fRead) return kExitFound;
  std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
  return kExitTrouble;
}

// The output finished: a failed write or flush turns any status into a
// failure, a file that already held the export into "nothing new".
int FinishOutput(RunOutput* pOut, int rc) {
  if (rc == kExitTrouble) {
    pOut->Abandon();
    return rc;
  }
  std::string error;
  switch (pOut->Finish(&error)) {
    case RunOutput::Result::Written: return rc;
    case RunOutput::Result::Unchanged: return rc == kExitFound ? kExitNothingNew : rc;
    case RunOutput::Result::Failed: break;
  }
  std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
  return kExitWriteFailed;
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
  RunOutput output;
  switch (ReadLookupOptions(argc, argv, &options, &error)) {
    case OptionsVerdict::Run: break;
    case OptionsVerdict::Help:
      output.Write(LookupUsage());
      return FinishOutput(&output, kExitFound);
    case OptionsVerdict::Version:
      output.Write(std::string(kProgram) + " " + ZEDUZUV_VERSION + "\n");
      return FinishOutput(&output, kExitFound);
    case OptionsVerdict::Wrong: return UsageError(error);
  }

  std::string indexPath;
  if (!LocateLookupIndex(options.pszIndex, options.pszConfig, options.pszArgv0, &indexPath, &error)) {
    return UsageError(error);
  }
  // The file is made beside the one it replaces before the index is read:
  // a folder the user may not write fails at once.
  if (options.pszOutput != nullptr && !output.OpenFile(options.pszOutput, &error)) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    return kExitWriteFailed;
  }
  // The index is held while it is read: one open for every query. It is
  // let go before the output is finished (a slow reader of the output, or
  // the sync of a file, keeps no build waiting).
  zdz_index* idx = nullptr;
  int rc = kExitFound;
  std::vector<FoundEntry> found;
  if (zdz_open(indexPath.c_str(), options.cRetries, &idx) != ZDZ_OK || zdz_hold(idx) != ZDZ_OK) {
    rc = IndexTrouble(idx);
  } else if (options.pszConnect != nullptr) {
    rc = RunConnect(idx, options, &output);
  } else if (options.fExport) {
    rc = RunExport(idx, indexPath, options, &output);
  } else {
    rc = FindQueries(idx, options, &found);
  }
  zdz_close(idx);
  const bool fLookups = options.pszConnect == nullptr && !options.fExport;
  if (fLookups && rc != kExitTrouble && !options.fExists) {
    WriteEntries(found, options.format, options.codepage, &output);
  }
  return FinishOutput(&output, rc);
}
