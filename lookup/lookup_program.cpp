#include "lookup/lookup_program.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lookup/codepage.h"
#include "lookup/entry_output.h"
#include "lookup/export_html.h"
#include "lookup/index_location.h"
#include "lookup/node_connect.h"
#include "lookup/node_export.h"
#include "zeduzuv/zeduzuv.h"

namespace {

constexpr const char* kProgram = "zeduzuv-lookup";
constexpr int kExitFound = 0, kExitMissing = 1, kExitTrouble = 2;
constexpr long kMaxWait = 3600;

const char kUsage[] =
    "Usage: zeduzuv-lookup [-I INDEX] [-C CONFIG] [--raw | --json] [--boss] [--exists] QUERY...\n"
    "       zeduzuv-lookup [-I INDEX] [-C CONFIG] --name \"SYSOP NAME\" | --search TEXT\n"
    "       zeduzuv-lookup [-I INDEX] [-C CONFIG] --connect ADDRESS\n"
    "       zeduzuv-lookup [-I INDEX] [-C CONFIG] --export binkd|json|csv [--domain NAME] [QUERY...]\n"
    "       zeduzuv-lookup [-I INDEX] [-C CONFIG] --export dns ROOT [--name-server HOST]... [QUERY...]\n"
    "       zeduzuv-lookup [-I INDEX] [-C CONFIG] --export html [--title TEXT] [--since OLDLIST] [QUERY...]\n"
    "       zeduzuv-lookup [-I INDEX] [-C CONFIG] --export changes --since OLDLIST [QUERY...]\n"
    "\n"
    "Finds systems in the nodelist index that zeduzuv compiled and prints their\n"
    "nodelist entries, one line each.\n"
    "\n"
    "Queries:\n"
    "  2:5020/52      a node              2:5020/52.1    a point\n"
    "  5020/52        the node in every zone\n"
    "  2:5020/52.*    the node and its points\n"
    "  2:5020/* or 2:5020   the net    2:*  the zone    *  everything\n"
    "\n"
    "Options:\n"
    "  -n, --name NAME      entries whose sysop is NAME (letter case, '_' and blank aside)\n"
    "  -s, --search TEXT    entries whose sysop name has a word starting with TEXT\n"
    "  -b, --boss           a point that is not listed gives its boss node, marked as such\n"
    "  -e, --exists         print nothing; only the exit status answers\n"
    "  -r, --raw            print each nodelist line exactly as stored\n"
    "  -j, --json           print one JSON object per line, with the flags decoded\n"
    "      --codepage CP    code page of the nodelists for --json and the exports: cp437\n"
    "                       (default) or cp866\n"
    "  -c, --connect ADDR   the ways to reach ADDR over the internet, best first:\n"
    "                       PROTOCOL HOST PORT a line; exit 1 when it has none\n"
    "      --export binkd   binkd node lines of the nodes with binkp, neither Down nor Hold\n"
    "      --export dns ROOT   a BIND zone of their names fN.nN.zN.ROOT\n"
    "      --export json|csv   every entry with its decoded fields\n"
    "      --export html    one web page of the entries: search, browse, each node's\n"
    "                       fields and ways to reach it; works offline\n"
    "      --export changes --since OLDLIST   what changed since an earlier issue\n"
    "                       of the list: one line per entry added, removed or changed\n"
    "      --title TEXT     the page's title (default: the list's first line)\n"
    "      --since OLDLIST  the page also shows the changes since OLDLIST\n"
    "      --domain NAME    the domain of the binkd node lines (default fidonet)\n"
    "      --name-server HOST  a name server of the DNS zone (repeatable; default localhost)\n"
    "  -I, --index FILE     the index file (default extension .NDX)\n"
    "  -C, --config FILE    the configuration whose NODEINDEX names the index\n"
    "  -w, --wait N         while a build holds the index, retry N times a second apart (default 5)\n"
    "  -h, --help           show this text and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Without -I the index is the one zeduzuv uses: NODEINDEX of the configuration\n"
    "given by -C, else by ZYLCFG, else ZEDUZUV.CFG in the current directory, else\n"
    "beside the program, else zeduzuv.cfg in the system's configuration folder\n"
    "(POSIX: /etc, or PREFIX/etc for a program in PREFIX/bin); without NODEINDEX,\n"
    "ZEDUZUV.NDX beside the program.\n"
    "\n"
    "The host of each protocol flag (IBN binkp 24554, IFC ifcico 60179, ITN telnet\n"
    "23, IVM vmodem 3141, IFT ftp 21) is the flag's own, else every INA host, else\n"
    "an IPv4 address in the phone field (000-a-b-c-d), else the system name when it\n"
    "is an address or a DNS name, else the node's name under the DNS root that its\n"
    "own, Host, Region or Zone line gives (IRD, DOn user flag).\n"
    "\n"
    "Exit status: 0 when every query matched, 1 when some query matched nothing,\n"
    "2 for a usage error or an index that cannot be used (busy, incomplete,\n"
    "damaged, or out of date with its nodelists).\n";

enum class QueryKind { Address, Name, Search };

struct Query {
  QueryKind kind;
  std::string text;
};

int UsageError(const std::string& text) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, text.c_str(), kProgram);
  return kExitTrouble;
}

int IndexTrouble(const zdz_index* idx) {
  std::fprintf(stderr, "%s: %s\n", kProgram, zdz_error(idx));
  return kExitTrouble;
}

}  // namespace

int RunLookup(int argc, char** argv) {
  enum { kOptCodepage = 1000, kOptExport, kOptDomain, kOptNameServer, kOptTitle, kOptSince };
  static const option kOptions[] = {
      {"index", required_argument, nullptr, 'I'},  {"config", required_argument, nullptr, 'C'},
      {"raw", no_argument, nullptr, 'r'},          {"json", no_argument, nullptr, 'j'},
      {"codepage", required_argument, nullptr, kOptCodepage},
      {"boss", no_argument, nullptr, 'b'},         {"exists", no_argument, nullptr, 'e'},
      {"name", required_argument, nullptr, 'n'},   {"search", required_argument, nullptr, 's'},
      {"wait", required_argument, nullptr, 'w'},   {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},      {"connect", required_argument, nullptr, 'c'},
      {"export", required_argument, nullptr, kOptExport},
      {"domain", required_argument, nullptr, kOptDomain},
      {"name-server", required_argument, nullptr, kOptNameServer},
      {"title", required_argument, nullptr, kOptTitle},
      {"since", required_argument, nullptr, kOptSince},
      {nullptr, 0, nullptr, 0},
  };
  const char* pszIndex = nullptr;
  const char* pszConfig = nullptr;
  OutputFormat format = OutputFormat::Columns;
  bool fRaw = false, fJson = false, fBoss = false, fExists = false;
  Codepage codepage = Codepage::Cp437;
  unsigned cRetries = 5;
  std::vector<Query> queries;
  const char* pszConnect = nullptr;
  bool fExport = false, fDomain = false;
  ExportOptions exportOptions;
  HtmlPageOptions pageOptions;
  bool fTitle = false;

  optind = 1;
  opterr = 0;
  int opt;
  while ((opt = getopt_long(argc, argv, ":I:C:rjben:s:w:hVc:", kOptions, nullptr)) != -1) {
    switch (opt) {
      case 'I': pszIndex = optarg; break;
      case 'C': pszConfig = optarg; break;
      case 'r': fRaw = true; break;
      case 'j': fJson = true; break;
      case 'b': fBoss = true; break;
      case 'e': fExists = true; break;
      case 'n': queries.push_back({QueryKind::Name, optarg}); break;
      case 's': queries.push_back({QueryKind::Search, optarg}); break;
      case kOptCodepage:
        if (!CodepageByName(optarg, &codepage)) {
          return UsageError(std::string("unknown code page: '") + optarg + "' (cp437 or cp866)");
        }
        break;
      case 'w': {
        char* pEnd = nullptr;
        const long n = std::strtol(optarg, &pEnd, 10);
        if (optarg[0] < '0' || optarg[0] > '9' || *pEnd != '\0' || n > kMaxWait) {
          return UsageError(std::string("invalid --wait count: '") + optarg + "'");
        }
        cRetries = static_cast<unsigned>(n);
        break;
      }
      case 'c': pszConnect = optarg; break;
      case kOptExport:
        if (!ExportKindByName(optarg, &exportOptions.kind)) {
          return UsageError(std::string("unknown export format: '") + optarg + "' (binkd, dns, json, csv, html or changes)");
        }
        fExport = true;
        break;
      case kOptDomain:
        exportOptions.domain = optarg;
        fDomain = true;
        break;
      case kOptNameServer: {
        std::string ns = optarg;
        if (!IsZoneRootName(ns)) return UsageError(std::string("invalid name server: '") + optarg + "'");
        exportOptions.nameServers.push_back(ns);
        break;
      }
      case kOptTitle:
        pageOptions.title = optarg;
        fTitle = true;
        break;
      case kOptSince: pageOptions.sinceList = optarg; break;
      case 'h': std::fputs(kUsage, stdout); return kExitFound;
      case 'V': std::printf("%s %s\n", kProgram, ZEDUZUV_VERSION); return kExitFound;
      case ':': return UsageError(std::string("option '") + argv[optind - 1] + "' needs a value");
      default: {
        const std::string bad = optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
        return UsageError("unknown option '" + bad + "'");
      }
    }
  }
  if (fRaw && fJson) return UsageError("--raw and --json exclude each other");
  if (fRaw) format = OutputFormat::Raw;
  if (fJson) format = OutputFormat::Json;
  int firstQuery = optind;
  if (fExport && exportOptions.kind == ExportKind::Dns) {
    if (firstQuery >= argc) return UsageError("--export dns needs the root domain");
    exportOptions.dnsRoot = argv[firstQuery++];
    if (!IsZoneRootName(exportOptions.dnsRoot)) {
      return UsageError("invalid root domain: '" + exportOptions.dnsRoot + "'");
    }
  }
  for (int i = firstQuery; i < argc; ++i) queries.push_back({QueryKind::Address, argv[i]});
  if (fDomain && !(fExport && exportOptions.kind == ExportKind::Binkd)) {
    return UsageError("--domain goes with --export binkd");
  }
  if (!exportOptions.nameServers.empty() && !(fExport && exportOptions.kind == ExportKind::Dns)) {
    return UsageError("--name-server goes with --export dns");
  }
  const bool fPage = fExport && (exportOptions.kind == ExportKind::Html || exportOptions.kind == ExportKind::Changes);
  if (fTitle && !(fExport && exportOptions.kind == ExportKind::Html)) return UsageError("--title goes with --export html");
  if (!pageOptions.sinceList.empty() && !fPage) return UsageError("--since goes with --export html or changes");
  if (fExport && exportOptions.kind == ExportKind::Changes && pageOptions.sinceList.empty()) {
    return UsageError("--export changes needs --since OLDLIST");
  }
  if (fDomain && !IsBinkdDomainName(exportOptions.domain)) {
    return UsageError("invalid domain: '" + exportOptions.domain + "'");
  }
  if ((pszConnect != nullptr || fExport) && (fRaw || fJson || fExists || fBoss)) {
    return UsageError(std::string(pszConnect != nullptr ? "--connect" : "--export") +
                      " goes with none of --raw, --json, --exists, --boss");
  }
  if (pszConnect != nullptr && (fExport || !queries.empty())) {
    return UsageError("--connect takes one address and no other query");
  }
  if (fExport) {
    for (const Query& q : queries) {
      if (q.kind != QueryKind::Address) return UsageError("--export takes address queries only");
    }
  }
  if (pszConnect != nullptr) {
    zdz_address pattern;
    if (zdz_parse_address(pszConnect, &pattern) != ZDZ_OK || pattern.node == ZDZ_ANY || pattern.point == ZDZ_ANY) {
      return UsageError(std::string("--connect needs one address: '") + pszConnect + "'");
    }
  }
  if (queries.empty() && pszConnect == nullptr && !fExport) return UsageError("no query given");
  for (const Query& q : queries) {
    zdz_address pattern;
    if (q.kind == QueryKind::Address && zdz_parse_address(q.text.c_str(), &pattern) != ZDZ_OK) {
      return UsageError("malformed address: '" + q.text + "'");
    }
    if (q.kind != QueryKind::Address && q.text.empty()) return UsageError("empty sysop name");
  }

  std::string indexPath, error;
  if (!LocateLookupIndex(pszIndex, pszConfig, argc > 0 ? argv[0] : nullptr, &indexPath, &error)) {
    return UsageError(error);
  }
  // The index is held for the whole (short) run: one open for every query.
  zdz_index* idx = nullptr;
  if (zdz_open(indexPath.c_str(), cRetries, &idx) != ZDZ_OK || zdz_hold(idx) != ZDZ_OK) {
    const int rc = IndexTrouble(idx);
    zdz_close(idx);
    return rc;
  }

  if (pszConnect != nullptr || fExport) {
    std::string message;
    int rc = kExitFound;
    if (pszConnect != nullptr) {
      const ConnectResult result = WriteConnect(idx, pszConnect, stdout, &message);
      if (result == ConnectResult::Trouble) rc = IndexTrouble(idx);
      if (result == ConnectResult::NoWay) {
        std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
        rc = kExitMissing;
      }
    } else {
      std::vector<std::string> addresses;
      for (const Query& q : queries) addresses.push_back(q.text);
      exportOptions.codepage = codepage;
      exportOptions.dnsSerial = ZoneSerialOf(indexPath);
      if (fPage) {
        pageOptions.codepage = codepage;
        std::string error;
        const bool fOk = exportOptions.kind == ExportKind::Html
                             ? WriteHtmlPage(idx, addresses, pageOptions, stdout, &error)
                             : WriteChangesText(idx, addresses, pageOptions, stdout, &error);
        if (!fOk) {
          std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
          rc = kExitTrouble;
        }
      } else if (!WriteExport(idx, addresses, exportOptions, stdout)) {
        rc = IndexTrouble(idx);
      }
    }
    zdz_close(idx);
    return rc;
  }

  int status = kExitFound;
  std::vector<FoundEntry> found;
  for (const Query& q : queries) {
    zdz_matches* m = nullptr;
    int rc = ZDZ_OK;
    switch (q.kind) {
      case QueryKind::Address:
        rc = zdz_find_address(idx, q.text.c_str(), fBoss ? ZDZ_FIND_BOSS : 0, &m);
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
    if (rc != ZDZ_OK) {
      const int trouble = IndexTrouble(idx);
      zdz_close(idx);
      return trouble;
    }
    if (cMatches == 0) {
      status = kExitMissing;
      if (!fExists) std::fprintf(stderr, "%s: nothing found for '%s'\n", kProgram, q.text.c_str());
    }
  }
  zdz_close(idx);
  if (!fExists) WriteEntries(found, format, codepage, stdout);
  return status;
}
