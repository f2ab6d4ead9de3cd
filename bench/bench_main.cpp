// zeduzuv_bench <zeduzuv-binary> <work-dir> [runs]
//
// Generates a nodelist of 25,000 and one of 200,000 entries in <work-dir>
// (kept between runs) and copies the real nodelist.362 there when the shared
// data is at hand; compiles each with /F over the index of the previous
// compile (as a scheduled run that finds a changed list does), runs the
// up-to-date check on it and times `wc -l` on the same file, [runs] (default
// 9) times each, the three taking turns; prints one line per file with the
// medians, their spread and ratios, the peak resident memory of the compiler
// and PASS or MISS for each target (on the medians). First it times the
// program's start alone: `zeduzuv /H` against `true`, taking turns.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nodelist_generator.h"

namespace {

constexpr uint64_t kSeed = 1;
constexpr double kTargetPerEntryRatio = 1.2;  // time per entry, 200,000 vs 25,000 entries
constexpr int kStartRuns = 31;                // zeduzuv /H and true, each

// The real nodelist, below the shared data folder, and what it holds.
constexpr const char* kRealList = "real/fidonet-1996-1997/nodelist.362";
constexpr uint64_t kRealListBytes = 2874365;
constexpr uint32_t kRealListEntries = 33699;

struct Case {
  uint32_t cEntries;
  const char* pszBase;      // file names in the work directory, upper case as the compiler writes them
  const char* pszList;      // the nodelist's name there
  bool fGenerated;          // written by the generator, else copied from the shared data
  double targetBuildRatio;  // compile vs wc -l at most this; 0: no target
  double targetRssMiB;      // peak resident memory at most this; 0: no target
  double targetCheckRatio;  // the up-to-date check vs wc -l at most this
};

constexpr Case kCases[] = {
    {25000, "BENCH25K", "BENCH25K.LST", true, 0, 0, 1.5},
    {200000, "BENCH200K", "BENCH200K.LST", true, 5.0, 8.0, 1.5},
    // A cron run that finds nothing new: no slower than counting the lines.
    {kRealListEntries, "REAL362", "NODELIST.362", false, 3.0, 4.0, 1.0},
};

struct ChildResult {
  bool fStarted = false;
  int status = 0;
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the child
  long maxRssKiB = 0;
};

// The times of the runs of one program on one file.
struct Samples {
  std::vector<double> seconds;
  std::vector<double> cpuSeconds;  // user and system time

  void Add(const ChildResult& r) {
    seconds.push_back(r.seconds);
    cpuSeconds.push_back(r.cpuSeconds);
  }
};

double MedianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The spread of the runs: the lowest and the highest.
double LowestOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double HighestOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

struct Figures {
  bool fPresent = false;
  uint32_t cEntries = 0;
  uint64_t cbFile = 0;
  Samples compile;
  Samples check;
  Samples wc;
  long maxRssKiB = 0;

  double CompileSeconds() const { return MedianOf(compile.seconds); }
  double CheckSeconds() const { return MedianOf(check.seconds); }
  double WcSeconds() const { return MedianOf(wc.seconds); }
};

std::string ThousandsOf(uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The benchmark's own program file, for the measuring helper.
std::string g_selfPath;
// The shared data folder (real nodelists), when it is at hand.
std::string g_sharedDir = ZEDUZUV_SHARED_DATA_DIR;

// Forks, runs argv in the child and waits for it: wall time from fork to
// wait4 and the child's rusage. Returns false when fork or wait4 fails.
bool ForkExecWait(char** argv, bool fSearchPath, int fdCloseInChild, int* pStatus, double* pSeconds,
                  struct rusage* pUsage) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (fdCloseInChild >= 0) close(fdCloseInChild);
    if (fSearchPath) {
      execvp(argv[0], argv);
    } else {
      execv(argv[0], argv);
    }
    _exit(127);
  }
  pid_t waited;
  do {
    waited = wait4(pid, pStatus, 0, pUsage);
  } while (waited < 0 && errno == EINTR);
  *pSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return waited == pid;
}

// zeduzuv_bench --measure <fd> <0|1 search PATH> <program> [args...]
//
// Runs the program as its own child and writes "status maxrss seconds cpu" to
// fd. The detour gives an honest peak: Linux counts in a child's ru_maxrss
// the resident memory it had before exec, which after a fork is that of the
// parent; this small, freshly started helper is what the measured program is
// forked from, not the benchmark with its generated nodelists.
int MeasureHelper(int argc, char** argv) {
  if (argc < 5) return 2;
  int fd = std::atoi(argv[2]);
  bool fSearchPath = argv[3][0] == '1';
  int status = 0;
  double seconds = 0;
  struct rusage usage {};
  if (!ForkExecWait(argv + 4, fSearchPath, fd, &status, &seconds, &usage)) return 3;
  char szReply[128];
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  int cch = std::snprintf(szReply, sizeof szReply, "%d %ld %.9f %.9f\n", status, static_cast<long>(usage.ru_maxrss),
                          seconds, cpu);
  return write(fd, szReply, static_cast<size_t>(cch)) == cch ? 0 : 4;
}

// Runs args in directory pszDir with its output sent to pszOutput (or
// /dev/null), through the measuring helper; gives wall time, exit status and
// peak resident memory (ru_maxrss, kilobytes on Linux).
ChildResult RunChild(const std::vector<std::string>& args, const char* pszDir, const char* pszOutput,
                     bool fSearchPath) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) {
    std::fprintf(stderr, "zeduzuv_bench: pipe failed: %s\n", std::strerror(errno));
    return result;
  }
  std::vector<std::string> helperArgs = {g_selfPath, "--measure", std::to_string(fds[1]), fSearchPath ? "1" : "0"};
  helperArgs.insert(helperArgs.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (const std::string& s : helperArgs) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) {
    std::fprintf(stderr, "zeduzuv_bench: fork failed: %s\n", std::strerror(errno));
    close(fds[0]);
    close(fds[1]);
    return result;
  }
  if (pid == 0) {
    close(fds[0]);
    int fd = pszOutput != nullptr ? open(pszOutput, O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                  : open("/dev/null", O_WRONLY);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0 || chdir(pszDir) != 0) {
      _exit(126);
    }
    close(fd);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string reply;
  char buf[256];
  ssize_t cb;
  while ((cb = read(fds[0], buf, sizeof buf)) != 0) {
    if (cb < 0) {
      if (errno == EINTR) continue;
      break;
    }
    reply.append(buf, static_cast<size_t>(cb));
  }
  close(fds[0]);
  int helperStatus = 0;
  pid_t waited;
  do {
    waited = waitpid(pid, &helperStatus, 0);
  } while (waited < 0 && errno == EINTR);
  long maxRss = 0;
  if (waited != pid || !WIFEXITED(helperStatus) || WEXITSTATUS(helperStatus) != 0 ||
      std::sscanf(reply.c_str(), "%d %ld %lf %lf", &result.status, &maxRss, &result.seconds, &result.cpuSeconds) != 4) {
    std::string why = waited == pid && WIFEXITED(helperStatus)
                          ? "exit code " + std::to_string(WEXITSTATUS(helperStatus))
                          : std::string("no status");
    std::fprintf(stderr, "zeduzuv_bench: could not run %s (in %s): the measuring helper failed (%s)\n",
                 args[0].c_str(), pszDir, why.c_str());
    return result;
  }
  result.fStarted = true;
  result.maxRssKiB = maxRss;
  return result;
}

std::string DescribeStatus(int status) {
  std::fflush(stdout);
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

bool FileSize(const std::string& path, uint64_t* pcb) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *pcb = static_cast<uint64_t>(st.st_size);
  return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
  FILE* pfile = std::fopen(path.c_str(), "wb");
  if (pfile == nullptr) {
    std::fprintf(stderr, "zeduzuv_bench: can't create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  bool fOk = std::fwrite(text.data(), 1, text.size(), pfile) == text.size();
  fOk = std::fclose(pfile) == 0 && fOk;
  if (!fOk) std::fprintf(stderr, "zeduzuv_bench: can't write %s: %s\n", path.c_str(), std::strerror(errno));
  return fOk;
}

// Shows the tail of a failed run's output, run once more into a file.
void ShowFailure(const std::vector<std::string>& args, const std::string& dir, const std::string& outPath) {
  RunChild(args, dir.c_str(), outPath.c_str(), false);
  std::fprintf(stderr, "  output of the run once more (%s), last lines:\n", outPath.c_str());
  FILE* pfile = std::fopen(outPath.c_str(), "rb");
  if (pfile == nullptr) return;
  std::string text;
  char buf[4096];
  size_t cb;
  while ((cb = std::fread(buf, 1, sizeof buf, pfile)) > 0) text.append(buf, cb);
  std::fclose(pfile);
  for (char& ch : text) {
    if (ch == '\r' || ch == '\a') ch = '\n';
  }
  size_t pos = text.size();
  for (int lines = 0; lines < 15 && pos > 0; ++lines) {
    size_t nl = text.rfind('\n', pos - 1);
    pos = nl == std::string::npos ? 0 : nl;
  }
  std::fprintf(stderr, "%s\n", text.c_str() + pos);
}

// One compile with /F over the index that the previous one left: checks the
// exit code and the index size.
bool Compile(const std::string& binary, const std::string& dir, const Case& c, ChildResult* pResult) {
  std::string ndxPath = dir + "/" + c.pszBase + ".NDX";
  std::vector<std::string> args = {binary, "/F", std::string("/C") + c.pszBase + ".CFG"};
  *pResult = RunChild(args, dir.c_str(), nullptr, false);
  if (!pResult->fStarted) return false;
  if (!WIFEXITED(pResult->status) || WEXITSTATUS(pResult->status) != 0) {
    std::fprintf(stderr, "zeduzuv_bench: %s /F /C%s.CFG (in %s) ended with %s\n", binary.c_str(), c.pszBase,
                 dir.c_str(), DescribeStatus(pResult->status).c_str());
    ShowFailure(args, dir, dir + "/" + c.pszBase + ".OUT");
    return false;
  }
  const uint64_t cbExpected = 78 + 286 + 1024 + 18 * uint64_t{c.cEntries};
  uint64_t cbIndex = 0;
  std::fflush(stdout);
  if (!FileSize(ndxPath, &cbIndex)) {
    std::fprintf(stderr, "zeduzuv_bench: the run wrote no index %s\n", ndxPath.c_str());
    return false;
  }
  if (cbIndex != cbExpected) {
    std::fprintf(stderr, "zeduzuv_bench: %s is %s bytes, expected %s (78 + 286 + 1024 + 18 x %s)\n",
                 ndxPath.c_str(), ThousandsOf(cbIndex).c_str(), ThousandsOf(cbExpected).c_str(),
                 ThousandsOf(c.cEntries).c_str());
    return false;
  }
  return true;
}

// The up-to-date check: the same run without /F, on the index just built.
bool CheckUpToDate(const std::string& binary, const std::string& dir, const Case& c, ChildResult* pResult) {
  std::vector<std::string> args = {binary, std::string("/C") + c.pszBase + ".CFG"};
  *pResult = RunChild(args, dir.c_str(), nullptr, false);
  if (!pResult->fStarted) return false;
  if (!WIFEXITED(pResult->status) || WEXITSTATUS(pResult->status) != 0) {
    std::fprintf(stderr, "zeduzuv_bench: %s /C%s.CFG (in %s) ended with %s\n", binary.c_str(), c.pszBase,
                 dir.c_str(), DescribeStatus(pResult->status).c_str());
    ShowFailure(args, dir, dir + "/" + c.pszBase + ".OUT");
    return false;
  }
  return true;
}

bool CountLines(const std::string& dir, const Case& c, ChildResult* pResult) {
  std::vector<std::string> args = {"wc", "-l", c.pszList};
  *pResult = RunChild(args, dir.c_str(), nullptr, true);
  if (!pResult->fStarted) return false;
  if (!WIFEXITED(pResult->status) || WEXITSTATUS(pResult->status) != 0) {
    std::fprintf(stderr, "zeduzuv_bench: wc -l %s ended with %s\n", c.pszList, DescribeStatus(pResult->status).c_str());
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* pText) {
  FILE* pfile = std::fopen(path.c_str(), "rb");
  if (pfile == nullptr) return false;
  char buf[65536];
  size_t cb;
  pText->clear();
  while ((cb = std::fread(buf, 1, sizeof buf, pfile)) > 0) pText->append(buf, cb);
  const bool fOk = !std::ferror(pfile);
  std::fclose(pfile);
  return fOk;
}

// Generates the case's nodelist (or keeps the one there), or copies the real
// one from the shared data, and writes its configuration. *pFig is left
// absent when the real nodelist is not at hand.
bool Prepare(const std::string& dir, const std::string& sharedDir, const Case& c, Figures* pFig) {
  const std::string listPath = dir + "/" + c.pszList;
  uint64_t cbOld = 0;
  const bool fOld = FileSize(listPath, &cbOld);
  if (c.fGenerated) {
    GeneratedNodelist list;
    std::string error;
    if (!GenerateNodelist(c.cEntries, kSeed, &list, &error)) {
      std::fprintf(stderr, "zeduzuv_bench: generating %u entries: %s\n", c.cEntries, error.c_str());
      return false;
    }
    if (fOld && cbOld == list.text.size()) {
      std::printf("Using    %s (%s entries, %s bytes)\n", listPath.c_str(), ThousandsOf(c.cEntries).c_str(),
                  ThousandsOf(cbOld).c_str());
    } else {
      if (!WriteFile(listPath, list.text)) return false;
      std::printf("Wrote    %s (%s entries, %s bytes, fullest name bucket %u)\n", listPath.c_str(),
                  ThousandsOf(c.cEntries).c_str(), ThousandsOf(list.text.size()).c_str(),
                  static_cast<unsigned>(list.cMaxBucket));
    }
    pFig->cbFile = list.text.size();
  } else {
    const std::string source = sharedDir + "/" + kRealList;
    uint64_t cbSource = 0;
    if (!FileSize(source, &cbSource) || cbSource != kRealListBytes) {
      std::printf("Skipped  %s: %s is %s\n", c.pszList, source.c_str(),
                  cbSource == 0 ? "not there" : "not the expected file");
      return true;
    }
    if (fOld && cbOld == cbSource) {
      std::printf("Using    %s (copy of %s)\n", listPath.c_str(), source.c_str());
    } else {
      std::string text;
      if (!ReadWholeFile(source, &text) || !WriteFile(listPath, text)) {
        std::fprintf(stderr, "zeduzuv_bench: can't copy %s to %s\n", source.c_str(), listPath.c_str());
        return false;
      }
      std::printf("Copied   %s to %s (%s entries, %s bytes)\n", source.c_str(), listPath.c_str(),
                  ThousandsOf(c.cEntries).c_str(), ThousandsOf(cbSource).c_str());
    }
    pFig->cbFile = cbSource;
  }
  std::string cfg = std::string("; zeduzuv_bench: ") + ThousandsOf(c.cEntries) + " entries\r\nNODEINDEX " +
                    c.pszBase + ".NDX\r\nNODELIST " + c.pszList + "\r\n";
  if (!WriteFile(dir + "/" + c.pszBase + ".CFG", cfg)) return false;
  pFig->fPresent = true;
  pFig->cEntries = c.cEntries;
  return true;
}

bool Measure(const std::string& binary, const std::string& dir, const Case& c, int cRuns, Figures* pFig) {
  ChildResult r;
  // One untimed round first, so that all read the file from the page cache.
  if (!Compile(binary, dir, c, &r) || !CheckUpToDate(binary, dir, c, &r) || !CountLines(dir, c, &r)) return false;
  for (int i = 0; i < cRuns; ++i) {
    if (!Compile(binary, dir, c, &r)) return false;
    pFig->compile.Add(r);
    pFig->maxRssKiB = std::max(pFig->maxRssKiB, r.maxRssKiB);
    if (!CheckUpToDate(binary, dir, c, &r)) return false;
    pFig->check.Add(r);
    pFig->maxRssKiB = std::max(pFig->maxRssKiB, r.maxRssKiB);
    if (!CountLines(dir, c, &r)) return false;
    pFig->wc.Add(r);
  }
  return true;
}

// The start alone: zeduzuv /H (banner and usage, nothing read) against
// true, taking turns after one untimed round each.
bool MeasureStart(const std::string& binary, const std::string& dir, Samples* pStart, Samples* pTrue) {
  for (int i = 0; i <= kStartRuns; ++i) {
    const ChildResult help = RunChild({binary, "/H"}, dir.c_str(), nullptr, false);
    const ChildResult none = RunChild({"true"}, dir.c_str(), nullptr, true);
    if (!help.fStarted || !none.fStarted || !WIFEXITED(help.status) || WEXITSTATUS(help.status) != 0) {
      std::fprintf(stderr, "zeduzuv_bench: %s /H failed\n", binary.c_str());
      return false;
    }
    if (i == 0) continue;
    pStart->Add(help);
    pTrue->Add(none);
  }
  return true;
}

const char* Verdict(bool fPass) { return fPass ? "PASS" : "MISS"; }

// "<what> <value> (<= <target> PASS)" for one target of a file's line.
std::string TargetText(const char* pszWhat, double value, const char* pszUnit, double target) {
  char sz[96];
  std::snprintf(sz, sizeof sz, "  %s %.1f%s (<= %g %s)", pszWhat, value, pszUnit, target, Verdict(value <= target));
  return sz;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--measure") == 0) return MeasureHelper(argc, argv);
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr,
                 "usage: zeduzuv_bench <zeduzuv-binary> <work-dir> [runs]\n"
                 "  generates nodelists of 25,000 and 200,000 entries in <work-dir> and copies\n"
                 "  the real nodelist.362 there; compiles each with /F over the index of the\n"
                 "  previous compile, runs the up-to-date check and times wc -l on it, [runs]\n"
                 "  times each (default 9): medians and the spread of the runs\n");
    return 2;
  }
  int cRuns = 9;
  if (argc == 4) {
    cRuns = std::atoi(argv[3]);
    if (cRuns < 1 || cRuns > 100) {
      std::fprintf(stderr, "zeduzuv_bench: runs must be 1 to 100\n");
      return 2;
    }
  }
  char szPath[PATH_MAX];
  if (realpath(argv[1], szPath) == nullptr || access(szPath, X_OK) != 0) {
    std::fprintf(stderr, "zeduzuv_bench: not an executable program: %s\n", argv[1]);
    return 2;
  }
  std::string binary = szPath;
  ssize_t cchSelf = readlink("/proc/self/exe", szPath, sizeof szPath - 1);
  if (cchSelf > 0) {
    szPath[cchSelf] = '\0';
  } else if (realpath(argv[0], szPath) == nullptr) {
    std::fprintf(stderr, "zeduzuv_bench: can't find its own program file\n");
    return 1;
  }
  g_selfPath = szPath;
  {
    // Create the work directory and its parents.
    std::string dir = argv[2];
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
      if (pos == dir.size() || dir[pos] == '/') {
        std::string part = dir.substr(0, pos);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
          std::fprintf(stderr, "zeduzuv_bench: can't create %s: %s\n", part.c_str(), std::strerror(errno));
          return 1;
        }
      }
    }
  }
  if (realpath(argv[2], szPath) == nullptr) {
    std::fprintf(stderr, "zeduzuv_bench: invalid work directory %s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  std::string dir = szPath;

  Samples start, none;
  std::printf("Timing   the start (%s /H against true) ...\n", binary.c_str());
  std::fflush(stdout);
  if (!MeasureStart(binary, dir, &start, &none)) return 1;

  std::vector<Figures> figs;
  for (const Case& c : kCases) {
    Figures fig;
    if (!Prepare(dir, g_sharedDir, c, &fig)) return 1;
    figs.push_back(fig);
  }
  for (size_t i = 0; i < figs.size(); ++i) {
    if (!figs[i].fPresent) continue;
    std::printf("Timing   %s ...\n", kCases[i].pszList);
    std::fflush(stdout);
    if (!Measure(binary, dir, kCases[i], cRuns, &figs[i])) return 1;
  }

  std::printf("\nzeduzuv %s, median of %d runs (wall time; lowest-highest below it), index present,\n"
              "work directory %s\n\n",
              binary.c_str(), cRuns, dir.c_str());
  std::printf("Start: zeduzuv /H %.2f ms (%.2f-%.2f), true %.2f ms (%.2f-%.2f), ratio %.2fx; median of %d\n\n",
              MedianOf(start.seconds) * 1e3, LowestOf(start.seconds) * 1e3, HighestOf(start.seconds) * 1e3,
              MedianOf(none.seconds) * 1e3, LowestOf(none.seconds) * 1e3, HighestOf(none.seconds) * 1e3,
              MedianOf(start.seconds) / MedianOf(none.seconds), kStartRuns);
  std::printf("%-13s %8s %11s %9s %9s %7s %9s %9s %7s %9s\n", "File", "entries", "bytes", "compile", "wc -l",
              "ratio", "peak RSS", "check", "ratio", "CPU ratio");
  for (size_t i = 0; i < figs.size(); ++i) {
    const Figures& f = figs[i];
    if (!f.fPresent) continue;
    std::printf("%-13s %8s %11s %6.2f ms %6.2f ms %6.2fx %5.2f MiB %6.2f ms %6.2fx %8.2fx\n", kCases[i].pszList,
                ThousandsOf(f.cEntries).c_str(), ThousandsOf(f.cbFile).c_str(), f.CompileSeconds() * 1e3,
                f.WcSeconds() * 1e3, f.CompileSeconds() / f.WcSeconds(), f.maxRssKiB / 1024.0,
                f.CheckSeconds() * 1e3, f.CheckSeconds() / f.WcSeconds(),
                MedianOf(f.compile.cpuSeconds) / MedianOf(f.wc.cpuSeconds));
    std::printf("%-13s %8s %11s %4.1f-%-4.1f %4.1f-%-4.1f %7s %9s %4.1f-%-4.1f\n", "", "", "",
                LowestOf(f.compile.seconds) * 1e3, HighestOf(f.compile.seconds) * 1e3, LowestOf(f.wc.seconds) * 1e3,
                HighestOf(f.wc.seconds) * 1e3, "", "", LowestOf(f.check.seconds) * 1e3,
                HighestOf(f.check.seconds) * 1e3);
  }

  std::printf("\nCPU ratio: the compile's user and system time over that of wc -l, medians (not a target; the\n"
              "wall time also holds the two syncs that make the index safe on disk).\n");
  std::printf("\nTargets (wall time):\n");
  for (size_t i = 0; i < figs.size(); ++i) {
    const Figures& f = figs[i];
    const Case& c = kCases[i];
    if (!f.fPresent) {
      std::printf("%-13s not measured: the shared data is not at hand\n", c.pszList);
      continue;
    }
    std::string line = c.pszList;
    line.resize(13, ' ');
    if (c.targetBuildRatio > 0) line += TargetText("build", f.CompileSeconds() / f.WcSeconds(), "x wc", c.targetBuildRatio);
    if (c.targetRssMiB > 0) line += TargetText("RSS", f.maxRssKiB / 1024.0, " MiB", c.targetRssMiB);
    line += TargetText("check", f.CheckSeconds() / f.WcSeconds(), "x wc", c.targetCheckRatio);
    std::printf("%s\n", line.c_str());
  }
  const Figures& small = figs[0];
  const Figures& large = figs[1];
  const double perEntrySmall = small.CompileSeconds() / small.cEntries;
  const double perEntryLarge = large.CompileSeconds() / large.cEntries;
  const double perEntryRatio = perEntryLarge / perEntrySmall;
  std::printf("%-13s per entry %.3f us (%s) / %.3f us (%s) = %.2f (<= %g %s)\n", "Linear cost", perEntryLarge * 1e6,
              ThousandsOf(large.cEntries).c_str(), perEntrySmall * 1e6, ThousandsOf(small.cEntries).c_str(),
              perEntryRatio, kTargetPerEntryRatio, Verdict(perEntryRatio <= kTargetPerEntryRatio));
  return 0;
}
