#include "apply/apply_program.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apply/list_check.h"
#include "apply/report.h"
#include "apply/series_update.h"

#ifndef ZEDUZUV_VERSION
#define ZEDUZUV_VERSION "unknown"
#endif

namespace {

constexpr const char* kHelp =
    "Usage: zeduzuv-apply [options] LIST [DIFF-OR-ARCHIVE-OR-FOLDER...]\n"
    "       zeduzuv-apply --check FILE...\n"
    "\n"
    "Brings a nodelist series up to date: full lists are unpacked from archives,\n"
    "nodediffs are applied in a chain, and every new list is checked against the\n"
    "CRC in its first line before it is renamed into place.\n"
    "\n"
    "LIST names the series as the configuration does: /fido/nodelist/NODELIST\n"
    "means the lists NODELIST.nnn in /fido/nodelist; the current one is the list\n"
    "with the newest date in its first line. The folders (default: the list's\n"
    "own) are searched for files named NAME.?nn (NODEDIFF.003, NODEDIFF.Z03,\n"
    "NODELIST.Z62, ...); files given by name are taken whatever their name. What\n"
    "a file holds decides, not its name: a nodediff whose first line is the\n"
    "current list's first line is applied and gives NAME.nnn, with nnn the new\n"
    "list's day number; an archive (zip, or any format libarchive reads) is\n"
    "unpacked in memory, and a NAME.nnn in it that is newer than the current list\n"
    "is put in place. New lists are written with CR LF line ends and a final\n"
    "Ctrl-Z, to a temporary name in the series' folder, synced and checked\n"
    "before the rename; on any error nothing is left behind.\n"
    "\n"
    "Options:\n"
    "  -c, --check           show each FILE's date, day number, stored and computed\n"
    "                        CRC, and OK or MISMATCH\n"
    "  -k, --keep=N          after a new list is made, keep the newest N lists of\n"
    "                        the series and delete the older ones\n"
    "  -r, --remove-applied  delete the diffs and archives whose content is in place\n"
    "  -q, --quiet           show only warnings and errors\n"
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n"
    "Exit status: 0 when the series is current (a new list was made, or there\n"
    "was nothing to do) or, with --check, when every CRC matches; 1 on any error.\n"
    "\n"
    "A weekly job:  zeduzuv-apply -q /fido/nodelist/NODELIST /fido/inbound && zeduzuv\n";

int UsageError(const std::string& text) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgramName, text.c_str(),
               kProgramName);
  return 1;
}

}  // namespace

int RunApplyProgram(int argc, char** argv) {
  static const struct option kOptions[] = {
      {"check", no_argument, nullptr, 'c'},  {"keep", required_argument, nullptr, 'k'},
      {"remove-applied", no_argument, nullptr, 'r'}, {"quiet", no_argument, nullptr, 'q'},
      {"help", no_argument, nullptr, 'h'},   {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0}};
  bool check = false, quiet = false;
  UpdateOptions options;
  opterr = 0;
  optind = 1;
  int opt;
  while ((opt = getopt_long(argc, argv, ":ck:rqhV", kOptions, nullptr)) != -1) {
    switch (opt) {
      case 'c':
        check = true;
        break;
      case 'k': {
        char* end = nullptr;
        long keep = std::strtol(optarg, &end, 10);
        if (end == optarg || *end != '\0' || keep < 1 || keep > 9999) {
          return UsageError(std::string("--keep needs a number of lists from 1 to 9999, not '") + optarg + "'");
        }
        options.keep = static_cast<int>(keep);
        break;
      }
      case 'r':
        options.remove_applied = true;
        break;
      case 'q':
        quiet = true;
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
  Report report(quiet);
  if (check) {
    if (args.empty()) return UsageError("--check needs at least one FILE");
    if (options.keep > 0 || options.remove_applied) return UsageError("--check takes no --keep or --remove-applied");
    return CheckLists(args, &report);
  }
  if (args.empty()) return UsageError("no LIST given");
  options.list = args[0];
  options.sources.assign(args.begin() + 1, args.end());
  return UpdateSeries(options, &report);
}
