/*
 * Turns the command line into a LookupOptions in two passes and stops at the first mistake with a
 * one-line text. ReadLookupOptions walks the options with getopt_long, refuses values that can be
 * judged alone, and then takes the remaining arguments as address queries. CheckTogether
 * afterwards judges the combinations, which have to wait because options may come in any order.
 * Whether --raw, --json, --domain or --title was given stays in local flags handed from the first
 * pass to the second. The pointer members of the result point into argv, which has to outlive
 * them.
 */
#include "lookup/lookup_options.h"

#include <getopt.h>

#include <cstdlib>
#include <string>

namespace {

// The highest --wait count: with tries a second apart, about an hour.
constexpr long kMaxWait = 3600;

// The defaults quoted here are plain text: the 5 of --wait is cRetries in LookupOptions and cp437
// is its codepage, so a change there has to be repeated here. The same holds for the names that
// ExportKindByName knows.
const char kUsage[] =
    "Usage: zeduzuv-lookup [-I INDEX] [-C CONFIG] [--raw | --json] [--boss] [--exists] QUERY...\n"
    "       zeduzuv-lookup [-I INDEX] [-C CONFIG] --name \"SYSOP NAME\" | --search TEXT\n"
    "       zeduzuv-lookup [-I INDEX] [-C CONFIG] --connect ADDRESS\n"
    "       zeduzuv-lookup [-I INDEX] [-C CONFIG] --export binkd|json|csv [--domain NAME] [-o FILE] [QUERY...]\n"
    "       zeduzuv-lookup [-I INDEX] [-C CONFIG] --export dns ROOT [--name-server HOST]... [-o FILE] [QUERY...]\n"
    "       zeduzuv-lookup [-I INDEX] [-C CONFIG] --export html [--title TEXT] [--since OLDLIST] [-o FILE]\n"
    "                      [QUERY...]\n"
    "       zeduzuv-lookup [-I INDEX] [-C CONFIG] --export changes --since OLDLIST [-o FILE] [QUERY...]\n"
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
    "      --export html    one web page of the entries that works offline: search,\n"
    "                       browse, each entry's fields and ways to reach it\n"
    "      --export changes --since OLDLIST   what changed since an earlier issue\n"
    "                       of the list: one line per entry added, removed or changed\n"
    "      --title TEXT     the page's title (default: the list's first line)\n"
    "      --since OLDLIST  the page also shows what changed since OLDLIST\n"
    "      --domain NAME    the domain of the binkd node lines (default fidonet)\n"
    "      --name-server HOST  a name server of the DNS zone (repeatable; default localhost)\n"
    "  -o, --output FILE    the export replaces FILE: written beside it, synced and\n"
    "                       renamed over it; FILE is left untouched (exit 3) when it\n"
    "                       already holds the same export, and as it was on failure\n"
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
    "Exit status: 0 when every query matched, 1 when some query matched nothing\n"
    "or the output could not be written (the reason on standard error), 2 for a\n"
    "usage error or an index that cannot be used (busy, incomplete, damaged, or\n"
    "out of date with its nodelists), 3 when -o FILE already held the export\n"
    "(nothing new).\n";

// Stores the text and returns the verdict in one go, so that each check can be a single return
// statement.
OptionsVerdict Wrong(const std::string& text, std::string* pError) {
  *pError = text;
  return OptionsVerdict::Wrong;
}

// The options that go together, and the queries: what getopt_long cannot
// check.
OptionsVerdict CheckTogether(bool fRaw, bool fJson, bool fDomain, bool fTitle, LookupOptions* o,
                             std::string* pError) {
  ExportOptions& x = o->exportOptions;
  // The kind counts only once --export was given, so fExport is asked along with it.
  const bool fHtml = o->fExport && x.kind == ExportKind::Html;
  const bool fChanges = o->fExport && x.kind == ExportKind::Changes;
  // The flag is tested, not the text: --title "" counts as given too.
  if (fTitle && !fHtml) return Wrong("--title goes with --export html", pError);
  // No flag is needed here: an empty --since is refused while reading, so a list name that is not
  // empty means the option was given.
  if (!o->pageOptions.sinceList.empty() && !fHtml && !fChanges) {
    return Wrong("--since goes with --export html or changes", pError);
  }
  if (fChanges && o->pageOptions.sinceList.empty()) return Wrong("--export changes needs --since OLDLIST", pError);
  // The binkd domain has a default, so its text cannot tell whether the user named one.
  if (fDomain && !(o->fExport && x.kind == ExportKind::Binkd)) {
    return Wrong("--domain goes with --export binkd", pError);
  }
  if (!x.nameServers.empty() && !(o->fExport && x.kind == ExportKind::Dns)) {
    return Wrong("--name-server goes with --export dns", pError);
  }
  // The spelling comes after the test of the export kind: a --domain beside --export json is told
  // that it does not belong there, however it is spelled.
  if (fDomain && !IsBinkdDomainName(x.domain)) return Wrong("invalid domain: '" + x.domain + "'", pError);
  // --connect and the exports have their own output forms. --boss is refused although WriteConnect
  // does fall back to the boss node: it does so without being asked.
  if ((o->pszConnect != nullptr || o->fExport) && (fRaw || fJson || o->fExists || o->fBoss)) {
    return Wrong(std::string(o->pszConnect != nullptr ? "--connect" : "--export") +
                     " goes with none of --raw, --json, --exists, --boss",
                 pError);
  }
  if (o->pszOutput != nullptr && !o->fExport) return Wrong("--output goes with --export", pError);
  // --connect together with --export ends here, as does --connect beside any query, be it an
  // address, a name or a search.
  if (o->pszConnect != nullptr && (o->fExport || !o->queries.empty())) {
    return Wrong("--connect takes one address and no other query", pError);
  }
  if (o->fExport) {
    // RunExport passes on only the text of each query, not its kind, so a sysop name let through
    // here would be read as an address.
    for (const Query& q : o->queries) {
      if (q.kind != QueryKind::Address) return Wrong("--export takes address queries only", pError);
    }
  }
  if (o->pszConnect != nullptr) {
    zdz_address pattern;
    if (zdz_parse_address(o->pszConnect, &pattern) != ZDZ_OK || pattern.node == ZDZ_ANY ||
        pattern.point == ZDZ_ANY) {
      return Wrong(std::string("--connect needs one address: '") + o->pszConnect + "'", pError);
    }
  }
  // An export without queries takes every entry, and --connect carries its own address, so only a
  // plain look-up needs a query.
  if (o->queries.empty() && o->pszConnect == nullptr && !o->fExport) return Wrong("no query given", pError);
  // Every address is parsed before the index is opened, so one bad query among several fails the
  // run before anything is printed.
  for (const Query& q : o->queries) {
    zdz_address pattern;
    if (q.kind == QueryKind::Address && zdz_parse_address(q.text.c_str(), &pattern) != ZDZ_OK) {
      return Wrong("malformed address: '" + q.text + "'", pError);
    }
    if (q.kind != QueryKind::Address && q.text.empty()) return Wrong("empty sysop name", pError);
  }
  return OptionsVerdict::Run;
}

}  // namespace

const char* LookupUsage() { return kUsage; }

// Expects a fresh LookupOptions, since queries and name servers are appended to what is there.
// After Wrong it is left partly filled. Help and Version return as soon as they are met: "--help
// --bogus" shows the help, "--bogus --help" is an error.
OptionsVerdict ReadLookupOptions(int argc, char** argv, LookupOptions* pOptions, std::string* pError) {
  // Numbers from 1000 up lie above every character code, so options without a short letter cannot
  // collide with those that have one.
  enum { kOptCodepage = 1000, kOptExport, kOptDomain, kOptNameServer, kOptTitle, kOptSince };
  // An option with a short letter stands here and in the string given to getopt_long, where a
  // colon after the letter matches required_argument. The entry of zeros ends the table.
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
      {"output", required_argument, nullptr, 'o'},
      {"title", required_argument, nullptr, kOptTitle},
      {"since", required_argument, nullptr, kOptSince},
      {nullptr, 0, nullptr, 0},
  };
  LookupOptions& o = *pOptions;
  ExportOptions& x = o.exportOptions;
  // argc may be 0, and then there is no program name to find the index by.
  o.pszArgv0 = argc > 0 ? argv[0] : nullptr;
  bool fRaw = false, fJson = false, fDomain = false, fTitle = false;

  // optind is a global of getopt: setting it to 1 starts at the first argument whatever ran
  // before. With opterr 0 getopt prints nothing itself, and the messages go through *pError.
  optind = 1;
  opterr = 0;
  int opt;
  // The leading colon makes a missing value come back as ':' instead of '?', so the two mistakes
  // get different messages.
  while ((opt = getopt_long(argc, argv, ":I:C:rjben:s:w:hVc:o:", kOptions, nullptr)) != -1) {
    switch (opt) {
      case 'I': o.pszIndex = optarg; break;
      case 'C': o.pszConfig = optarg; break;
      case 'r': fRaw = true; break;
      case 'j': fJson = true; break;
      case 'b': o.fBoss = true; break;
      case 'e': o.fExists = true; break;
      // Names and searches join the list as they are met, addresses only after the loop. So
      // "2:5020/52 -n NAME" looks for the name first and the address second.
      case 'n': o.queries.push_back({QueryKind::Name, optarg}); break;
      case 's': o.queries.push_back({QueryKind::Search, optarg}); break;
      case kOptCodepage:
        if (!CodepageByName(optarg, &o.codepage)) {
          return Wrong(std::string("unknown code page: '") + optarg + "' (cp437 or cp866)", pError);
        }
        break;
      case 'w': {
        char* pEnd = nullptr;
        const long n = std::strtol(optarg, &pEnd, 10);
        // strtol alone would take leading blanks and a sign, hence the test for a first digit.
        // *pEnd catches "5x", and a number too big for long comes back as the largest long, which
        // is over the limit. 0 and 3600 pass, 3601 does not.
        if (optarg[0] < '0' || optarg[0] > '9' || *pEnd != '\0' || n > kMaxWait) {
          return Wrong(std::string("invalid --wait count: '") + optarg + "'", pError);
        }
        o.cRetries = static_cast<unsigned>(n);
        break;
      }
      case 'c': o.pszConnect = optarg; break;
      case 'o':
        // From here on a pszOutput that is not null means writing to a file, so an empty name must
        // not get that far.
        if (optarg[0] == '\0') return Wrong("empty --output file name", pError);
        o.pszOutput = optarg;
        break;
      case kOptExport:
        if (!ExportKindByName(optarg, &x.kind)) {
          return Wrong(std::string("unknown export format: '") + optarg + "' (binkd, dns, json, csv, html or changes)", pError);
        }
        // A repeated --export replaces the kind: the last one counts.
        o.fExport = true;
        break;
      case kOptDomain:
        // Only noted here: the kind of export may still follow on the command line, so
        // CheckTogether judges it.
        x.domain = optarg;
        fDomain = true;
        break;
      case kOptNameServer: {
        // IsZoneRootName takes a final dot off the string it is given, so it works on a copy:
        // "ns.example.org." is kept as "ns.example.org", while the message shows what was typed.
        std::string ns = optarg;
        if (!IsZoneRootName(ns)) return Wrong(std::string("invalid name server: '") + optarg + "'", pError);
        x.nameServers.push_back(ns);
        break;
      }
      case kOptTitle:
        o.pageOptions.title = optarg;
        fTitle = true;
        break;
      case kOptSince:
        // An empty sinceList stands for "not given" in the later checks.
        if (optarg[0] == '\0') return Wrong("empty --since file name", pError);
        o.pageOptions.sinceList = optarg;
        break;
      case 'h': return OptionsVerdict::Help;
      case 'V': return OptionsVerdict::Version;
      // The argument just consumed is the one that lacks its value: for a final "-I" that is "-I",
      // for "-rI" the whole group.
      case ':': return Wrong(std::string("option '") + argv[optind - 1] + "' needs a value", pError);
      default: {
        // optopt holds the letter of an unknown short option, so "-rx" is reported as "-x". For an
        // unknown long option it is 0, and the argument itself is named.
        const std::string bad = optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
        return Wrong("unknown option '" + bad + "'", pError);
      }
    }
  }
  if (fRaw && fJson) return Wrong("--raw and --json exclude each other", pError);
  if (fRaw) o.format = OutputFormat::Raw;
  if (fJson) o.format = OutputFormat::Json;
  // optind now stands at the first argument that is no option.
  int firstQuery = optind;
  // The DNS export takes its first plain argument as the root: "--export dns fido.example.org 2:*"
  // has that root and the one query 2:*. The check also drops a final dot from the stored root.
  if (o.fExport && x.kind == ExportKind::Dns) {
    if (firstQuery >= argc) return Wrong("--export dns needs the root domain", pError);
    x.dnsRoot = argv[firstQuery++];
    if (!IsZoneRootName(x.dnsRoot)) return Wrong("invalid root domain: '" + x.dnsRoot + "'", pError);
  }
  for (int i = firstQuery; i < argc; ++i) o.queries.push_back({QueryKind::Address, argv[i]});
  // Copied after the loop, because --codepage may come after --export; the exports and the page
  // each read their own copy.
  x.codepage = o.codepage;
  o.pageOptions.codepage = o.codepage;
  return CheckTogether(fRaw, fJson, fDomain, fTitle, &o, pError);
}
