/*
 * Runs programs as child processes and times them by the wall clock. TimeChild does the fork, exec
 * and wait, and the stricter wrapper turns a bad ending into a negative time. Compare alternates
 * two programs through these and hands both sets of times to Summary. Failures come back as a
 * negative number or false; only the argument reader prints a message.
 */
#include "bench_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>

bool ReadBenchArgs(int argc, char** argv, const char* pszName, const char* pszListName, int cDefaultRuns,
                   BenchArgs* pArgs) {
  if (argc < 5 || argc > 6) {
    std::fprintf(stderr, "usage: %s <zeduzuv> <zeduzuv-lookup> <work-dir> <%s> [runs]\n", pszName, pszListName);
    return false;
  }
  pArgs->cRuns = argc == 6 ? std::atoi(argv[5]) : cDefaultRuns;
  // Text that isn't a number becomes 0 in atoi and is refused here too.
  if (pArgs->cRuns < 1 || pArgs->cRuns > 1000) {
    std::fprintf(stderr, "%s: runs must be 1 to 1000\n", pszName);
    return false;
  }
  char sz[PATH_MAX];
  // Full paths keep working after the child's chdir; each is copied out before sz is reused.
  pArgs->compiler = realpath(argv[1], sz) ? sz : "";
  pArgs->lookup = realpath(argv[2], sz) ? sz : "";
  if (pArgs->compiler.empty() || pArgs->lookup.empty()) {
    std::fprintf(stderr, "%s: programs not found: %s, %s\n", pszName, argv[1], argv[2]);
    return false;
  }
  return true;
}

double TimeChild(const std::vector<std::string>& args, const std::string& dir, int* pStatus,
                 const std::string& outPath) {
  using Clock = std::chrono::steady_clock;
  // These pointers borrow from args, which outlives the exec.
  std::vector<char*> argv;
  for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int fd = open("/dev/null", O_WRONLY);
    const int outFd = outPath.empty() ? fd : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Both files are open before chdir, so a relative outPath isn't looked up in dir.
    if (fd < 0 || outFd < 0 || dup2(outFd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0 ||
        chdir(dir.c_str()) != 0) {
      _exit(126);
    }
    // Returns only on failure; the parent then still gets a time, with exit code 127 in the
    // status.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  *pStatus = status;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double TimeSuccessfulChild(const std::vector<std::string>& args, const std::string& dir,
                           const std::string& outPath) {
  int status = 0;
  const double t = TimeChild(args, dir, &status, outPath);
  return t >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? t : -1;
}

bool WriteFile(const std::string& path, const std::string& text) {
  FILE* pfile = std::fopen(path.c_str(), "wb");
  if (pfile == nullptr) return false;
  const bool fOk = std::fwrite(text.data(), 1, text.size(), pfile) == text.size();
  // fclose comes first so that the file is closed even after a short write; it also reports a
  // failed flush.
  return std::fclose(pfile) == 0 && fOk;
}

long long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

Timing Summary(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  // Four runs of 1, 2, 3 and 4 s give index 2, so 3 s.
  return Timing{t[t.size() / 2], t.front(), t.back()};
}

bool Compare(const std::vector<std::string>& program, const std::vector<std::string>& reference,
             const std::string& dir, int cRuns, Timing* pProgram, Timing* pReference, int highestExit,
             int* pProgramExit) {
  std::vector<double> a, b;
  // With cRuns 5 this makes six rounds, and round 0 isn't kept.
  for (int i = 0; i <= cRuns; ++i) {
    int status = 0;
    const double t1 = TimeChild(program, dir, &status);
    const double t2 = TimeSuccessfulChild(reference, dir);
    if (t1 < 0 || !WIFEXITED(status) || WEXITSTATUS(status) > highestExit || t2 < 0) return false;
    // Overwritten in each round, so the last one's code remains.
    if (pProgramExit != nullptr) *pProgramExit = WEXITSTATUS(status);
    if (i == 0) continue;
    a.push_back(t1);
    b.push_back(t2);
  }
  *pProgram = Summary(a);
  *pReference = Summary(b);
  return true;
}
