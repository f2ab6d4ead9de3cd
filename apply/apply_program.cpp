#include "apply/apply_program.h"

#include <getopt.h>

#include <algorithm>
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
#include "apply/path_separators.h"
#include "apply/report.h"
#include "apply/series_update.h"
#include "config/config_location.h"
#include "util/platform/file_lock.h"
#include "util/retry_while_held.h"

namespace {

// The exit codes.
constexpr int kExitNew = 0;         // something new was made (and compiled)
constexpr int kExitFailed = 1;      // something failed; what else could be done was done
constexpr int kExitUsage = 2;       // usage or configuration error
constexpr int kExitNothingNew = 3;  // all current, nothing made, nothing compiled

// How long a run waits for another one working on the same lists.
constexpr int kDefaultWaitSeconds = 300;
constexpr int kMaxWaitSeconds = 3600;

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
    "NODELIST); other files are not opened, and those of the INBOUND folders\n"
    "are named once, in one line. The second form, used when the\n"
    "first argument is no folder and -C is not given, updates the one series\n"
    "LIST; files given by name are taken whatever their name.\n"
    "\n"
    "What a file holds decides, not its name: a nodediff whose first line is the\n"
    "current list's first line is applied and gives NAME.nnn; an archive (zip,\n"
    "or any format libarchive reads) is unpacked in memory, and a list of the\n"
    "series in it that is newer than the current list is put in place. A new\n"
    "list must be newer than the current one by the date in its first line,\n"
    "and that date must be its day number's. A file that cannot be read or\n"
    "applied is reported and set aside as NAME.bad (NAME.bad2 ... NAME.bad999\n"
    "when taken, never over an earlier one); the run goes on. Each new list\n"
    "gets a time past every other list of its series, so that the compiler,\n"
    "which takes the newest file by its time, takes the current one.\n"
    "\n"
    "Options:\n"
    "  -C, --config=FILE     the compiler's configuration file\n"
    "      --compile         then run zeduzuv (beside this program) with the same\n"
    "                        configuration; its exit code counts, and the index\n"
    "                        must be compiled from the lists made current\n"
    "  -c, --check           show each FILE's date, day number, stored and computed\n"
    "                        CRC, and OK or MISMATCH\n"
    "  -k, --keep=N          after a new list is made, keep the newest N lists of\n"
    "                        each series; a list the index is built from is kept\n"
    "                        until a new index is in place\n"
    "  -r, --remove-applied  delete the diffs and archives whose content is in place\n"
    "  -q, --quiet           print nothing but warnings and errors (on stderr)\n"
    "  -v, --verbose         log what was found current too\n"
    "      --wait=SECONDS    how long to wait for another run working on the\n"
    "                        same series (zeduzuv-apply.lock in its folder);\n"
    "                        0 to 3600, default 300\n"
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

// What the command line asks for.
struct ApplyOptions {
  bool check = false, quiet = false, verbose = false, compile = false;
  const char* pszConfig = nullptr;
  int keep = 0;
  bool remove_applied = false;
  int wait_seconds = kDefaultWaitSeconds;
  std::vector<std::string> args;
};

// Reads the options into *options. -1 when the run goes on; else the exit
// code (help, version, a usage error: said already).
int ReadApplyOptions(int argc, char** argv, ApplyOptions* options) {
  enum { kCompileOption = 256, kWaitOption };
  static const struct option kOptions[] = {
      {"check", no_argument, nullptr, 'c'},       {"keep", required_argument, nullptr, 'k'},
      {"remove-applied", no_argument, nullptr, 'r'}, {"quiet", no_argument, nullptr, 'q'},
      {"verbose", no_argument, nullptr, 'v'},     {"config", required_argument, nullptr, 'C'},
      {"compile", no_argument, nullptr, kCompileOption}, {"wait", required_argument, nullptr, kWaitOption},
      {"help", no_argument, nullptr, 'h'},        {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0}};
  opterr = 0;
  optind = 1;
  int opt;
  while ((opt = getopt_long(argc, argv, ":ck:rqvC:hV", kOptions, nullptr)) != -1) {
    switch (opt) {
      case 'c':
        options->check = true;
        break;
      case 'k': {
        char* end = nullptr;
        long value = std::strtol(optarg, &end, 10);
        if (end == optarg || *end != '\0' || value < 1 || value > 9999) {
          return UsageError(std::string("--keep needs a number of lists from 1 to 9999, not '") + optarg + "'");
        }
        options->keep = static_cast<int>(value);
        break;
      }
      case kWaitOption: {
        char* end = nullptr;
        long value = std::strtol(optarg, &end, 10);
        if (end == optarg || *end != '\0' || optarg[0] < '0' || optarg[0] > '9' || value > kMaxWaitSeconds) {
          return UsageError(std::string("--wait needs a number of seconds from 0 to ") +
                            std::to_string(kMaxWaitSeconds) + ", not '" + optarg + "'");
        }
        options->wait_seconds = static_cast<int>(value);
        break;
      }
      case 'r':
        options->remove_applied = true;
        break;
      case 'q':
        options->quiet = true;
        break;
      case 'v':
        options->verbose = true;
        break;
      case 'C':
        options->pszConfig = optarg;
        break;
      case kCompileOption:
        options->compile = true;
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
  options->args.assign(argv + optind, argv + argc);
  if (options->check) {
    if (options->args.empty()) return UsageError("--check needs at least one FILE");
    if (options->keep > 0 || options->remove_applied || options->compile || options->pszConfig != nullptr) {
      return UsageError("--check takes no --keep, --remove-applied, --compile or --config");
    }
  }
  return -1;
}

// One run at a time per series folder: the folders' locks, taken in the
// order of their paths, waited for up to wait_seconds. False, reported,
// when another run still holds one then. A folder this user may not write
// is not locked: this run can change nothing there.
bool LockSeriesFolders(const std::vector<std::string>& series, int wait_seconds, Report* report,
                       std::vector<std::unique_ptr<FileLock>>* locks) {
  constexpr unsigned kStepMs = 100;
  std::vector<std::string> folders;
  for (const std::string& list : series) {
    NodelistSeries named;
    std::string error;
    if (!named.Init(list, &error)) continue;
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::weakly_canonical(named.Folder(), ec);
    folders.push_back(ec ? named.Folder() : folder.string());
  }
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& folder : folders) {
    if (!IsFolder(folder)) continue;  // the series' run reports it
    const std::string path = (std::filesystem::path(folder) / kLockFileName).string();
    auto lock = std::make_unique<FileLock>();
    FileLock::Result result = FileLock::Result::kFailed;
    std::string error;
    const bool held = RetryWhileHeld(
        static_cast<unsigned>(wait_seconds) * 1000u / kStepMs, kStepMs,
        [&] {
          error.clear();
          result = lock->TryLock(path.c_str(), &error);
          return result == FileLock::Result::kHeld;
        },
        [&](unsigned i) {
          if (i != 1) return;
          report->Info("waiting for another zeduzuv-apply working on " + folder + " (it holds " + path + ")");
        });
    if (held) {
      report->Error("another zeduzuv-apply is still working on " + folder + " after " + std::to_string(wait_seconds) +
                    " seconds (it holds " + path + "); nothing done, try again later");
      return false;
    }
    if (result == FileLock::Result::kNoPermission) {
      report->Info("not locked: you may not write in " + folder + " (permission: " + error + ")");
      lock.reset();
    } else if (result == FileLock::Result::kFailed) {
      report->Error("can't lock " + path + ": " + error + "; nothing done");
      return false;
    }
    if (lock) locks->push_back(std::move(lock));
  }
  return true;
}

// After --compile: the index must be built from the list that this run
// made current in each series it made one of. Says which lists the index is
// compiled from; false, reported, when it holds another list of a series.
// *index_lists: the lists the index holds.
bool CheckIndexLists(const std::vector<std::unique_ptr<SeriesUpdate>>& updates, const std::string& index_path,
                     const CompileResult& compiled, Report* report, std::vector<std::string>* index_lists) {
  std::string error;
  if (!ListsOfIndex(index_path, index_lists, &error)) {
    report->Error(error + "; which lists it is compiled from is not known");
    return false;
  }
  if (compiled.compiled) {
    std::string from;
    for (const std::string& list : *index_lists) from += (from.empty() ? " from " : ", ") + NameOf(list);
    report->Event("index compiled: " + index_path + (compiled.total.empty() ? "" : " (" + compiled.total + " nodes)") +
                  from);
  } else {
    report->Info("the index is up to date: " + index_path);
  }
  bool ok = true;
  for (const auto& update : updates) {
    const SeriesList* current = update->Current();
    if (!update->MadeNew() || current == nullptr) continue;
    std::string other;
    bool found = false;
    for (const std::string& used : *index_lists) {
      std::error_code ec;
      if (std::filesystem::equivalent(used, current->path, ec)) {
        found = true;
      } else if (other.empty() && update->Series().IsListName(NameOf(used)) &&
                 std::filesystem::equivalent(std::filesystem::path(used).parent_path(),
                                             update->Series().Folder(), ec)) {
        other = NameOf(used);
      }
    }
    if (found) continue;
    report->Error("the index is not compiled from " + current->name + ", the current list of " +
                  update->Series().BaseName() + (other.empty() ? "" : ", but from " + other));
    ok = false;
  }
  return ok;
}

// Files of the folders named on the command line that no series takes are
// left alone, and said so in one line.
void ReportLeftAlone(const std::vector<std::string>& sources,
                     const std::vector<std::unique_ptr<SeriesUpdate>>& updates, Report* report) {
  constexpr size_t kNamesShown = 5;
  std::vector<std::string> names;
  for (const std::string& source : sources) {
    if (!IsFolder(source)) continue;
    std::error_code ec;
    std::vector<std::string> here;
    for (std::filesystem::directory_iterator it(source, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
      std::error_code ecFile;
      if (!it->is_regular_file(ecFile)) continue;
      const std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.' || name == kLockFileName || name.find(".bad") != std::string::npos) {
        continue;  // a run's temporary or lock file, a file set aside
      }
      bool taken = false;
      for (const auto& update : updates) taken = taken || update->Takes(name);
      if (!taken) here.push_back(name);
    }
    std::sort(here.begin(), here.end());
    names.insert(names.end(), here.begin(), here.end());
  }
  if (names.empty()) return;
  std::string text = "left alone " + std::to_string(names.size()) +
                     (names.size() == 1 ? " file that is" : " files that are") +
                     " no list, diff or archive of a series: ";
  for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) text += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > kNamesShown) text += " and " + std::to_string(names.size() - kNamesShown) + " more";
  report->Event(text);
}

// Runs what the options ask for.
int RunApplyOptions(const ApplyOptions& options, const char* pszArgv0) {
  const std::vector<std::string>& args = options.args;
  if (options.check) {
    Report report(options.quiet);
    return CheckLists(args, &report) == 0 ? 0 : kExitFailed;
  }

  // The configuration form, or one series named on the command line.
  const bool from_config = options.pszConfig != nullptr || args.empty() || IsFolder(args[0]);
  ApplyConfig config;
  std::string error;
  if (!LoadApplyConfig(options.pszConfig, pszArgv0, from_config, &config, &error)) {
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
  Report report(options.quiet, &log, options.verbose);
  std::vector<std::unique_ptr<FileLock>> locks;
  if (!LockSeriesFolders(series, options.wait_seconds, &report, &locks)) return kExitFailed;
  std::vector<UpdateOptions> update_options(series.size());
  std::vector<std::unique_ptr<SeriesUpdate>> updates;
  bool made_new = false;
  for (size_t i = 0; i < series.size(); ++i) {
    update_options[i].list = series[i];
    update_options[i].sources = sources;
    update_options[i].keep = options.keep;
    update_options[i].remove_applied = options.remove_applied;
    updates.push_back(std::make_unique<SeriesUpdate>(update_options[i], &report));
    updates.back()->Update();
    made_new = made_new || updates.back()->MadeNew();
  }
  ReportLeftAlone(sources, updates, &report);

  CompileResult compiled;
  std::vector<std::string> index_lists;  // read once the compile is checked
  if (options.compile) {
    compiled = RunCompiler(ProgramDirectory(pszArgv0), config.file, &report);
    if (compiled.ok && !CheckIndexLists(updates, config.indexPath, compiled, &report, &index_lists)) {
      compiled.ok = false;
    }
  }

  // Old lists go only once the index no longer needs them: without
  // --compile the index is the old one, and a failed compile leaves it so.
  if (options.keep > 0 && made_new) {
    if (options.compile && !compiled.ok) {
      report.Warning("no list is removed: the index was not rebuilt");
    } else if (!options.compile && !ListsOfIndex(config.indexPath, &index_lists, &error)) {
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

}  // namespace

int RunApplyProgram(int argc, char** argv) {
  ApplyOptions options;
  const int exit_code = ReadApplyOptions(argc, argv, &options);
  if (exit_code >= 0) return exit_code;
  return RunApplyOptions(options, argc > 0 ? argv[0] : nullptr);
}
