#include "apply/apply_program.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apply/apply_config.h"
#include "apply/apply_log.h"
#include "apply/compile_step.h"
#include "apply/index_lists.h"
#include "apply/list_check.h"
#include "apply/nodelist_series.h"
#include "apply/report.h"
#include "apply/series_update.h"
#include "config/config_location.h"

#ifndef ZEDUZUV_VERSION
#define ZEDUZUV_VERSION "unknown"
#endif

namespace {

// The exit codes.
constexpr int kExitNew = 0;         // something new was made (and compiled)
constexpr int kExitFailed = 1;      // something failed; what else could be done was done
constexpr int kExitUsage = 2;       // usage or configuration error
constexpr int kExitNothingNew = 3;  // all current, nothing made, nothing compiled

constexpr const char* kHelp =
    "Usage: zeduzuv-apply [options] [INBOUND...]\n"
    "       zeduzuv-apply [options] LIST [DIFF-OR-ARCHIVE-OR-FOLDER...]\n"
    "       zeduzuv-apply --check FILE...\n"
    "\n"
    "Brings nodelist series up to date: full lists are unpacked from archives,\n"
    "nodediffs are applied in a chain, and every new list is checked against the\n"
    "CRC in its first line before it is renamed into place.\n"
    "\n"
    "The first form takes the series from the compiler's configuration (-C, or\n"
    "found as zeduzuv finds it): every NODELIST and POINTLIST line whose file\n"
    "has no extension names a series, /fido/nodelist/NODELIST meaning the lists\n"
    "NODELIST.nnn in /fido/nodelist. The INBOUND folders (default: each series'\n"
    "own folder) are searched for the series' files: NAME.?nn for the lists and\n"
    "their archives, and the diffs named with DIFF for LIST (NODEDIFF.?nn for\n"
    "NODELIST); other files are not opened. The second form, used when the\n"
    "first argument is no folder and -C is not given, updates the one series\n"
    "LIST; files given by name are taken whatever their name.\n"
    "\n"
    "What a file holds decides, not its name: a nodediff whose first line is the\n"
    "current list's first line is applied and gives NAME.nnn; an archive (zip,\n"
    "or any format libarchive reads) is unpacked in memory, and a list of the\n"
    "series in it that is newer than the current list is put in place. A new\n"
    "list must be newer than the current one by the date in its first line,\n"
    "and that date must be its day number's. A file that cannot be read or\n"
    "applied is reported and set aside as NAME.bad; the run goes on.\n"
    "\n"
    "Options:\n"
    "  -C, --config=FILE     the compiler's configuration file\n"
    "      --compile         then run zeduzuv (beside this program) with the same\n"
    "                        configuration; its exit code counts\n"
    "  -c, --check           show each FILE's date, day number, stored and computed\n"
    "                        CRC, and OK or MISMATCH\n"
    "  -k, --keep=N          after a new list is made, keep the newest N lists of\n"
    "                        each series; a list the index is built from is kept\n"
    "                        until a new index is in place\n"
    "  -r, --remove-applied  delete the diffs and archives whose content is in place\n"
    "  -q, --quiet           print nothing but warnings and errors (on stderr)\n"
    "  -v, --verbose         log what was found current too\n"
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n"
    "The configuration's LOGFILE gets a line for each list made, file set aside\n"
    "or removed, index compiled, warning and error.\n"
    "\n"
    "Exit status: 0 something new was made (and compiled); 3 nothing new: all\n"
    "was current and nothing was compiled; 1 something failed (what else could\n"
    "be done was done), a missing day included; 2 a usage or configuration\n"
    "error. --check: 0 when every CRC matches, 1 otherwise.\n"
    "\n"
    "A weekly job:  zeduzuv-apply -q --compile -k 2 -r /fido/inbound\n";

int UsageError(const std::string& text) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgramName, text.c_str(),
               kProgramName);
  return kExitUsage;
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

}  // namespace

int RunApplyProgram(int argc, char** argv) {
  enum { kCompileOption = 256 };
  static const struct option kOptions[] = {
      {"check", no_argument, nullptr, 'c'},       {"keep", required_argument, nullptr, 'k'},
      {"remove-applied", no_argument, nullptr, 'r'}, {"quiet", no_argument, nullptr, 'q'},
      {"verbose", no_argument, nullptr, 'v'},     {"config", required_argument, nullptr, 'C'},
      {"compile", no_argument, nullptr, kCompileOption},
      {"help", no_argument, nullptr, 'h'},        {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0}};
  bool check = false, quiet = false, verbose = false, compile = false;
  const char* pszConfig = nullptr;
  int keep = 0;
  bool remove_applied = false;
  opterr = 0;
  optind = 1;
  int opt;
  while ((opt = getopt_long(argc, argv, ":ck:rqvC:hV", kOptions, nullptr)) != -1) {
    switch (opt) {
      case 'c':
        check = true;
        break;
      case 'k': {
        char* end = nullptr;
        long value = std::strtol(optarg, &end, 10);
        if (end == optarg || *end != '\0' || value < 1 || value > 9999) {
          return UsageError(std::string("--keep needs a number of lists from 1 to 9999, not '") + optarg + "'");
        }
        keep = static_cast<int>(value);
        break;
      }
      case 'r':
        remove_applied = true;
        break;
      case 'q':
        quiet = true;
        break;
      case 'v':
        verbose = true;
        break;
      case 'C':
        pszConfig = optarg;
        break;
      case kCompileOption:
        compile = true;
        break;
      case 'h':
        std::fputs(kHelp, stdout);
        return 0;
      case 'V':
        std::printf("%s %s\n", kProgramName, ZEDUZUV_VERSION);
        return 0;
      case ':':
        return UsageError(std::string("option '") + argv[optind - 1] + "' needs a value");
      default:
        return UsageError(std::string("unknown option '") + argv[optind - 1] + "'");
    }
  }
  std::vector<std::string> args(argv + optind, argv + argc);
  if (check) {
    if (args.empty()) return UsageError("--check needs at least one FILE");
    if (keep > 0 || remove_applied || compile || pszConfig != nullptr) {
      return UsageError("--check takes no --keep, --remove-applied, --compile or --config");
    }
    Report report(quiet);
    return CheckLists(args, &report) == 0 ? 0 : kExitFailed;
  }

  // The configuration form, or one series named on the command line.
  const bool from_config = pszConfig != nullptr || args.empty() || IsFolder(args[0]);
  ApplyConfig config;
  std::string error;
  if (!LoadApplyConfig(pszConfig, argc > 0 ? argv[0] : nullptr, from_config, &config, &error)) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, error.c_str());
    return kExitUsage;
  }
  std::vector<std::string> series, sources;
  if (from_config) {
    series = config.series;
    sources = args;
    if (series.empty()) {
      std::fprintf(stderr, "%s: %s names no series (a NODELIST or POINTLIST file without an extension)\n",
                   kProgramName, config.file.c_str());
      return kExitUsage;
    }
  } else {
    NodelistSeries named;
    if (!named.Init(args[0], &error)) return UsageError(error);
    series.push_back(args[0]);
    sources.assign(args.begin() + 1, args.end());
  }

  ApplyLog log(config.logPath, config.logName);
  Report report(quiet, &log, verbose);
  std::vector<UpdateOptions> options(series.size());
  std::vector<std::unique_ptr<SeriesUpdate>> updates;
  bool made_new = false;
  for (size_t i = 0; i < series.size(); ++i) {
    options[i].list = series[i];
    options[i].sources = sources;
    options[i].keep = keep;
    options[i].remove_applied = remove_applied;
    updates.push_back(std::make_unique<SeriesUpdate>(options[i], &report));
    updates.back()->Update();
    made_new = made_new || updates.back()->MadeNew();
  }

  CompileResult compiled;
  if (compile) {
    compiled = RunCompiler(ProgramDirectory(argc > 0 ? argv[0] : nullptr), config.file, config.indexPath, &report);
  }

  // Old lists go only once the index no longer needs them: without
  // --compile the index is the old one, and a failed compile leaves it so.
  if (keep > 0 && made_new) {
    std::vector<std::string> index_lists;
    if (compile && !compiled.ok) {
      report.Warning("no list is removed: the index was not rebuilt");
    } else if (!ListsOfIndex(config.indexPath, &index_lists, &error)) {
      report.Warning(error + "; no list is removed");
    } else {
      for (auto& update : updates) update->KeepNewest(index_lists);
    }
  }
  for (auto& update : updates) update->RemoveApplied();
  for (auto& update : updates) update->ReportCurrent();

  if (report.HadError()) return kExitFailed;
  return made_new || compiled.compiled ? kExitNew : kExitNothingNew;
}
